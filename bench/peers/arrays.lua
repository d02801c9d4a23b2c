-- A 1,024-entry int array filled, summed and searched, and a 64-entry float array updated, 10,000 times.
local values, weights = {}, {}
for i = 0, 1023 do values[i] = 0 end
for i = 0, 63 do weights[i] = 0.0 end
local start = os.clock()
local s = 0
for round = 0, 9999 do
  for i = 0, 1023 do values[i] = (i * 7 + round) % 1024 end
  local sum = 0
  for i = 0, 1023 do sum = sum + values[i] end
  local target = (round * 3) % 1024
  local found = 0
  while found < 1024 and values[found] ~= target do found = found + 1 end
  for j = 0, 63 do weights[j] = weights[j] + (values[j] % 16) end
  s = (s + sum + found + math.floor(weights[round % 64])) % 16777216
end
print(string.format("%.6f %d", os.clock() - start, s))
