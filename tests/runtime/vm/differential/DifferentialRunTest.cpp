// The differential mode itself: code that runs the same both ways passes; a native that acts otherwise on
// the fast way is reported with its place and both values; natives whose results come from outside the
// object system are replayed, not reported. State code is compared at the latent point it stops at.
#include "support/DifferentialRun.h"
#include "runtime/vm/system/NativeTest.h"

#include "core/StateFrame.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UState.h"
#include "vm/calls/ScriptCall.h"
#include "vm/fast/PreparedCode.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/states/States.h"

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

constexpr uint16_t latentWait = 3992;

// A latent wait of the seconds it is given; for a negative count the fast way waits a second more.
void latentWaitNative(UObject* object, Frame& frame, void*) {
    float seconds = 0;
    stepFrame(frame, frame.object, &seconds, ResultType::bytes(4));
    frame.endParameters();
    if (seconds < 0 && vm::preparedCodeEnabled())
        seconds -= 1;
    StateFrame& state = *object->ensureStateFrame();
    state.latentFloat = seconds;
    state.latentAction = 1;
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

    // Thing in a state whose code, from Begin, counts, waits the seconds and goes back to Begin.
    UState* waitingState(float seconds) {
        FunctionBuilder(objectClass, "LatentWait")
            .functionFlags(FunctionFlags::Native | FunctionFlags::Latent)
            .nativeIndex(latentWait)
            .param(K::Float, "Seconds")
            .build();
        registerNative(latentWait, &latentWaitNative);
        Bytecode code;
        code.let().instance(field("Count")).native(intAdd).instance(field("Count")).intConst(1).end();
        waitAt = code.here();
        code.native(latentWait).floatConst(seconds).end();
        waitEnd = code.here();
        code.op(token::GotoLabel).nameConst(Name("Begin")).op(token::LabelTable);
        const auto table = static_cast<uint16_t>(code.here());
        code.name(Name("Begin")).u32(0).name(Name()).u32(0);
        UState* state = StateBuilder(thingClass, "Watching").code(code.bytes()).labelTableOffset(table).build();
        StateFrame& frame = *thing->ensureStateFrame();
        frame.state = state;
        frame.node = state;
        frame.code = state->code.data();
        return state;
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
    size_t waitAt = 0;
    size_t waitEnd = 0;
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

TEST_F(DifferentialRunTest, StateCodeThatWaitsTheSameBothWaysPassesAndGoesOnFromTheFastWay) {
    value<int32_t>("Count") = 5;
    const UState* state = waitingState(2.0f);
    DifferentialRun run;
    run.watchCalls([](const UObject&) { return std::vector<UObject*>{}; });
    runStateCode(thing);
    for (const Difference& difference : run.differences())
        ADD_FAILURE() << describe(difference);
    EXPECT_EQ(run.stateRunsCompared(), 1u);
    EXPECT_EQ(run.latentWaitsCompared(), 1u);
    // One run's values stay: the count once, the wait after the native's call.
    EXPECT_EQ(value<int32_t>("Count"), 6);
    const StateFrame& frame = *thing->stateFrame;
    EXPECT_EQ(frame.node, state);
    EXPECT_EQ(frame.code, state->code.data() + waitEnd);
    EXPECT_EQ(frame.latentAction, 1);
    EXPECT_EQ(frame.latentFloat, 2.0f);
    // A waiting frame has nothing to run: nothing more is compared.
    runStateCode(thing);
    EXPECT_EQ(run.stateRunsCompared(), 1u);
}

TEST_F(DifferentialRunTest, AWaitThatDiffersIsReportedAtTheLatentPointWithBothValues) {
    const UState* state = waitingState(-2.0f);
    DifferentialRun run;
    run.watchCalls([](const UObject&) { return std::vector<UObject*>{}; });
    runStateCode(thing);
    ASSERT_EQ(run.differences().size(), 1u);
    const Difference& difference = run.differences()[0];
    EXPECT_EQ(difference.function, state->pathName());
    EXPECT_EQ(difference.offset, static_cast<int64_t>(waitEnd));
    EXPECT_NE(difference.what.find("latent point: latent action"), std::string::npos) << difference.what;
    EXPECT_EQ(difference.checked, "1, keeping -2");
    EXPECT_EQ(difference.fast, "1, keeping -3");
    // The report names the state and the offset.
    const std::string text = describe(difference);
    EXPECT_NE(text.find(state->pathName() + " at offset " + std::to_string(waitEnd)), std::string::npos) << text;
}

} // namespace
} // namespace hv::test
