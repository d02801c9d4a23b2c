// The string, vector and rotator operators the fast way computes itself, on locals holding the edge values
// of their operand types (empty and long strings, counts below zero and past the end, NaN, ±0, infinities,
// the rotator's int limits), run the same the checked way and the fast way (support/DifferentialRun.h).
#include "runtime/vm/system/NativeTest.h"
#include "support/DifferentialRun.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/calls/ScriptCall.h"
#include "vm/fast/PreparedCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

// The operand types a case is made of, and the selector that ties the parts of the test together.
// The same value picks the table an argument comes from in valueCount and push, and the kind of
// property that declare gives a generated function. The test turns each case into a small script
// function with make, walks through every combination of table indices for its operands, and has
// DifferentialRun compare the two ways on each. A new operand type needs a branch in all three
// switches, since their default branch stands for Rotator.
enum class Operand { String, Int, Float, Vector, Rotator };

// One operator to test, its operands in the order they are both pushed as arguments and written
// into the bytecode. returnsBool counts only beside an Int return: native 115 has it set, so its
// ReturnValue is declared as a Bool.
struct Case {
    uint16_t index;
    Operand returns; // Int stands for every 4-byte value: bools and valueInts alike
    std::vector<Operand> operands;
    bool inPlace = false; // steps its first operand: the function returns that operand afterwards
    bool returnsBool = false;
};

constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

const std::vector<std::string> strings = {"", "a", "abc", "ABC", "a b c", std::string(200, 'x')};
const std::vector<int32_t> valueInts = {0, -1, 1, 3, INT_MIN, INT_MAX};
const std::vector<float> valueFloats = {0.0f, -0.0f, -1.0f, 1.5f, nanValue, infValue};
const std::vector<Vector> vectors = {{0, 0, 0},    {-0.0f, 0, -0.0f},
                                     {1, 2, 3},    {nanValue, 1, 0},
                                     {infValue, -1, 2}, {std::numeric_limits<float>::max(), 3, 1}};
const std::vector<Rotator> rotators = {
    {0, 0, 0}, {-1, 65535, 1}, {INT_MIN, INT_MAX, 7}, {16384, -16384, 32768}};

// Sets the bound for the index given to push: both must pick the same table for an operand, or
// push would read past a table's end.
size_t valueCount(Operand operand) {
    switch (operand) {
    case Operand::String:
        return strings.size();
    case Operand::Int:
        return valueInts.size();
    case Operand::Float:
        return valueFloats.size();
    case Operand::Vector:
        return vectors.size();
    default:
        return rotators.size();
    }
}

void push(vm::ScriptCall& call, Operand operand, size_t i) {
    switch (operand) {
    case Operand::String:
        call.pushString(strings[i]);
        return;
    case Operand::Int:
        call.pushInt(valueInts[i]);
        return;
    case Operand::Float:
        call.pushFloat(valueFloats[i]);
        return;
    case Operand::Vector:
        call.pushVector(vectors[i]);
        return;
    default:
        call.pushRotator(rotators[i]);
        return;
    }
}

using O = Operand;
// An entry's position becomes the number in the generated names, so the two entries for native 127
// make separate functions: Native127_11 with Case11, and Native127_12 with Case12.
const std::vector<Case> cases = {
    // Strings: $, @, <, >, <=, >=, ==, !=, ~=, Len, InStr, Mid (two and three operands), Left, Right, Caps,
    // Chr, Asc.
    {112, O::String, {O::String, O::String}},
    {168, O::String, {O::String, O::String}},
    {115, O::Int, {O::String, O::String}, false, true},
    {116, O::Int, {O::String, O::String}, false, true},
    {120, O::Int, {O::String, O::String}, false, true},
    {121, O::Int, {O::String, O::String}, false, true},
    {122, O::Int, {O::String, O::String}, false, true},
    {123, O::Int, {O::String, O::String}, false, true},
    {124, O::Int, {O::String, O::String}, false, true},
    {125, O::Int, {O::String}},
    {126, O::Int, {O::String, O::String}},
    {127, O::String, {O::String, O::Int}},
    {127, O::String, {O::String, O::Int, O::Int}},
    {128, O::String, {O::String, O::Int}},
    {234, O::String, {O::String, O::Int}},
    {235, O::String, {O::String}},
    {236, O::String, {O::Int}},
    {237, O::Int, {O::String}},
    // Vectors: V*F, F*V, V/F, V+V, V-V, Dot, VSize, *=, +=, -=.
    {212, O::Vector, {O::Vector, O::Float}},
    {213, O::Vector, {O::Float, O::Vector}},
    {214, O::Vector, {O::Vector, O::Float}},
    {215, O::Vector, {O::Vector, O::Vector}},
    {216, O::Vector, {O::Vector, O::Vector}},
    {219, O::Float, {O::Vector, O::Vector}},
    {225, O::Float, {O::Vector}},
    {221, O::Vector, {O::Vector, O::Float}, true},
    {223, O::Vector, {O::Vector, O::Vector}, true},
    {224, O::Vector, {O::Vector, O::Vector}, true},
    // Rotators: ==, !=, R*F, F*R, R/F, R+R, R-R, *=, /=, +=, -=.
    {142, O::Int, {O::Rotator, O::Rotator}, false, true},
    {203, O::Int, {O::Rotator, O::Rotator}, false, true},
    {287, O::Rotator, {O::Rotator, O::Float}},
    {288, O::Rotator, {O::Float, O::Rotator}},
    {289, O::Rotator, {O::Rotator, O::Float}},
    {316, O::Rotator, {O::Rotator, O::Rotator}},
    {317, O::Rotator, {O::Rotator, O::Rotator}},
    {290, O::Rotator, {O::Rotator, O::Float}, true},
    {291, O::Rotator, {O::Rotator, O::Float}, true},
    {318, O::Rotator, {O::Rotator, O::Rotator}, true},
    {319, O::Rotator, {O::Rotator, O::Rotator}, true},
};

