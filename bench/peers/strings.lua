-- Strings built piece by piece, measured, searched, upper-cased and compared, 80,000 times.
local sub, find, upper = string.sub, string.find, string.upper
local function instr(s, t)
  local at = find(s, t, 1, true)
  return at and at - 1 or -1
end
local start = os.clock()
local s = 0
for round = 0, 79999 do
  local t = ""
  for i = 0, 15 do
    local from = (round + i) % 8
    t = t .. sub("abcdefghijklmnop", from + 1, from + 3 + (i % 4)) .. i .. ","
  end
  local u = upper(t)
  s = s + #t + instr(t, "hij") + instr(u, "DEF" .. (round % 16))
  if sub(t, 5, 12) < sub(u, 5, 12) then s = s + 1 end
  if sub(u, 1, 3) == "ABC" then s = s + 2 end
  if t > "c" then s = s + 4 end
  s = s % 16777216
end
print(string.format("%.6f %d", os.clock() - start, s))
