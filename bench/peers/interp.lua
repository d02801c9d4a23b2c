-- A little register machine's program (a count down from 100, seven instructions a step) run 3,000 times by
-- an interpreter that dispatches on the instruction byte.
local OP_HALT, OP_SET, OP_ADD, OP_ADDCONST, OP_MASK, OP_DEC, OP_JUMPIFNOTZERO = 0, 1, 2, 3, 4, 5, 6
local code = {[0] = OP_SET, 0, 0,
  OP_SET, 1, 100,
  OP_ADD, 0, 1,
  OP_ADD, 0, 3,
  OP_ADD, 2, 0,
  OP_ADDCONST, 2, 7,
  OP_MASK, 2,
  OP_DEC, 1,
  OP_JUMPIFNOTZERO, 1, 6,
  OP_HALT}
local regs = {[0] = 0, 0, 0, 0}
local start = os.clock()
local s = 0
for round = 0, 2999 do
  regs[2] = 0
  regs[3] = round % 64
  local pc = 0
  local op
  repeat
    op = code[pc]
    if op == OP_SET then
      regs[code[pc + 1]] = code[pc + 2]
      pc = pc + 3
    elseif op == OP_ADD then
      regs[code[pc + 1]] = regs[code[pc + 1]] + regs[code[pc + 2]]
      pc = pc + 3
    elseif op == OP_ADDCONST then
      regs[code[pc + 1]] = regs[code[pc + 1]] + code[pc + 2]
      pc = pc + 3
    elseif op == OP_MASK then
      regs[code[pc + 1]] = regs[code[pc + 1]] % 65536
      pc = pc + 2
    elseif op == OP_DEC then
      regs[code[pc + 1]] = regs[code[pc + 1]] - 1
      pc = pc + 2
    elseif op == OP_JUMPIFNOTZERO then
      if regs[code[pc + 1]] ~= 0 then
        pc = code[pc + 2]
      else
        pc = pc + 3
      end
    end
  until op == OP_HALT
  s = (s + regs[0] + regs[2]) % 16777216
end
print(string.format("%.6f %d", os.clock() - start, s))
