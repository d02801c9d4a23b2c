// Assignments of a float local as an int and of an int local as a float (`I = F;`, `F = I;`), the same with
// byte locals (`B = I;`, `I = B;`, `F = B;`), and such conversions as operands: the verified way reads the local in place and must give the checked way's
// rounding and range, and run code changed in place the checked way.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedConversions.h"
#include "vm/fast/VerifiedOps.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string>

namespace hv::test {
namespace {

using K = PropertyKind;

class VerifiedConversion : public BothWaysTest {
protected:
    VerifiedConversion() { declareNative(intAdd, K::Int); }

    // How the function uses int(F): assigned to I and returned (`I = F;`), the same with F = I after it, or as
    // an operand of an operator (`return int(F) + 0;`).
    enum Form { Assigned, AssignedBack, Operand };

    // int <name>(int N) { G = g; F = <N, or the constant f>; <int(F), in that form> } with float locals F, G and
    // an int local I. `convertedAt`: the offset of I = F, or of int(F).
    UFunction* build(bool fromN, float f, float g, Form form, size_t& convertedAt) {
        FunctionBuilder builder(thingClass, ("Convert" + std::to_string(++functions_)).c_str());
        builder.param(K::Int, "N").local(K::Float, "F").local(K::Int, "I").local(K::Float, "G").returns(K::Int);
        UFunction* function = builder.build();
        const auto local = [&](const char* name) { return function->findProperty(Name(name)); };
        Bytecode code;
        code.let().local(local("G")).floatConst(g);
        code.let().local(local("F"));
        if (fromN)
            code.op(intToFloat).local(local("N"));
        else
            code.floatConst(f);
        if (form == Operand) {
            code.op(token::Return).native(intAdd);
            convertedAt = code.bytes().size();
            code.op(floatToInt).local(local("F")).intConst(0).end();
        } else {
            convertedAt = code.bytes().size();
            code.let().local(local("I")).op(floatToInt).local(local("F"));
            if (form == AssignedBack)
                code.let().local(local("F")).op(intToFloat).local(local("I"));
            code.op(token::Return).local(local("I"));
        }
        function->code = code.bytes();
        return function;
    }

    Outcome both(UFunction* function, int32_t n) {
        const Outcome checked = runCall(function, n, false);
        const Outcome verified = runCall(function, n, true);
        EXPECT_EQ(verified, checked);
        return verified;
    }

    static VerifiedHandler handlerAt(UFunction* function, size_t at) {
        const PreparedCode* prepared = vm::preparedCode(function);
        return prepared && prepared->verified ? prepared->verified->ops[at].run : nullptr;
    }

private:
    int functions_ = 0;
};

// Truncation toward zero, and INT_MIN for NaN and whatever lies outside the int range, as the checked
// conversion gives them; ints float rounds (2^24 + 1, INT_MAX) come back rounded. Worked out by hand.
TEST_F(VerifiedConversion, AssignedConversionsGiveTheCheckedValues) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        bool fromN;
        float f;
        int32_t n;
        int32_t expected;
    } cases[] = {
        {"2.75", false, 2.75f, 0, 2},
        {"-2.75", false, -2.75f, 0, -2},
        {"-0.5", false, -0.5f, 0, 0},
        {"NaN", false, nan, 0, INT_MIN},
        {"infinity", false, infinity, 0, INT_MIN},
        {"-infinity", false, -infinity, 0, INT_MIN},
        {"2^31", false, 2147483648.0f, 0, INT_MIN},
        {"-2^31", false, -2147483648.0f, 0, INT_MIN},
        {"largest below 2^31", false, 2147483520.0f, 0, 2147483520},
        {"3e9", false, 3e9f, 0, INT_MIN},
        {"N = 7", true, 0, 7, 7},
        {"N = -9", true, 0, -9, -9},
        {"N = 2^24 + 1", true, 0, 16777217, 16777216},
        {"N = INT_MAX", true, 0, INT_MAX, INT_MIN},
        {"N = INT_MIN", true, 0, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Form form : {Assigned, AssignedBack, Operand}) {
            size_t at = 0;
            UFunction* function = build(c.fromN, c.f, 0.0f, form, at);
            EXPECT_EQ(both(function, c.n).value, c.expected) << form;
            if (form == Operand) {
                const VerifiedOp& conversion = vm::preparedCode(function)->verified->ops[at];
                EXPECT_EQ(conversion.run, verified::conversion);
                EXPECT_EQ(conversion.fused().operation, verified::FloatLocalToInt);
            } else {
                EXPECT_EQ(handlerAt(function, at), verified::convertedAssignment);
            }
        }
    }
}

// Bytes of the assignment changed in place run the checked way: the local it reads (F to G), and the
// conversion token (float to int becomes int to bool: G's bits are not 0).
TEST_F(VerifiedConversion, AConversionChangedInPlaceRunsTheCheckedWay) {
    size_t at = 0;
    UFunction* function = build(false, 2.75f, 7.5f, Assigned, at);
    ASSERT_EQ(both(function, 0).value, 2);
    ASSERT_EQ(handlerAt(function, at), verified::convertedAssignment);
    const size_t conversionAt = at + 6;
    ASSERT_EQ(function->code[conversionAt], floatToInt);
    const uint32_t g = function->findProperty(Name("G"))->objectIndex;
    std::memcpy(function->code.data() + conversionAt + 2, &g, sizeof g);
    EXPECT_EQ(both(function, 0).value, 7);
    constexpr uint8_t intToBool = 0x3E;
    function->code[conversionAt] = intToBool;
    EXPECT_EQ(both(function, 0).value, 1);
}