class FusedValueOperatorsBothWays : public NativeTest {
protected:
    // isBool is looked at for Int alone. The flags are set last, once the switch has added the
    // property.
    template <class Builder>
    void declare(Builder& builder, Operand operand, const char* name, uint32_t flags, bool isBool) {
        switch (operand) {
        case Operand::String:
            builder.strProperty(name);
            break;
        case Operand::Int:
            builder.property(isBool ? K::Bool : K::Int, name);
            break;
        case Operand::Float:
            builder.floatProperty(name);
            break;
        case Operand::Vector:
            builder.structProperty(name, vectorStruct);
            break;
        default:
            builder.structProperty(name, rotatorStruct);
            break;
        }
        builder.flags(flags);
    }

    // Declares the native under its index, then builds a function that applies it to its own
    // parameters. The first case becomes Return, native 112, A, B, end, which reads as return A $
    // B; an in-place case such as 221 becomes native 221, A, B, end, Return, A.
    UFunction* make(const Case& c, size_t number) {
        FunctionBuilder native(objectClass,
                               "Native" + std::to_string(c.index) + "_" + std::to_string(number));
        native.functionFlags(FunctionFlags::Native).nativeIndex(c.index);
        declare(native, c.returns, "ReturnValue", PropertyFlags::Parameter | PropertyFlags::ReturnValue,
                c.returnsBool);
        native.build();

        FunctionBuilder builder(thingClass, "Case" + std::to_string(number));
        // Three names limit a case to three operands; a fourth would read past this array.
        const char* names[] = {"A", "B", "C"};
        for (size_t i = 0; i < c.operands.size(); ++i)
            declare(builder, c.operands[i], names[i], PropertyFlags::Parameter, false);
        declare(builder, c.inPlace ? c.operands[0] : c.returns, "ReturnValue",
                PropertyFlags::Parameter | PropertyFlags::ReturnValue, c.returnsBool);
        UFunction* function = builder.build();
        Bytecode code;
        // The operator's result is what Return hands back here, so its token has to come before
        // the native call.
        if (!c.inPlace)
            code.op(token::Return);
        code.native(c.index);
        // The locals are looked up on the built function, so build() has to run before the
        // bytecode is put together.
        for (size_t i = 0; i < c.operands.size(); ++i)
            code.local(function->findProperty(Name(names[i])));
        code.end();
        // Returning A afterwards makes the value the operator stored in its operand the function's
        // result.
        if (c.inPlace)
            code.op(token::Return).local(function->findProperty(Name("A")));
        function->code = code.bytes();
        return function;
    }
};

TEST_F(FusedValueOperatorsBothWays, OnEveryEdgeValue) {
    DifferentialRun run;
    size_t calls = 0;
    for (size_t number = 0; number < cases.size(); ++number) {
        const Case& c = cases[number];
        UFunction* function = make(c, number);
        // One table index per operand, all starting at the first value. The lambda below only
        // reads them, so the arguments stay the same however often run.call asks for them.
        std::vector<size_t> at(c.operands.size(), 0);
        // Ends a case at its first difference, so that one operator gives one failure and not one
        // for each combination.
        bool reported = false;
        while (!reported) {
            ++calls;
            const auto difference = run.call(thing, function, [&](vm::ScriptCall& call) {
                for (size_t i = 0; i < c.operands.size(); ++i)
                    push(call, c.operands[i], at[i]);
            });
            if (difference) {
                std::string values;
                // The message lists table indices, not the values themselves: 5 0 for native 112
                // means the 200-character string joined with the empty one.
                for (const size_t i : at)
                    values += " " + std::to_string(i);
                ADD_FAILURE() << "native " << c.index << ": " << describe(*difference) << " (values" << values
                              << ")";
                reported = true;
            }
            // Counts up like an odometer whose first operand turns fastest: from {5, 0} with two
            // strings, at[0] reaches 6, goes back to 0, and at[1] becomes 1.
            size_t i = 0;
            for (; i < at.size(); ++i) {
                if (++at[i] < valueCount(c.operands[i]))
                    break;
                at[i] = 0;
            }
            // Every index has wrapped to 0, so all combinations are done: 6 * 6 = 36 calls for two
            // strings, 216 for the native 127 case with three operands.
            if (i == at.size())
                break;
        }
        // Asked after the calls: equal results alone would say little about the fast way if the
        // function had no usable verified code.
        const PreparedCode* prepared = vm::preparedCode(function);
        EXPECT_TRUE(prepared && prepared->verified && prepared->verified->usable) << c.index;
    }
    std::printf("%zu calls\n", calls);
}

} // namespace
} // namespace hv::test
