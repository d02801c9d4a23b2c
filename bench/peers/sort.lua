-- 256 pseudo-random keys sorted by insertion and 256 keys looked up by binary search, 250 times.
local floor = math.floor
local keys = {}
for i = 0, 255 do keys[i] = 0 end
local start = os.clock()
local s = 0
for round = 0, 249 do
  local seed = round
  for i = 0, 255 do
    seed = (seed * 1105 + 12345) % 65536
    keys[i] = seed
  end
  for i = 1, 255 do
    local v = keys[i]
    local j = i
    while j > 0 and keys[j - 1] > v do
      keys[j] = keys[j - 1]
      j = j - 1
    end
    keys[j] = v
  end
  local found = 0
  for i = 0, 255 do
    local v = (i * 257 + round) % 65536
    local lo, hi = 0, 256
    while lo < hi do
      local mid = floor((lo + hi) / 2)
      if keys[mid] < v then lo = mid + 1 else hi = mid end
    end
    found = found + lo
    if lo < 256 and keys[lo] == v then found = found + 1000 end
  end
  s = (s + found + keys[round % 256]) % 16777216
end
print(string.format("%.6f %d", os.clock() - start, s))
