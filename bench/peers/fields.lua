-- 1,000 movers with a location, a velocity and a speed, moved for 2,000 ticks of half a second each.
local Mover = {}
Mover.__index = Mover
function Mover:advance(dt)
  local loc, vel = self.location, self.velocity
  loc.x = loc.x + vel.x * dt
  loc.y = loc.y + vel.y * dt
  loc.z = loc.z + vel.z * dt
  self.speed = math.sqrt(vel.x * vel.x + vel.y * vel.y + vel.z * vel.z)
end
local movers = {}
for j = 0, 999 do
  movers[j] = setmetatable({location = {x = j, y = 0.0, z = 0.0},
                            velocity = {x = (j % 8) - 3, y = (j % 4) - 2, z = (j % 16) - 7}, speed = 0.0}, Mover)
end
local start = os.clock()
for tick = 0, 1999 do
  for j = 0, 999 do movers[j]:advance(0.5) end
end
local s = 0
for j = 0, 999 do
  local loc = movers[j].location
  s = s + math.floor(loc.x + loc.y + loc.z) + math.floor(movers[j].speed)
end
print(string.format("%.6f %d", os.clock() - start, s))
