// Every operator the fast way computes itself, on locals, constants and an instance variable, with the
// edge values of its operand type on both sides, runs the same the checked way and the fast way
// (support/DifferentialRun.h).
#include "runtime/vm/system/NativeTest.h"
#include "support/DifferentialRun.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/calls/ScriptCall.h"
#include "vm/fast/PreparedCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

// One row for a native operator: its number, the type of its operands and the type it returns. For
// the int `*=` and `/=` the operand type holds for the left side alone, and the test of steps
// picks the other side's type itself.
struct Operator {
    uint16_t index;
    K operands;
    K returns;
};

// Binary operators: int, then float.
constexpr Operator binaries[] = {
    {146, K::Int, K::Int},     {147, K::Int, K::Int},     {144, K::Int, K::Int},
    {150, K::Int, K::Bool},    {151, K::Int, K::Bool},    {152, K::Int, K::Bool},
    {153, K::Int, K::Bool},    {154, K::Int, K::Bool},    {155, K::Int, K::Bool},
    {156, K::Int, K::Int},     {157, K::Int, K::Int},     {158, K::Int, K::Int},
    {174, K::Float, K::Float}, {175, K::Float, K::Float}, {171, K::Float, K::Float},
    {173, K::Float, K::Float}, {176, K::Float, K::Bool},  {177, K::Float, K::Bool},
    {178, K::Float, K::Bool},  {179, K::Float, K::Bool},
};
// Steps of a local by another: `+=`, `-=`, `*=`, `/=` on an int (the last two by a float) and on a float.
constexpr Operator assignments[] = {
    {161, K::Int, K::Int},     {162, K::Int, K::Int},     {159, K::Int, K::Int},
    {160, K::Int, K::Int},     {184, K::Float, K::Float}, {185, K::Float, K::Float},
    {182, K::Float, K::Float}, {183, K::Float, K::Float},
};
// ++A, --A, A++, A--.
constexpr uint16_t steps[] = {163, 164, 165, 166};

// The values serve twice, as arguments in all pairs and as constants written into the bytecode.
// Six ints make 36 pairs, eight floats make 64, and an int stepped by a float makes 48, so a value
// added here multiplies the calls.
const std::vector<int32_t> ints = {0, -1, 1, 7, INT_MIN, INT_MAX};
// Both zeros are listed because they compare equal while their bits differ, and the NaN because it
// is unequal even to itself, which the comparison operators have to get right.
const std::vector<float> floats = {0.0f,
                                   -0.0f,
                                   -1.0f,
                                   1.5f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::max()};

// Holds what both tests share: the declared natives, a builder for a function of two parameters,
// and the loop that compares it over all pairs. A test builds a function, writes its bytecode by
// hand and passes it to runPairs, which needs the code in place.
class FusedOperatorsBothWays : public NativeTest {
protected:
    // The natives are declared before a test writes bytecode that calls them, each with the return
    // type from its row. The four steps have no row and return an int.
    FusedOperatorsBothWays() {
        for (const Operator& op : binaries)
            declareNative(op.index, op.returns);
        for (const Operator& op : assignments)
            declareNative(op.index, op.returns);
        for (const uint16_t index : steps)
            declareNative(index, K::Int);
    }

    // Builds the signature without code. The caller fills in the code afterwards, because the
    // bytecode refers to the properties A and B, which exist only once the function is built. A
    // comes before B, the order in which runPairs pushes the arguments.
    UFunction* function(const std::string& name, K operands, K returns, K second) {
        return FunctionBuilder(thingClass, name)
            .property(operands, "A")
            .flags(PropertyFlags::Parameter)
            .property(second, "B")
            .flags(PropertyFlags::Parameter)
            .returns(returns)
            .build();
    }

    // Calls the function with every pair of the operand values (the second operand's type `second`).
    void runPairs(UFunction* function, K operands, K second) {
        // Only two kinds are told apart here and in the push below: whatever is not an int is
        // taken from the floats.
        const auto count = [](K kind) { return kind == K::Int ? ints.size() : floats.size(); };
        const auto push = [](vm::ScriptCall& call, K kind, size_t i) {
            if (kind == K::Int)
                call.pushInt(ints[i]);
            else
                call.pushFloat(floats[i]);
        };
        for (size_t i = 0; i < count(operands); ++i)
            for (size_t j = 0; j < count(second); ++j) {
                // Counted before the call, so the number grows with each runPairs even if the
                // first pair differs. The names of the functions in the first test depend on that.
                ++calls;
                const auto difference = run.call(thing, function, [&](vm::ScriptCall& call) {
                    push(call, operands, i);
                    push(call, second, j);
                });
                // The first difference ends this function's pairs and skips the check below, but
                // the test goes on with the next function. The numbers printed are positions in
                // the value lists: for two ints, 4 and 1 mean INT_MIN and -1.
                if (difference) {
                    ADD_FAILURE() << describe(*difference) << " (operands " << i << ", " << j << ")";
                    return;
                }
            }
        // Equal results alone would not show that the function had prepared code the fast way
        // could use, so this is checked once its pairs have run.
        const PreparedCode* prepared = vm::preparedCode(function);
        EXPECT_TRUE(prepared && prepared->verified && prepared->verified->usable) << function->name.str();
    }

