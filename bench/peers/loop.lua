-- s = add(s, i % 7) for 10,000,000 iterations, entered in chunks of a million as the script side is.
local function add(a, b) return a + b end
local function loop(from, to, s)
  for i = from, to - 1 do s = add(s, i % 7) end
  return s
end
local start = os.clock()
local s = 0
for from = 0, 10000000 - 1, 1000000 do s = loop(from, from + 1000000, s) end
print(string.format("%.6f %d", os.clock() - start, s))
