// Loop statements whose test compares only constants (`while (1 < 2)`, `do ... until (2 < 1)`), left by a
// `break`: the fast way runs their step and test as one statement (intLoopStep), the step by a local, by a
// constant or by one, on the edges of the int range, the same as the checked way (support/DifferentialRun.h).
#include "runtime/vm/system/NativeTest.h"
#include "runtime/vm/system/OperatorNumbers.h"
#include "support/DifferentialRun.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/calls/ScriptCall.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedCode.h"
#include "vm/fast/VerifiedOps.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t loopSubtractAssign = 162;
constexpr uint16_t loopFloatGreater = 177;

enum LoopStepBy { StepByLocal, StepByConstant, StepByOne };

struct ConstantTestLoop {
    const char* name;
    bool until;        // do { <body> } until (<test>); else while (<test>) { <body> }
    bool floatTest;    // 2.0 > 1.0; else 1 < 2 (2 < 1 for until)
    uint16_t step;     // on I: `+=`, `-=` or ++I
    LoopStepBy by;
};

const std::vector<int32_t> loopStepValues = {0, -1, 3, INT_MIN, INT_MAX};

class LoopStepsBothWays : public NativeTest {
protected:
    LoopStepsBothWays() {
        for (const uint16_t native : {intLess, intGreater, loopFloatGreater})
            declareNative(native, K::Bool);
        for (const uint16_t native : {intAddAssign, loopSubtractAssign, intPreIncrement})
            declareNative(native, K::Int);
    }

    // int Loop(int I, int J) { local int S; <loop> { if (S > 20) break; ++S; <step>; } return I; }, the step
    // at `stepAt`.
    UFunction* build(const ConstantTestLoop& c, size_t number, size_t& stepAt) {
        UFunction* made = FunctionBuilder(thingClass, "Loop" + std::to_string(number))
                              .param(K::Int, "I")
                              .param(K::Int, "J")
                              .local(K::Int, "S")
                              .returns(K::Int)
                              .build();
        const UProperty* i = made->findProperty(Name("I"));
        const UProperty* j = made->findProperty(Name("J"));
        const UProperty* s = made->findProperty(Name("S"));
        Bytecode code;
        const auto test = [&] {
            if (c.floatTest)
                code.native(loopFloatGreater).floatConst(c.until ? 1.0f : 2.0f).floatConst(c.until ? 2.0f : 1.0f);
            else
                code.native(intLess).intConst(c.until ? 2 : 1).intConst(c.until ? 1 : 2);
            code.end();
        };
        const auto top = static_cast<uint16_t>(code.here());
        size_t exit = 0;
        if (!c.until) {
            exit = code.op(token::JumpIfNot).hole();
            test();
        }
        const size_t skip = code.op(token::JumpIfNot).hole();
        code.native(intGreater).local(s).intConst(20).end();
        const size_t breakAt = code.op(token::Jump).hole();
        code.patch(skip, static_cast<uint16_t>(code.here()));
        code.native(intPreIncrement).local(s).end();
        stepAt = code.here();
        code.native(c.step).local(i);
        if (c.by == StepByLocal)
            code.local(j);
        else if (c.by == StepByConstant)
            code.intConst(3);
        code.end();
        if (c.until) {
            code.op(token::JumpIfNot).u16(top);
            test();
        } else {
            code.op(token::Jump).u16(top);
        }
        const auto end = static_cast<uint16_t>(code.here());
        code.patch(breakAt, end);
        if (exit)
            code.patch(exit, end);
        code.op(token::Return).local(i);
        made->code = code.bytes();
        return made;
    }
};

TEST_F(LoopStepsBothWays, ATestOfConstantsLeftByABreak) {
    const ConstantTestLoop loops[] = {
        {"while (1 < 2) I += J", false, false, intAddAssign, StepByLocal},
        {"while (1 < 2) I -= J", false, false, loopSubtractAssign, StepByLocal},
        {"do I += J until (2 < 1)", true, false, intAddAssign, StepByLocal},
        {"while (2.0 > 1.0) I += J", false, true, intAddAssign, StepByLocal},
        {"while (1 < 2) I -= 3", false, false, loopSubtractAssign, StepByConstant},
        {"do ++I until (1.0 > 2.0)", true, true, intPreIncrement, StepByOne},
    };
    DifferentialRun run;
    for (size_t number = 0; number < std::size(loops); ++number) {
        const ConstantTestLoop& c = loops[number];
        SCOPED_TRACE(c.name);
        size_t stepAt = 0;
        UFunction* made = build(c, number, stepAt);
        for (const int32_t i : loopStepValues)
            for (const int32_t j : loopStepValues) {
                const auto difference = run.call(thing, made, [&](vm::ScriptCall& call) {
                    call.pushInt(i);
                    call.pushInt(j);
                });
                if (difference)
                    ADD_FAILURE() << describe(*difference) << " (I " << i << ", J " << j << ")";
            }
        const PreparedCode* prepared = vm::preparedCode(made);
        ASSERT_TRUE(prepared && prepared->verified && prepared->verified->usable);
        const VerifiedOp& step = prepared->verified->ops[stepAt];
        EXPECT_EQ(step.run, verified::intLoopStep);
        // The step's last local stays the frame's lvalue, as the checked way leaves it: J, else I.
        const UProperty* last = made->findProperty(Name(c.by == StepByLocal ? "J" : "I"));
        EXPECT_EQ(step.test().lvalueProperty, last);
        EXPECT_EQ(step.test().lvalueOffset, last->offset);
    }
}

} // namespace
} // namespace hv::test
