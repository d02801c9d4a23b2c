#include "vm/VerifiedLoops.h"

#include "vm/VerifiedOps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hv::vm {

namespace {

constexpr size_t jumpSize = 3; // the token and its 16-bit target

// The outcomes (bit 0 a < b, bit 1 a == b, bit 2 a > b) for which each int comparison is true; 0 for
// other operations.
uint8_t truthOf(uint8_t operation) {
    switch (operation) {
    case verified::IntLess:
        return 1;
    case verified::IntLessEqual:
        return 1 | 2;
    case verified::IntEqual:
        return 2;
    case verified::IntGreaterEqual:
        return 2 | 4;
    case verified::IntGreater:
        return 4;
    case verified::IntNotEqual:
        return 1 | 4;
    default:
        return 0;
    }
}

// One operand of a comparison: a local by its offset or a constant by its value.
bool testOperand(const VerifiedOp& operand, uint8_t source, int32_t& value, bool& local) {
    if (source == ConstantWord) {
        std::memcpy(&value, operand.constant, sizeof value);
        local = false;
        return true;
    }
    if (source != LocalWord || operand.offset < 0 || operand.offset > INT32_MAX)
        return false;
    value = static_cast<int32_t>(operand.offset);
    local = true;
    return true;
}

// Makes a conditional jump whose condition is a fused int comparison of locals and constants an
// intJumpIfNot.
void specialiseTest(VerifiedOp& jump, std::vector<VerifiedOp>& ops, const uint8_t* start) {
    const VerifiedOp* fused = jump.direct[0];
    if (jump.run != verified::jumpIfNot || !fused || fused->run != verified::fusedBinary ||
        !fused->wordOperands)
        return;
    IntTest test;
    test.truth = truthOf(fused->operation);
    if (!test.truth || !testOperand(*fused->a, fused->aSource, test.a, test.aLocal) ||
        !testOperand(*fused->b, fused->bSource, test.b, test.bLocal))
        return;
    if (const VerifiedOp* last = test.bLocal ? fused->b : test.aLocal ? fused->a : nullptr) {
        test.lvalueOffset = static_cast<int32_t>(last->offset);
        test.lvalueProperty = last->property;
    }
    test.nativeIndex = fused->nativeIndex;
    test.native = fused->native;
    test.function = fused->function;
    test.nativeSeen = fused->nativeSeen;
    test.pass = fused->next;
    test.fail = jump.target;
    const auto opAt = [&](const uint8_t* at) {
        return at && at >= start && at < start + ops.size() ? &ops[static_cast<size_t>(at - start)] : nullptr;
    };
    test.passOp = opAt(test.pass);
    test.failOp = opAt(test.fail);
    for (int i = 0; i < 2; ++i) {
        test.load[i] = jump.spanLoad[i];
        test.bytes[i] = jump.span[i];
        test.mask[i] = jump.spanMask[i];
    }
    jump.test = test;
    jump.run = verified::intJumpIfNot;
}

} // namespace

void specialiseIntTests(std::vector<VerifiedOp>& ops, const std::vector<uint8_t>& code) {
    for (VerifiedOp& op : ops)
        specialiseTest(op, ops, code.data());
    // A loop statement's step is on an int local (fusedStep takes no other). Its own bytes and its test's
    // are compared in two loads each, its test's from the copy.
    for (VerifiedOp& op : ops) {
        if (op.run != verified::loopStep)
            continue;
        const VerifiedOp& test = *op.b;
        if (test.run == verified::intJumpIfNot && test.spanLoad[0] && !test.longSpan && op.spanLoad[0] &&
            !op.longSpan && op.a->offset <= INT32_MAX) {
            op.test = test.test;
            op.test.stepOffset = static_cast<int32_t>(op.a->offset);
            const bool up = op.operation == verified::PreIncrement || op.operation == verified::PostIncrement;
            op.test.stepDelta = up ? 1 : -1;
            // A test of constants leaves the step's variable as the frame's lvalue.
            if (op.test.lvalueOffset < 0) {
                op.test.lvalueOffset = static_cast<int32_t>(op.a->offset);
                op.test.lvalueProperty = op.a->property;
            }
            op.run = verified::intLoopStep;
        }
    }
}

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
