// The differential mode itself: code that runs the same both ways passes; a native that acts otherwise on
// the fast way is reported with its place and both values; natives whose results come from outside the
// object system are replayed, not reported.
#include "support/DifferentialRun.h"
#include "runtime/vm/system/NativeTest.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/NativeRegistry.h"
#include "vm/ScriptCall.h"
#include "vm/fast/PreparedCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t intAdd = 146;
constexpr uint16_t wayNative = 3991;

// Takes an int and gives it back, plus 1 on the fast way; with a negative argument it writes Thing.Count
// instead, 7 the checked way and 8 the fast way.
void wayDependent(UObject* object, Frame& frame, void* result) {
    int32_t value = 0;
    stepFrame(frame, frame.object, &value, ResultType::bytes(4));
    frame.endParameters();
    const int32_t fast = vm::preparedCodeEnabled() ? 1 : 0;
    if (value < 0) {
        valueOf<int32_t>(object, "Count") = 7 + fast;
        value = 0;
    }
    if (result)
        *static_cast<int32_t*>(result) = value + (value > 0 ? fast : 0);
}

// A different value at every call, as a random source gives.
void drawNative(UObject*, Frame& frame, void* result) {
    static int32_t draws = 0;
    frame.endParameters();
    if (result)
        *static_cast<int32_t*>(result) = ++draws;
}

class DifferentialRunTest : public NativeTest {
protected:
    DifferentialRunTest() {
        declareNative(intAdd, K::Int);
        declareNative(wayNative, K::Int);
        registerNative(wayNative, &wayDependent);
        UFunction* draw = declareNamed(thingClass, "DrawRand", K::Int);
        registerNativeByName("Thing", "DrawRand", &drawNative);

        // int Sum(int N) { return N + Count; }
        sum = function("Sum");
        sum->code =
            Bytecode().op(token::Return).native(intAdd).local(n(sum)).instance(field("Count")).end().bytes();
        // int Through(int N) { return Count + WayNative(N); }
        through = function("Through");
        through->code = Bytecode()
                            .op(token::Return)
                            .native(intAdd)
                            .instance(field("Count"))
                            .native(wayNative)
                            .local(n(through))
                            .end()
                            .end()
                            .bytes();
        // int Twice(int N) { WayNative(N); return WayNative(0); }
        twice = function("Twice");
        twice->code = Bytecode()
                          .native(wayNative)
                          .local(n(twice))
                          .end()
                          .op(token::Return)
                          .native(wayNative)
                          .intConst(0)
                          .end()
                          .bytes();
        // int Drawn(int N) { Count = DrawRand(); return Count + N; }
        drawn = function("Drawn");
        drawn->code = Bytecode()
                          .let()
                          .instance(field("Count"))
                          .append(functionCall(draw))
                          .op(token::Return)
                          .native(intAdd)
                          .instance(field("Count"))
                          .local(n(drawn))
                          .end()
                          .bytes();
    }

    UFunction* function(const char* name) {
        return FunctionBuilder(thingClass, name).param(K::Int, "N").returns(K::Int).build();
    }
    static const UProperty* n(const UFunction* function) { return function->findProperty(Name("N")); }

    std::optional<Difference> both(UFunction* function, int32_t argument) {
        DifferentialRun run;
        return run.call(thing, function, [&](vm::ScriptCall& call) { call.pushInt(argument); });
    }

    UFunction* sum = nullptr;
    UFunction* through = nullptr;
    UFunction* twice = nullptr;
    UFunction* drawn = nullptr;
};

TEST_F(DifferentialRunTest, CodeThatRunsTheSameBothWaysPassesAndIsPutBack) {
    value<int32_t>("Count") = 5;
    for (const int32_t argument : {0, -1, 40}) {
        const auto difference = both(sum, argument);
        EXPECT_FALSE(difference) << describe(*difference);
    }
    // The fast way ran verified code, and the objects are as they were.
    const PreparedCode* prepared = vm::preparedCode(sum);
    ASSERT_NE(prepared, nullptr);
    ASSERT_NE(prepared->verified, nullptr);
    EXPECT_TRUE(prepared->verified->usable);
    EXPECT_EQ(value<int32_t>("Count"), 5);
}

TEST_F(DifferentialRunTest, ANativeResultThatDiffersIsReportedWithItsPlaceAndBothValues) {
    const auto difference = both(through, 3);
    ASSERT_TRUE(difference);
    EXPECT_EQ(difference->function, through->pathName());
    // The native's argument: past the return and the add (a byte each), Count (5) and the native (2).
    EXPECT_EQ(difference->offset, 1 + 1 + 5 + 2);
    EXPECT_NE(difference->what.find("result of native"), std::string::npos) << difference->what;
    EXPECT_EQ(difference->checked, "3");
    EXPECT_EQ(difference->fast, "4");
}

TEST_F(DifferentialRunTest, AnObjectValueThatDiffersIsReportedByItsProperty) {
    const auto difference = both(through, -1);
    ASSERT_TRUE(difference);
    // The return value (Count read before the native wrote it) is the same: the difference is Count itself.
    EXPECT_NE(difference->what.find("values at the end"), std::string::npos) << difference->what;
    EXPECT_NE(difference->what.find(".Count"), std::string::npos) << difference->what;
    EXPECT_EQ(difference->checked, "7");
    EXPECT_EQ(difference->fast, "8");
}

TEST_F(DifferentialRunTest, ValuesThatPartBeforeANativeAreReportedAtItsEntry) {
    const auto difference = both(twice, -1);
    ASSERT_TRUE(difference);
    // The second native's argument: past the first call (2 + 5 + 1) and the return and the native (1 + 2).
    EXPECT_EQ(difference->offset, 8 + 3);
    EXPECT_NE(difference->what.find("values at the entry of native"), std::string::npos) << difference->what;
    EXPECT_NE(difference->what.find(".Count"), std::string::npos) << difference->what;
    EXPECT_EQ(difference->checked, "7");
    EXPECT_EQ(difference->fast, "8");
}

TEST_F(DifferentialRunTest, ARandomNativesResultIsReplayedOnTheFastWay) {
    const auto difference = both(drawn, 2);
    EXPECT_FALSE(difference) << describe(*difference);
}

} // namespace
} // namespace hv::test
