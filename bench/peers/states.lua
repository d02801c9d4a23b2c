-- An object whose step method comes from its current state, switching state every few calls, 6,000,000 calls.
local Even, Odd = {}, {}
local Initial = {step = function(self, s, i) self.state = Even; return s end}
Even.step = function(self, s, i)
  if i % 4 == 3 then self.state = Odd end
  return s + 1
end
Odd.step = function(self, s, i)
  if i % 4 == 1 then self.state = Even end
  return (s + 2) % 16777216
end
local object = {state = Initial}
local start = os.clock()
local s = 0
for i = 0, 5999999 do s = object.state.step(object, s, i) end
print(string.format("%.6f %d", os.clock() - start, s))
