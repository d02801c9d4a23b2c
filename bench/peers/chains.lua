-- 64 pawns, each with a weapon and another pawn as its target, shooting for 20,000 rounds: members read and
-- written through other objects (p.weapon.ammo, p.target.health, p.target.weapon.ammo).
local pawns = {}
for j = 0, 63 do
  local pawn = {health = 100, score = 0}
  pawn.weapon = {owner = pawn, ammo = 0, clip = 3 + j % 8, damage = 5 + (j % 4) * 4}
  pawns[j] = pawn
end
for j = 0, 63 do pawns[j].target = pawns[(j * 5 + 3) % 64] end
local start = os.clock()
local s = 0
for round = 0, 19999 do
  for j = 0, 63 do
    local p = pawns[j]
    if p.weapon.ammo > 0 then
      p.weapon.ammo = p.weapon.ammo - 1
      p.target.health = p.target.health - p.weapon.damage
      if p.target.health <= 0 then
        p.weapon.owner.score = p.weapon.owner.score + 1
        p.target.health = 100
        p.target.weapon.ammo = 0
      end
    else
      p.weapon.ammo = p.weapon.clip
    end
  end
  local p = pawns[round % 64]
  s = (s + p.target.health + p.score * 3 + p.weapon.ammo) % 16777216
end
print(string.format("%.6f %d", os.clock() - start, s))
