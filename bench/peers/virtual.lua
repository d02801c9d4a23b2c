-- Four kinds of shape overriding one method, 1,000 of them called in turn 10,000 times.
local Shape = {}
Shape.__index = Shape
function Shape:measure(s) return s end
local function kind(measure)
  local class = setmetatable({measure = measure}, Shape)
  class.__index = class
  return class
end
local kinds = {
  [0] = kind(function(self, s) return (s + self.size) % 16777216 end),
  kind(function(self, s) return (s + self.size * 3) % 16777216 end),
  kind(function(self, s) return (s * 3 + self.size) % 16777216 end),
  kind(function(self, s) return (s - self.size + 7) % 16777216 end),
}
local shapes = {}
for j = 0, 999 do shapes[j] = setmetatable({size = j % 32}, kinds[j % 4]) end
local start = os.clock()
local s = 0
for pass = 0, 9999 do
  for j = 0, 999 do s = shapes[j]:measure(s) end
end
print(string.format("%.6f %d", os.clock() - start, s))
