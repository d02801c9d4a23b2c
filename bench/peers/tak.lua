-- Takeuchi's function tak(18, 12, 6), 63,609 calls of three arguments, 300 times.
local function tak(x, y, z)
  if y >= x then return z end
  return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
end
local start = os.clock()
local s = 0
for i = 0, 299 do s = (s * 3 + tak(18, 12, 6)) % 16777216 end
print(string.format("%.6f %d", os.clock() - start, s))