// Byte locals converted: `C = 9; B = N; I = B; F = B; return I + int(F) + int(float(B)) + int(byte(N)) + C;`
// with B and C side by side, so that a byte read or stored as more than one byte shows in the sum. Every
// assignment is a convertedAssignment; the operand conversions run inline. Worked out by hand: the low
// byte of N, four times, plus 9. The assignment `I = B` turned in place into `I = bool(B)` gives 1 for it.
TEST_F(VerifiedConversion, ByteConversionsGiveTheCheckedValues) {
    constexpr uint8_t byteToInt = 0x3A;
    constexpr uint8_t byteToBool = 0x3B;
    constexpr uint8_t byteToFloat = 0x3C;
    constexpr uint8_t intToByte = 0x3D;
    FunctionBuilder builder(thingClass, "Bytes");
    builder.param(K::Int, "N").local(K::Byte, "B").local(K::Byte, "C").local(K::Int, "I").local(K::Float, "F");
    UFunction* function = builder.returns(K::Int).build();
    const auto local = [&](const char* name) { return function->findProperty(Name(name)); };
    ASSERT_EQ(local("C")->offset, local("B")->offset + 1);
    Bytecode code;
    code.let().local(local("C")).byteConst(9);
    const size_t byteAt = code.bytes().size();
    code.let().local(local("B")).op(intToByte).local(local("N"));
    const size_t intAt = code.bytes().size();
    code.let().local(local("I")).op(byteToInt).local(local("B"));
    const size_t floatAt = code.bytes().size();
    code.let().local(local("F")).op(byteToFloat).local(local("B"));
    code.op(token::Return).native(intAdd).native(intAdd).native(intAdd).native(intAdd).local(local("I"));
    code.op(floatToInt).local(local("F")).end();
    const size_t operandAt = code.bytes().size() + 1;
    code.op(floatToInt).op(byteToFloat).local(local("B")).end();
    code.op(byteToInt).op(intToByte).local(local("N")).end();
    code.op(byteToInt).local(local("C")).end();
    function->code = code.bytes();
    const struct {
        int32_t n;
        int32_t low;
    } cases[] = {{0, 0}, {7, 7}, {255, 255}, {256, 0}, {300, 44}, {-1, 255}, {INT_MIN, 0}, {INT_MAX, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(both(function, c.n).value, 4 * c.low + 9);
    }
    for (const size_t at : {byteAt, intAt, floatAt})
        EXPECT_EQ(handlerAt(function, at), verified::convertedAssignment) << at;
    const VerifiedOp& operand = vm::preparedCode(function)->verified->ops[operandAt];
    EXPECT_EQ(operand.fused().operation, verified::ByteLocalToFloat);
    const size_t conversionAt = intAt + 6;
    ASSERT_EQ(function->code[conversionAt], byteToInt);
    function->code[conversionAt] = byteToBool;
    EXPECT_EQ(both(function, 300).value, 1 + 3 * 44 + 9);
    EXPECT_EQ(both(function, 256).value, 0 + 3 * 0 + 9);
}

// Constants assigned to locals, as they are and converted (`I = 5;`, `F = 2.5;`, `G = float(3);`, `B = 200;`,
// `F = byte(7)`), then summed as ints: the checked values, worked out by hand. A constant changed in place
// between two calls gives the new value on both ways.
TEST_F(VerifiedConversion, AssignedConstantsGiveTheCheckedValues) {
    constexpr uint8_t byteToInt = 0x3A;
    constexpr uint8_t byteToFloat = 0x3C;
    FunctionBuilder builder(thingClass, "Constants");
    builder.param(K::Int, "N")
        .local(K::Int, "I")
        .local(K::Float, "F")
        .local(K::Float, "G")
        .local(K::Float, "H")
        .local(K::Byte, "B")
        .returns(K::Int);
    UFunction* function = builder.build();
    const auto local = [&](const char* name) { return function->findProperty(Name(name)); };
    Bytecode code;
    const size_t intAt = code.bytes().size();
    code.let().local(local("I")).intConst(5);
    code.let().local(local("F")).floatConst(2.5f);
    code.let().local(local("G")).op(intToFloat).intConst(3);
    code.let().local(local("H")).op(byteToFloat).byteConst(7);
    code.let().local(local("B")).byteConst(200);
    // return I + int(F) + int(G) + int(H) + B;
    code.op(token::Return).native(intAdd).native(intAdd).native(intAdd).native(intAdd).local(local("I"));
    code.op(floatToInt).local(local("F")).end();
    code.op(floatToInt).local(local("G")).end();
    code.op(floatToInt).local(local("H")).end();
    code.op(byteToInt).local(local("B")).end();
    function->code = code.bytes();
    EXPECT_EQ(both(function, 0).value, 5 + 2 + 3 + 7 + 200);
    // I's constant, past the assignment's token and its local.
    const size_t valueAt = intAt + 1 + 5 + 1;
    const int32_t changed = -40;
    std::memcpy(function->code.data() + valueAt, &changed, sizeof changed);
    EXPECT_EQ(both(function, 0).value, -40 + 2 + 3 + 7 + 200);
}

} // namespace
} // namespace hv::test
