#include "vm/fast/VerifiedLoops.h"

#include "vm/fast/VerifiedOps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace hv::vm {

uint8_t truthOf(uint8_t operation) {
    switch (operation) {
    case verified::IntLess:
    case verified::FloatLess:
        return 1;
    case verified::IntLessEqual:
    case verified::FloatLessEqual:
        return 1 | 2;
    case verified::IntEqual:
        return 2;
    case verified::IntGreaterEqual:
    case verified::FloatGreaterEqual:
        return 2 | 4;
    case verified::IntGreater:
    case verified::FloatGreater:
        return 4;
    case verified::IntNotEqual:
        return 1 | 4;
    default:
        return 0;
    }
}

namespace {

constexpr size_t jumpSize = 3; // the token and its 16-bit target

// The 32 bits a fused operand of that source is read from: the offset of its local, or its constant's bits.
bool operandWord(const VerifiedOp& operand, uint8_t source, int32_t& word) {
    if (source == ConstantWord) {
        std::memcpy(&word, operand.constant, sizeof word);
        return true;
    }
    const int64_t offset = source == LocalWord ? operand.offset : operand.a->offset;
    if (offset < 0 || offset > INT32_MAX)
        return false;
    word = static_cast<int32_t>(offset);
    return true;
}

// One operand of a comparison: a local by its offset or a constant by its bits, an int local converted to
// float for a float comparison, or a fused operator of those, worked out inline. Names the local it leaves as
// the frame's lvalue and the native it leaves as the current one, where it leaves any.
bool testOperand(const VerifiedOp& operand, uint8_t source, bool floats, int32_t& value, bool& local,
                 bool& toFloat, const VerifiedOp*& arithmetic, IntTest& test) {
    if (source == RunOperand) {
        if (operand.run != verified::fusedBinary || !operand.wordOperands)
            return false;
        arithmetic = &operand;
        test.extended = true;
        test.current = operand.function;
        if (operand.fused().lvalueOffset >= 0) {
            test.lvalueOffset = operand.fused().lvalueOffset;
            test.lvalueProperty = operand.fused().lvalueProperty;
        }
        return true;
    }
    if (source != ConstantWord && source != LocalWord && !(floats && source == LocalIntFloat))
        return false;
    if (!operandWord(operand, source, value))
        return false;
    local = source != ConstantWord;
    toFloat = source == LocalIntFloat;
    if (local) {
        test.lvalueOffset = value;
        test.lvalueProperty = (source == LocalWord ? operand : *operand.a).property;
    }
    return true;
}

// Makes a conditional jump whose condition is a fused int or float comparison of locals, constants and
// operators of those an intJumpIfNot.
void specialiseTest(VerifiedOp& jump, std::vector<VerifiedOp>& ops, const uint8_t* start) {
    const VerifiedOp* fused = jump.direct[0];
    if (jump.run != verified::jumpIfNot || !fused || fused->run != verified::fusedBinary ||
        fused->fused().looseEnd || !fused->a || !fused->b)
        return;
    const OperatorPayload& operands = fused->fused();
    IntTest test;
    test.truth = truthOf(operands.operation);
    test.floats = operands.operation >= verified::FloatAdd;
    test.current = fused->function;
    // The operands are read in turn: the last local read and the last native entered stay.
    if (!test.truth ||
        !testOperand(*fused->a, operands.aSource, test.floats, test.a, test.aLocal, test.aToFloat,
                     test.arithmetic[0], test) ||
        !testOperand(*fused->b, operands.bSource, test.floats, test.b, test.bLocal, test.bToFloat,
                     test.arithmetic[1], test))
        return;
    // Bytes past the jump's two loads are those of its comparison, held in its own loads, or where those are
    // not enough, in its operands' (as intact compares them).
    if (jump.longSpan) {
        const auto heldAlone = [](const VerifiedOp* op) { return op->spanLoad[0] && !op->longSpan; };
        if (!jump.spanLoad[0] || !fused->spanLoad[0])
            return;
        test.held[0] = fused;
        if (fused->longSpan) {
            if (!heldAlone(fused->a) || !heldAlone(fused->b))
                return;
            test.held[1] = fused->a;
            test.held[2] = fused->b;
        }
        test.extended = true;
    }
    const auto intOperator = [](const VerifiedOp* operand) {
        return !operand || (operand->fused().operation < verified::FloatAdd && !operand->fused().intDivisor);
    };
    test.intOperators = test.extended && !test.floats && intOperator(test.arithmetic[0]) &&
                        intOperator(test.arithmetic[1]);
    test.nativeIndex = fused->fused().nativeIndex;
    test.native = fused->fused().native;
    test.function = fused->function;
    test.nativeSeen = fused->fused().nativeSeen;
    test.pass = fused->next;
    test.fail = jump.jump().target;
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
    jump.holdTest().test = test;
    jump.run = verified::intJumpIfNot;
}

} // namespace

