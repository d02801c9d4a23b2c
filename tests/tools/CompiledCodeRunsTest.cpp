// Compiled functions run in the VM on its real natives; the results are worked out by hand.

#include "CodeFixture.h"

#include "core/UFunction.h"
#include "vm/calls/ScriptCall.h"

namespace hv::test {
namespace {

using CompiledCodeRuns = CodeTest;

// One source holds all the functions, so a compile error in any of them stops the test before the
// first call.
TEST_F(CompiledCodeRuns, ArithmeticLoopsAndSwitch) {
    ASSERT_EQ(compileWithOperators(
                  "static function int Arith(int A, int B) { return A + B * 3 - -A; }\n"
                  "static function int SumTo(int N) {\n"
                  "  local int I, Total;\n"
                  "  for (I = 1; I < N + 1; I++) Total += I;\n"
                  "  return Total;\n"
                  "}\n"
                  "static function int WhileLoop(int N) {\n"
                  "  local int Count;\n"
                  "  while (Count < N) { Count += 2; if (Count == 6) break; }\n"
                  "  return Count;\n"
                  "}\n"
                  "static function int DoUntil(int N) {\n"
                  "  local int Count;\n"
                  "  do { Count += 5; } until (N < Count)\n"
                  "  return Count;\n"
                  "}\n"
                  "static function int Pick(int N) {\n"
                  "  switch (N) {\n"
                  "    case 1: return 10;\n"
                  "    case 2: N = 7; break;\n"
                  "    default: return 99;\n"
                  "  }\n"
                  "  return N * 2;\n"
                  "}\n"
                  "static function int Chain(int N) {\n"
                  "  if (N < 0) return -1; else if (N == 0) return 0; else { return 1; }\n"
                  "}\n"
                  "static function float Mixed(int A) { return A + 0.5; }\n"
                  "static function int Narrow(int A) { return A * 2.0; }\n"
                  "static function int Continued(int N) {\n"
                  "  local int I, Odd;\n"
                  "  for (I = 0; I < N; I++) { if (I / 2 * 2 == I) continue; Odd += 1; }\n"
                  "  return Odd;\n"
                  "}\n"),
              "");
    // The second minus is the prefix operator, so with 4 and 5 this is 4 + 15 - (-4) = 23.
    EXPECT_EQ(callInt("Arith", {4, 5}), 4 + 15 + 4);
    EXPECT_EQ(callInt("SumTo", {10}), 55);
    EXPECT_EQ(callInt("SumTo", {0}), 0);
    // Count goes 2, 4, 6 for an N of 5, and 2, 4 for an N of 3.
    EXPECT_EQ(callInt("WhileLoop", {5}), 6);
    EXPECT_EQ(callInt("WhileLoop", {3}), 4);
    // The body runs before the condition is first tested, so even 0 gives 5. For 12 the count goes
    // 5, 10, 15 and stops once N < Count holds.
    EXPECT_EQ(callInt("DoUntil", {0}), 5);
    EXPECT_EQ(callInt("DoUntil", {12}), 15);
    EXPECT_EQ(callInt("Pick", {1}), 10);
    // The break leaves the switch but not the function, so the changed N reaches the last return:
    // 7 * 2 = 14. Falling through into default would give 99.
    EXPECT_EQ(callInt("Pick", {2}), 14);
    EXPECT_EQ(callInt("Pick", {3}), 99);
    EXPECT_EQ(callInt("Chain", {-5}), -1);
    EXPECT_EQ(callInt("Chain", {0}), 0);
    EXPECT_EQ(callInt("Chain", {8}), 1);
    EXPECT_FLOAT_EQ(callFloat("Mixed", {3}), 3.5f);
    // 21 becomes a float for the product, and 42.0 is turned back into an int by the return.
    EXPECT_EQ(callInt("Narrow", {21}), 42);
    EXPECT_EQ(callInt("Continued", {7}), 3);
}

} // namespace
} // namespace hv::test

namespace hv::test {
namespace {

// The right side of && and || runs only when it decides the result: its call counts in an out argument.
TEST_F(CompiledCodeRuns, ShortCircuitSkipsTheRightSide) {
    // The last digit of the result counts the calls of Bump, the tens and hundreds show which if
    // was entered. For true and false, Bump runs in both conditions: 1, then 11, then 12, then
    // 112. For false and true it runs in neither, which leaves 100.
    ASSERT_EQ(compileWithOperators("static function bool Bump(out int Calls) { Calls += 1; return true; }\n"
                                   "static function int Count(bool A, bool B) {\n"
                                   "  local int Calls;\n"
                                   "  if (A && Bump(Calls)) Calls += 10;\n"
                                   "  if (B || Bump(Calls)) Calls += 100;\n"
                                   "  return Calls;\n"
                                   "}\n"),
              "");
    // The call is made by hand because the fixture's helpers don't combine bool arguments with an
    // int result.
    UFunction* count = thingFunction("Count");
    ASSERT_NE(count, nullptr);
    count->ensureLinked();
    struct Case {
        bool a, b;
        int32_t calls;
    };
    for (const Case& row : {Case{false, true, 100}, Case{true, true, 111}, Case{false, false, 101},
                            Case{true, false, 112}}) {
        // Every row gets a fresh call, and the local Calls has to start at 0 again in each for the
        // totals to hold.
        vm::ScriptCall call;
        call.prepareFunction(thingClass->defaultObject.get(), count);
        call.pushBool(row.a).pushBool(row.b);
        call.invoke();
        ASSERT_NE(call.returnValue(), nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(call.returnValue()), row.calls) << row.a << row.b;
    }
}

} // namespace
} // namespace hv::test
