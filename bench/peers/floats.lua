-- 64 particles in four float arrays moved, bounced off the edges of a square and their 2,016 pairs tested for
-- nearness, 6,000 times. Positions and velocities are on half units, so that single precision would give the
-- same sums and products.
local floor = math.floor
local px, py, vx, vy = {}, {}, {}, {}
for j = 0, 63 do
  px[j] = (j * 37) % 512 + 0.0
  py[j] = (j * 91) % 512 + 0.0
  vx[j] = (j % 8 - 3) * 0.5
  vy[j] = (floor(j / 8) % 8 - 4) * 0.5
end
local start = os.clock()
local s = 0
for step = 0, 5999 do
  for i = 0, 63 do
    px[i] = px[i] + vx[i]
    py[i] = py[i] + vy[i]
    if px[i] < 0 or px[i] > 511 then vx[i] = -vx[i] end
    if py[i] < 0 or py[i] > 511 then vy[i] = -vy[i] end
  end
  local near = 0
  for i = 0, 62 do
    for j = i + 1, 63 do
      local dx = px[i] - px[j]
      local dy = py[i] - py[j]
      local d = dx * dx + dy * dy
      if d < 2500.0 then near = near + 1 end
    end
  end
  s = (s + near + floor(px[step % 64] * 2 + 8) + floor(py[step % 64] + 8)) % 16777216
end
print(string.format("%.6f %d", os.clock() - start, s))