void specialiseIntTests(std::vector<VerifiedOp>& ops, const std::vector<uint8_t>& code) {
    for (VerifiedOp& op : ops)
        specialiseTest(op, ops, code.data());
    // A loop statement's step is on an int local (fusedStep takes no other). Its own bytes and its test's
    // are compared in two loads each, its test's from the copy (and its comparison's, where the test's bytes
    // are more).
    for (VerifiedOp& op : ops) {
        if (op.run != verified::loopStep)
            continue;
        const VerifiedOp& test = *op.jump().targetOp;
        if (test.run == verified::intJumpIfNot && test.spanLoad[0] && op.spanLoad[0] && !op.longSpan &&
            op.a->offset <= INT32_MAX) {
            const OperatorPayload& step = op.fused();
            IntTest& loop = op.test();
            loop = test.test();
            loop.stepOffset = static_cast<int32_t>(op.a->offset);
            loop.floatStep =
                step.operation == verified::FloatAddAssign || step.operation == verified::FloatSubtractAssign;
            const bool byOperand = step.operation >= verified::IntAddAssign;
            if (byOperand) {
                (step.bSource == LocalWord ? loop.stepBy : loop.stepDelta) = step.bWord;
                loop.stepSubtracts = step.operation == verified::IntSubtractAssign ||
                                     step.operation == verified::FloatSubtractAssign;
            } else {
                const bool up =
                    step.operation == verified::PreIncrement || step.operation == verified::PostIncrement;
                loop.stepDelta = up ? 1 : -1;
            }
            // A test of constants leaves the step's last local as the frame's lvalue.
            if (loop.lvalueOffset < 0) {
                const VerifiedOp& last = byOperand && step.bSource == LocalWord ? *op.b : *op.a;
                loop.lvalueOffset = static_cast<int32_t>(last.offset);
                loop.lvalueProperty = last.property;
            }
            for (int outcome = 0; outcome < 4; ++outcome) {
                const bool passes = (loop.truth >> outcome) & 1;
                if ((passes ? loop.passOp : loop.failOp) == &op)
                    loop.repeats |= static_cast<uint8_t>(1 << outcome);
            }
            op.run = loop.repeats ? verified::intSelfLoop : verified::intLoopStep;
        }
    }
}

void combineLoopSteps(std::vector<VerifiedOp>& ops, const std::vector<uint8_t>& code,
                      const std::vector<uint8_t>& statementStart) {
    const uint8_t* start = code.data();
    for (size_t offset = 0; offset < ops.size(); ++offset) {
        VerifiedOp& step = ops[offset];
        // A step by an operand that runs its handler stays a statement of its own.
        if (!statementStart[offset] || step.run != verified::fusedStep || !step.next ||
            (step.b && step.fused().bSource == RunOperand))
            continue;
        const auto jumpAt = static_cast<size_t>(step.next - start);
        if (jumpAt >= ops.size() || !statementStart[jumpAt])
            continue;
        const VerifiedOp& jump = ops[jumpAt];
        // The step is followed by the jump back to the test, or by the test itself (`do ... until`).
        const bool untilTest = jump.run == verified::jumpIfNot;
        if (!untilTest && jump.run != verified::jump)
            continue;
        const uint8_t* testAt = untilTest ? jump.at : jump.jump().target;
        if (!testAt || testAt < start || testAt >= start + ops.size())
            continue;
        const VerifiedOp& test = ops[static_cast<size_t>(testAt - start)];
        // The jump's bytes join the step's own comparison, so that both are compared in one; a longer
        // span would compare only its first 16 bytes.
        const size_t span = jumpAt + jumpSize - offset;
        if (test.run != verified::jumpIfNot || span > 16)
            continue;
        step.run = verified::loopStep;
        TestPayload& loop = step.holdTest();
        loop.jump.target = testAt;
        loop.loopJumps = untilTest ? 1 : 2;
        // The test is its target (JumpPayload::targetOp); its second operand stays the step's own.
        loop.jump.targetOp = &test;
        // The step and the test are statements of their own, each at the statement's level.
        step.levels = std::max(step.levels, test.levels);
        step.longSpan = false;
        keepSpan(step, static_cast<uint8_t>(span), start, code.size());
    }
}

} // namespace hv::vm
