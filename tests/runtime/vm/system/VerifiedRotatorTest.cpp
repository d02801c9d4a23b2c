// Rotator operators run fused: the arithmetic, the operand changed in place (a variable, a member through a
// context on None, a value that names no variable), the comparisons and a native replaced in the registry
// give what the checked way gives.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/Vector.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedRotators.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t equal = 142;
constexpr uint16_t notEqual = 203;
constexpr uint16_t scale = 287;
constexpr uint16_t floatScale = 288;
constexpr uint16_t divide = 289;
constexpr uint16_t scaleAssign = 290;
constexpr uint16_t divideAssign = 291;
constexpr uint16_t add = 316;
constexpr uint16_t subtract = 317;
constexpr uint16_t addAssign = 318;
constexpr uint16_t subtractAssign = 319;

class VerifiedRotator : public BothWaysTest {
protected:
    VerifiedRotator() {
        declareNative(intMultiply, K::Int);
        declareNative(intAdd, K::Int);
        declareNative(equal, K::Bool);
        declareNative(notEqual, K::Bool);
        for (const uint16_t native :
             {scale, floatScale, divide, scaleAssign, divideAssign, add, subtract, addAssign, subtractAssign}) {
            FunctionBuilder function(objectClass, "Native" + std::to_string(native));
            function.functionFlags(FunctionFlags::Native)
                .nativeIndex(native)
                .structProperty("ReturnValue", rotatorStruct)
                .flags(PropertyFlags::Parameter | PropertyFlags::ReturnValue);
            function.build();
        }
        // int Turns(int N)
        // {
        //     R = Turn * 0.5;
        //     R += Turn;
        //     R -= Turn - R;
        //     R *= float(N);
        //     R /= 3.0;
        //     Turn += R / 2.0;
        //     Other.Turn += R;
        //     (Turn + R) += R;
        //     R = 2.0 * R;
        //     return (R == Turn) + (R != Turn) * 2 + R.Yaw;
        // }
        FunctionBuilder builder(thingClass, "Turns");
        builder.param(K::Int, "N").structProperty("R", rotatorStruct).returns(K::Int);
        turns = builder.build();
        const UProperty* r = turns->findProperty(Name("R"));
        const auto local = [&] { return Bytecode().local(r); };
        Bytecode code;
        const auto statement = [&] { statements.push_back(code.here()); };
        code.let().local(r);
        statement();
        code.append(nativeCall(scale, {var("Turn"), Bytecode().floatConst(0.5f)}));
        statement();
        code.append(nativeCall(addAssign, {local(), var("Turn")}));
        statement();
        code.append(nativeCall(subtractAssign, {local(), nativeCall(subtract, {var("Turn"), local()})}));
        statement();
        code.append(nativeCall(scaleAssign, {local(), Bytecode().op(intToFloat).local(turns->findProperty(Name("N")))}));
        statement();
        code.append(nativeCall(divideAssign, {local(), Bytecode().floatConst(3.0f)}));
        statement();
        code.append(nativeCall(addAssign, {var("Turn"), nativeCall(divide, {local(), Bytecode().floatConst(2.0f)})}));
        statement();
        code.append(nativeCall(addAssign, {Bytecode().context(var("Other"), var("Turn")), local()}));
        statement();
        code.append(nativeCall(addAssign, {nativeCall(add, {var("Turn"), local()}), local()}));
        code.let().local(r);
        statement();
        code.append(nativeCall(floatScale, {Bytecode().floatConst(2.0f), local()}));
        code.op(token::Return).native(intAdd).native(intAdd);
        code.append(nativeCall(equal, {local(), var("Turn")}));
        code.append(nativeCall(intMultiply, {nativeCall(notEqual, {local(), var("Turn")}), intArg(2)}));
        code.end();
        code.member(rotatorStruct->findProperty(Name("Yaw"))).local(r);
        code.end();
        turns->code = code.bytes();
    }

    // Turns(n) on both ways, each from the same rotator; the two must agree, Turn too.
    Outcome both(int32_t n) {
        std::vector<Rotator> ends;
        const auto run = [&](bool verified) {
            value<Rotator>("Turn") = {1000, -2000, 300};
            const Outcome outcome = runCall(turns, n, verified);
            ends.push_back(value<Rotator>("Turn"));
            return outcome;
        };
        const Outcome checked = run(false);
        const Outcome verified = run(true);
        EXPECT_EQ(verified, checked);
        EXPECT_EQ(ends[1].pitch, ends[0].pitch);
        EXPECT_EQ(ends[1].yaw, ends[0].yaw);
        EXPECT_EQ(ends[1].roll, ends[0].roll);
        return verified;
    }

