-- 10,000,000 calls of a one-line function, entered in chunks of a million as the script side is.
local function one(x) return x + 1 end
local function calls(from, to, s)
  for i = from, to - 1 do s = one(s) end
  return s
end
local start = os.clock()
local s = 0
for from = 0, 10000000 - 1, 1000000 do s = calls(from, from + 1000000, s) end
print(string.format("%.6f %d", os.clock() - start, s))
