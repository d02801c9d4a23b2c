#pragma once

#include "vm/fast/VerifiedCode.h"

#include <cstdint>
#include <vector>

namespace hv::vm {

// The outcomes (bit 0 a < b, bit 1 a == b, bit 2 a > b) for which each fused int or float comparison is true;
// 0 for other operations.
uint8_t truthOf(uint8_t operation);

// Turns each verified step statement (`++I`, `I += K` and their kin) that is followed by a jump back to a
// verified loop test, or by the test itself (`do ... until`), into one loop statement: step, jump and test
// run in one dispatch. `statementStart` marks the
// offsets of `code` where statements begin; only statements are combined, never a step inside an
// expression.
void combineLoopSteps(std::vector<VerifiedOp>& ops, const std::vector<uint8_t>& code,
                      const std::vector<uint8_t>& statementStart);

// Gives the conditional jumps and loop statements whose test is a fused int or float comparison of 4-byte
// locals, constants and fused operators of those the handlers that compare inline (intJumpIfNot, intLoopStep,
// and intSelfLoop for a loop statement that leads back to itself). After combineLoopSteps.
void specialiseIntTests(std::vector<VerifiedOp>& ops, const std::vector<uint8_t>& code);

} // namespace hv::vm
