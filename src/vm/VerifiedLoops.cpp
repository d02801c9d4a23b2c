#include "vm/VerifiedLoops.h"

#include "vm/VerifiedOps.h"

#include <algorithm>

namespace hv::vm {

namespace {

constexpr size_t jumpSize = 3; // the token and its 16-bit target

} // namespace

void combineLoopSteps(std::vector<VerifiedOp>& ops, const std::vector<uint8_t>& code,
                      const std::vector<uint8_t>& statementStart) {
    const uint8_t* start = code.data();
    for (size_t offset = 0; offset < ops.size(); ++offset) {
        VerifiedOp& step = ops[offset];
        if (!statementStart[offset] || step.run != verified::fusedStep || !step.next)
            continue;
        const auto jumpAt = static_cast<size_t>(step.next - start);
        if (jumpAt >= ops.size() || !statementStart[jumpAt] || ops[jumpAt].run != verified::jump)
            continue;
        const VerifiedOp& jump = ops[jumpAt];
        if (!jump.target || jump.target < start || jump.target >= start + ops.size())
            continue;
        const VerifiedOp& test = ops[static_cast<size_t>(jump.target - start)];
        // The jump's bytes join the step's own comparison, so that both are compared in one; a longer
        // span would compare only its first 16 bytes.
        const size_t span = jumpAt + jumpSize - offset;
        if (test.run != verified::jumpIfNot || span > 16)
            continue;
        step.run = verified::loopStep;
        step.target = jump.target;
        step.b = &test;
        // The step and the test are statements of their own, each at the statement's level.
        step.levels = std::max(step.levels, test.levels);
        step.longSpan = false;
        keepSpan(step, static_cast<uint8_t>(span), start, code.size());
    }
}

} // namespace hv::vm
