-- An empty loop of 80,000,000 iterations, entered in chunks of a million as the script side is.
local function bare(from, to)
  for i = from, to - 1 do end
end
local start = os.clock()
for from = 0, 80000000 - 1, 1000000 do bare(from, from + 1000000) end
print(string.format("%.6f %d", os.clock() - start, 0))