    VerifiedHandler opAt(size_t offset) {
        const PreparedCode* prepared = vm::preparedCode(turns);
        return prepared && prepared->verified ? prepared->verified->ops[offset].run : nullptr;
    }

    UFunction* turns = nullptr;
    std::vector<size_t> statements;
};

// Worked out by hand for N = 3: R = (500, -1000, 150), then (1500, -3000, 450), then minus (-500, 1000, -150)
// = (2000, -4000, 600), times 3 and a third of that again; Turn + R / 2 = (2000, -4000, 600); Other is None;
// R = (4000, -8000, 1200), not Turn: 2 - 8000.
TEST_F(VerifiedRotator, RotatorOperatorsGiveTheCheckedValues) {
    const Outcome outcome = both(3);
    EXPECT_EQ(outcome.value, 2 - 8000);
    EXPECT_EQ(value<Rotator>("Turn").yaw, -4000);
    for (const size_t offset : statements)
        EXPECT_EQ(opAt(offset), verified::fusedRotator) << offset;
    EXPECT_NE(outcome.printed.find("accessed None"), std::string::npos) << outcome.printed;

    // Other names Thing itself: the member through the context is changed in place too, and R equals Turn.
    value<UObject*>("Other") = thing;
    EXPECT_EQ(both(3).value, 1 - 8000);

    // += replaced by -= in the registry: both ways run the replacement.
    registerNative(addAssign, vmGlobals().natives[subtractAssign]);
    both(3);
}

// A rotator comparison as the test right after a step: run with the step, its outcome as on the checked way
// whether the rotators differ or not, and with the comparison's native replaced in the registry.
TEST_F(VerifiedRotator, AComparisonTestedRightAfterAStepGivesTheCheckedOutcome) {
    constexpr uint16_t intLess = 150;
    constexpr uint16_t intAddAssign = 161;
    constexpr uint16_t intPreIncrement = 163;
    declareNative(intLess, K::Bool);
    declareNative(intAddAssign, K::Int);
    declareNative(intPreIncrement, K::Int);
    // int Count(int N)
    // {
    //     for (I = 0; I < N; ++I)
    //     {
    //         T += 1;
    //         if (R != Turn)
    //             T += 2;
    //         R += Turn;
    //     }
    //     return T;
    // }
    FunctionBuilder builder(thingClass, "Count");
    builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "T").structProperty("R", rotatorStruct).returns(
        K::Int);
    UFunction* count = builder.build();
    const UProperty* i = count->findProperty(Name("I"));
    const UProperty* t = count->findProperty(Name("T"));
    const UProperty* r = count->findProperty(Name("R"));
    Bytecode code;
    code.let().local(i).intConst(0);
    const auto top = static_cast<uint16_t>(code.here());
    code.op(token::JumpIfNot);
    const size_t exit = code.hole();
    code.native(intLess).local(i).local(count->findProperty(Name("N"))).end();
    const size_t step = code.here();
    code.native(intAddAssign).local(t).intConst(1).end();
    code.op(token::JumpIfNot);
    const size_t skip = code.hole();
    code.append(nativeCall(notEqual, {Bytecode().local(r), var("Turn")}));
    code.native(intAddAssign).local(t).intConst(2).end();
    code.patch(skip, static_cast<uint16_t>(code.here()));
    code.append(nativeCall(addAssign, {Bytecode().local(r), var("Turn")}));
    code.native(intPreIncrement).local(i).end();
    code.op(token::Jump).u16(top);
    code.patch(exit, static_cast<uint16_t>(code.here()));
    code.op(token::Return).local(t);
    count->code = code.bytes();

    const auto countBoth = [&](int32_t n) {
        value<Rotator>("Turn") = {1000, -2000, 300};
        const Outcome checked = runCall(count, n, false);
        const Outcome verified = runCall(count, n, true);
        EXPECT_EQ(verified, checked);
        return verified.value;
    };
    // R is 0, Turn, 2 Turn: it differs from Turn but at the second round.
    EXPECT_EQ(countBoth(3), 3 + 1 + 3);
    const PreparedCode* prepared = vm::preparedCode(count);
    ASSERT_TRUE(prepared && prepared->verified);
    EXPECT_EQ(prepared->verified->ops[step].run, verified::loopStep);
    // != replaced by ==: R equals Turn only at the second round.
    registerNative(notEqual, vmGlobals().natives[equal]);
    EXPECT_EQ(countBoth(3), 1 + 3 + 1);
}

} // namespace
} // namespace hv::test
