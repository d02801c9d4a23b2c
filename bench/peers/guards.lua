-- Sixteen guards, each in a state named by a string, step through what they see each tick, 200,000 ticks.
local states, timers, noise = {}, {}, {}
for j = 0, 15 do
  states[j] = "Idle"
  timers[j] = 0
end
local seed = 1
for j = 0, 255 do
  seed = (seed * 1105 + 12345) % 65536
  noise[j] = math.floor(seed / 256)
end
local start = os.clock()
local s = 0
for tick = 0, 199999 do
  local hits = 0
  local j = 0
  while j < 16 do
    local event = noise[(tick + j * 17) % 256] % 8
    local state = states[j]
    if state == "Idle" then
      if event == 0 then states[j] = "Patrol" end
    elseif state == "Patrol" then
      if event == 1 or event == 2 then
        states[j] = "Chase"
        timers[j] = 0
      elseif event == 5 then
        states[j] = "Idle"
      end
    elseif state == "Chase" then
      timers[j] = timers[j] + 1
      if event == 3 then
        states[j] = "Attack"
      elseif timers[j] > 20 then
        states[j] = "Patrol"
      end
    elseif state == "Attack" then
      hits = hits + 1
      if event >= 6 then
        states[j] = "Flee"
        timers[j] = 5
      elseif event == 4 then
        states[j] = "Chase"
      end
    elseif state == "Flee" then
      timers[j] = timers[j] - 1
      if timers[j] <= 0 then states[j] = "Idle" end
    end
    j = j + 1
  end
  s = (s + hits * 16 + timers[tick % 16]) % 16777216
end
print(string.format("%.6f %d", os.clock() - start, s))
