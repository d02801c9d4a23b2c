-- The primes below 8,192 by the sieve of Eratosthenes, the sieve cleared each time, 1,500 times.
local composite = {}
local start = os.clock()
local s = 0
for round = 0, 1499 do
  for i = 0, 8191 do composite[i] = false end
  local count = 0
  for i = 2, 8191 do
    if not composite[i] then
      count = count + 1
      for j = i * i, 8191, i do composite[j] = true end
    end
  end
  s = (s * 5 + count + round) % 16777216
end
print(string.format("%.6f %d", os.clock() - start, s))
