-- Rotators (three-number tables' worth of locals) stepped, compared and read for 5,000,000 steps, entered
-- in chunks of a million as the script side is.
local function turns(from, to, s)
  local dp, dy, dr = 3, -5, 7
  local rp, ry, rr = 3 * from, -5 * from, 7 * from
  for i = from, to - 1 do
    rp, ry, rr = rp + dp, ry + dy, rr + dr
    local ap, ay, ar = rp - dp + dp, ry - dy + dy, rr - dr + dr
    if ap == rp and ay == ry and ar == rr then s = s + 1 end
    if rp ~= dp or ry ~= dy or rr ~= dr then s = s + 2 end
    s = (s + ry + rr) % 16777216
  end
  return s
end
local start = os.clock()
local s = 0
for from = 0, 5000000 - 1, 1000000 do s = turns(from, from + 1000000, s) end
print(string.format("%.6f %d", os.clock() - start, s))
