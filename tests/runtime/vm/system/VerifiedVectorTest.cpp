// Vector natives run verified: the arithmetic, the operand changed in place (a variable, a member through a
// context on None, a value that names no variable) and a native replaced in the registry give what the
// checked way gives.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/Vector.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/natives/NativeRegistry.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t vectorScale = 212;
constexpr uint16_t floatScale = 213;
constexpr uint16_t vectorDivide = 214;
constexpr uint16_t vectorAdd = 215;
constexpr uint16_t vectorSubtract = 216;
constexpr uint16_t dot = 219;
constexpr uint16_t scaleAssign = 221;
constexpr uint16_t addAssign = 223;
constexpr uint16_t subtractAssign = 224;
constexpr uint16_t size = 225;

class VerifiedVector : public BothWaysTest {
protected:
    VerifiedVector() {
        declareNative(intAdd, K::Int);
        declareNative(floatAdd, K::Float);
        declareNative(dot, K::Float);
        declareNative(size, K::Float);
        for (const uint16_t native : {vectorScale, floatScale, vectorDivide, vectorAdd, vectorSubtract, scaleAssign,
                                      addAssign, subtractAssign}) {
            FunctionBuilder function(objectClass, "Native" + std::to_string(native));
            function.functionFlags(FunctionFlags::Native)
                .nativeIndex(native)
                .structProperty("ReturnValue", vectorStruct)
                .flags(PropertyFlags::Parameter | PropertyFlags::ReturnValue);
            function.build();
        }
        // int Moves(int N)
        // {
        //     V = Position * 0.5;
        //     V += AxisA;
        //     V -= 2.0 * (AxisB - AxisC);
        //     V *= float(N);
        //     Position += V / 4.0;
        //     Other.Position += V;
        //     (AxisA + AxisB) += V;
        //     return int(VSize(V) + V Dot AxisA) + int(Position.X);
        // }
        FunctionBuilder builder(thingClass, "Moves");
        builder.param(K::Int, "N").structProperty("V", vectorStruct).returns(K::Int);
        moves = builder.build();
        const UProperty* v = moves->findProperty(Name("V"));
        const auto local = [&] { return Bytecode().local(v); };
        Bytecode code;
        const auto statement = [&] { statements.push_back(code.here()); };
        code.let().local(v).append(nativeCall(vectorScale, {var("Position"), Bytecode().floatConst(0.5f)}));
        statement();
        code.append(nativeCall(addAssign, {local(), var("AxisA")}));
        statement();
        code.append(nativeCall(subtractAssign, {local(), nativeCall(floatScale, {Bytecode().floatConst(2.0f),
                                                                                nativeCall(vectorSubtract, {var("AxisB"), var("AxisC")})})}));
        statement();
        code.append(nativeCall(scaleAssign, {local(), Bytecode().op(intToFloat).local(moves->findProperty(Name("N")))}));
        statement();
        code.append(nativeCall(addAssign, {var("Position"), nativeCall(vectorDivide, {local(), Bytecode().floatConst(4.0f)})}));
        statement();
        code.append(nativeCall(addAssign, {Bytecode().context(var("Other"), var("Position")), local()}));
        statement();
        code.append(nativeCall(addAssign, {nativeCall(vectorAdd, {var("AxisA"), var("AxisB")}), local()}));
        code.op(token::Return).native(intAdd);
        code.op(floatToInt).native(floatAdd).append(nativeCall(size, {local()})).append(nativeCall(dot, {local(), var("AxisA")})).end();
        code.op(floatToInt).member(vectorStruct->findProperty(Name("X"))).instance(field("Position"));
        code.end();
        moves->code = code.bytes();
    }

    // Moves(n) on both ways, each from the same vectors; the two must agree, Position too.
    Outcome both(int32_t n) {
        std::vector<Vector> positions;
        const auto run = [&](bool verified) {
            value<Vector>("Position") = {4, -8, 2};
            value<Vector>("AxisA") = {1, 2, 3};
            value<Vector>("AxisB") = {0.5f, 0, -1};
            value<Vector>("AxisC") = {0, 0.25f, 1};
            const Outcome outcome = runCall(moves, n, verified);
            positions.push_back(value<Vector>("Position"));
            return outcome;
        };
        const Outcome checked = run(false);
        const Outcome verified = run(true);
        EXPECT_EQ(verified, checked);
        EXPECT_EQ(positions[1].x, positions[0].x);
        EXPECT_EQ(positions[1].y, positions[0].y);
        EXPECT_EQ(positions[1].z, positions[0].z);
        return verified;
    }

    VerifiedHandler opAt(size_t offset) {
        const PreparedCode* prepared = vm::preparedCode(moves);
        return prepared && prepared->verified ? prepared->verified->ops[offset].run : nullptr;
    }

    UFunction* moves = nullptr;
    std::vector<size_t> statements;
};

// Worked out by hand for N = 2: V = (2, -4, 1) + (1, 2, 3) - 2 * (0.5, -0.25, -2) = (2, -1.5, 8), then
// (4, -3, 16); Position + V / 4 = (5, -8.75, 6); VSize(V) = sqrt(16 + 9 + 256) = sqrt(281), V Dot AxisA = 46.
TEST_F(VerifiedVector, VectorNativesGiveTheCheckedValues) {
    const Outcome outcome = both(2);
    EXPECT_EQ(outcome.value, static_cast<int32_t>(std::sqrt(281.0f) + 46.0f) + 5);
    EXPECT_EQ(value<Vector>("Position").y, -8.75f);
    for (const size_t offset : statements)
        EXPECT_EQ(opAt(offset), verified::fusedVector) << offset;
    EXPECT_NE(outcome.printed.find("accessed None"), std::string::npos) << outcome.printed;

    // Other names Thing itself: the member through the context is changed in place too.
    value<UObject*>("Other") = thing;
    EXPECT_EQ(both(2).value, static_cast<int32_t>(std::sqrt(281.0f) + 46.0f) + 9);

    // += replaced by -= in the registry: both ways run the replacement.
    registerNative(addAssign, vmGlobals().natives[subtractAssign]);
    both(2);
}

} // namespace
} // namespace hv::test