    DifferentialRun run;
    // Each test gets a fixture of its own, so this starts at zero in both.
    size_t calls = 0;
};

TEST_F(FusedOperatorsBothWays, BinaryOperatorsOnEveryOperandShape) {
    // The variables of the object that stand as the right operand in the second shape, Count for
    // int operators and Ratio for float ones.
    const UProperty* instance = field("Count");
    const UProperty* ratio = field("Ratio");
    for (const Operator& op : binaries) {
        const std::string name = "Op" + std::to_string(op.index);
        // Builds a function that returns one operator applied to the operands the callback writes.
        // The call count in the name keeps the names of one operator apart: for 146 they begin
        // Op146_0, Op146_36, Op146_72.
        const auto body = [&](const std::function<void(Bytecode&, const UFunction*)>& operands) {
            UFunction* made =
                function(name + "_" + std::to_string(calls), op.operands, op.returns, op.operands);
            Bytecode code;
            code.op(token::Return).native(op.index);
            operands(code, made);
            made->code = code.end().bytes();
            return made;
        };
        const auto a = [](const UFunction* f) { return f->findProperty(Name("A")); };
        const auto b = [](const UFunction* f) { return f->findProperty(Name("B")); };
        // A op B, B op A through a variable of the object, and A op constant for each edge constant.
        runPairs(body([&](Bytecode& code, const UFunction* f) { code.local(a(f)).local(b(f)); }), op.operands,
                 op.operands);
        // B is pushed here too but not read, so each value of A meets the same variable once for
        // each value of B.
        runPairs(body([&](Bytecode& code, const UFunction* f) {
                     code.local(a(f)).instance(op.operands == K::Int ? instance : ratio);
                 }),
                 op.operands, op.operands);
        for (size_t c = 0; c < (op.operands == K::Int ? ints.size() : floats.size()); ++c)
            runPairs(body([&](Bytecode& code, const UFunction* f) {
                         // An int constant stands on the left of B and a float constant on the
                         // right of A, so the two types cover a constant on different sides. The
                         // remaining parameter is pushed and not read.
                         if (op.operands == K::Int)
                             code.intConst(ints[c]).local(b(f));
                         else
                             code.local(a(f)).floatConst(floats[c]);
                     }),
                     op.operands, op.operands);
    }
    // Without a difference the count is 8576: 12 int operators with 8 functions of 36 pairs, and 8
    // float operators with 10 functions of 64 pairs.
    std::printf("%zu calls\n", calls);
}

TEST_F(FusedOperatorsBothWays, StepsOfALocal) {
    for (const Operator& op : assignments) {
        // The int `*=` and `/=` step by a float.
        const K second = op.index == 159 || op.index == 160 ? K::Float : op.operands;
        // A op= B; return A;
        UFunction* made = function("Step" + std::to_string(op.index), op.operands, op.returns, second);
        const UProperty* a = made->findProperty(Name("A"));
        // The value of the step itself is dropped and A is read back by a second statement, so a
        // step that computed the right value but did not store it would show.
        made->code = Bytecode()
                         .native(op.index)
                         .local(a)
                         .local(made->findProperty(Name("B")))
                         .end()
                         .op(token::Return)
                         .local(a)
                         .bytes();
        runPairs(made, op.operands, second);
    }
    for (const uint16_t index : steps) {
        // return A op + B;  (A after the step, the step's value before it)
        UFunction* made = function("Step" + std::to_string(index), K::Int, K::Int, K::Int);
        const UProperty* a = made->findProperty(Name("A"));
        // Adding the step's own value to A read afterwards tells the four apart. With A = 7, ++A
        // gives 8 + 8 = 16, --A gives 6 + 6 = 12, A++ gives 7 + 8 = 15 and A-- gives 7 + 6 = 13. B
        // is pushed but not read.
        made->code =
            Bytecode().op(token::Return).native(146).native(index).local(a).end().local(a).end().bytes();
        runPairs(made, K::Int, K::Int);
    }
}

} // namespace
} // namespace hv::test
