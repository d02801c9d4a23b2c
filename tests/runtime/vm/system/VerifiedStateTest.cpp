// GotoState run verified: with name constants it changes the state without the native's own reads, and
// gives what the checked way gives: the events sent, the state and its code's position, the value, the
// output. A native put in its place, a state change inside a state's function and the functions a state
// gains after a change run as the checked way runs them.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UState.h"
#include "package/PropertyBlock.h"
#include "runtime/vm/RecordingNatives.h"
#include "vm/CodeGeneration.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedStates.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/states/Probes.h"
#include "vm/states/States.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t gotoStateNumber = 113;

// What a run left: the call's outcome, the notes of the events and of the state code run after it, and
// where the object ended.
struct StateRun {
    Outcome outcome;
    std::vector<std::string> notes;
    Name state;
    const void* code = nullptr;

    bool operator==(const StateRun&) const = default;
};

// An actor class with the states Base and Idle (extending Base), each noting its BeginState and EndState
// and, in its code, the label it starts at (Begin or Fight).
class VerifiedState : public BothWaysTest {
protected:
    VerifiedState() {
        registerRecordingNatives();
        FunctionBuilder(objectClass, "GotoState")
            .functionFlags(FunctionFlags::Native)
            .nativeIndex(gotoStateNumber)
            .param(K::Name, "NewState")
            .param(K::Name, "Label")
            .build();
        declareNative(intAdd, K::Int);
        ClassBuilder builder("Actor", thingClass, package("Test"));
        base = addState(builder, "Base", nullptr);
        idle = addState(builder, "Idle", base);
        actorClass = builder.build();
        actor = makeObject<UObject>("Actor0", package("Test"), actorClass);
        initPropertyBlock(*actor);
        thing = actor;
        frame.object = actor;
    }

    static UState* addState(ClassBuilder& builder, std::string_view name, UState* parent) {
        const std::string text(name);
        StateBuilder state = builder.state(name, parent);
        state.function("BeginState").code(noteCode("BeginState " + text).bytes()).build();
        state.function("EndState").code(noteCode("EndState " + text).bytes()).build();
        Bytecode code;
        code.append(noteCode(text + ".Begin")).op(token::Stop);
        const auto fight = static_cast<uint32_t>(code.here());
        code.append(noteCode(text + ".Fight")).op(token::Stop).op(token::LabelTable);
        const auto table = static_cast<uint16_t>(code.here());
        code.name(Name("Begin")).u32(0).name(Name("Fight")).u32(fight).name(Name()).u32(0);
        state.code(code.bytes()).labelTableOffset(table).ignoreMask(~uint64_t{0});
        return state.build();
    }

    // int <name>(int N) in `owner`, its parameter N first among its locals.
    UFunction* function(UStruct* owner, const char* name) {
        FunctionBuilder builder(owner, name);
        return builder.param(K::Int, "N").returns(K::Int).build();
    }
    static Bytecode n(const UFunction* function) { return Bytecode().local(function->findProperty(Name("N"))); }

    // int Go(int N) { <statement>; return N; }
    UFunction* go(const Bytecode& statement) {
        UFunction* f = function(thingClass, "Go");
        f->code = Bytecode().append(statement).op(token::Return).append(n(f)).bytes();
        return f;
    }

    StateRun run(UFunction* caller, const char* startIn, bool verified) {
        actor->stateFrame.reset();
        if (startIn)
            gotoState(actor, Name(startIn), Name());
        notes.clear();
        StateRun result;
        result.outcome = runCall(caller, 5, verified);
        runStateCode(actor);
        result.notes = notes;
        result.state = actor->stateName();
        result.code = actor->stateFrame ? actor->stateFrame->code : nullptr;
        return result;
    }

    // Checked, then twice verified: all agree.
    StateRun both(UFunction* caller, const char* startIn) {
        const StateRun checked = run(caller, startIn, false);
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(run(caller, startIn, true), checked) << "round " << round;
        return checked;
    }

    static const VerifiedOp* firstOp(UFunction* caller) {
        const PreparedCode* prepared = vm::preparedCode(caller);
        return prepared && prepared->verified ? &prepared->verified->ops[0] : nullptr;
    }

    UState* base = nullptr;
    UState* idle = nullptr;
    UClass* actorClass = nullptr;
    UObject* actor = nullptr;
};

Bytecode gotoCall(std::initializer_list<Bytecode> names) {
    return nativeCall(gotoStateNumber, names);
}

TEST_F(VerifiedState, GotoStateWithNameConstantsGivesTheCheckedEventsAndPosition) {
    struct Case {
        const char* startIn; // null: no state
        Bytecode statement;
        std::vector<std::string> notes;
        bool fused; // runs as the verified GotoState
    };
    const Case cases[] = {
        {"Idle", gotoCall({nameArg("Base")}), {"EndState Idle", "BeginState Base", "Base.Begin"}, true},
        {"Idle", gotoCall({nameArg("Base"), nameArg("Fight")}), {"EndState Idle", "BeginState Base", "Base.Fight"}, true},
        {"Idle", gotoCall({nameArg("Idle")}), {"Idle.Begin"}, true},
        {"Idle", gotoCall({nameArg("Idle"), nameArg("Fight")}), {"Idle.Fight"}, true},
        {"Idle", gotoCall({nameArg("Idle"), nameArg("Nowhere")}), {"Idle.Begin"}, true},
        {"Idle", gotoCall({nameArg("Nowhere")}), {"EndState Idle"}, true},
        {"Idle", gotoCall({nameArg("None")}), {"EndState Idle"}, true},
        {nullptr, gotoCall({nameArg("None")}), {}, true},
        {nullptr, gotoCall({nameArg("None"), nameArg("Fight")}), {}, true},
        {nullptr, gotoCall({nameArg("Idle")}), {"BeginState Idle", "Idle.Begin"}, true},
        {"Base", gotoCall({nameArg("Idle"), nameArg("Nowhere")}), {"EndState Base", "BeginState Idle"}, true},
        // The current state, left out; a label left out with the skip token: the native's own reads.
        {"Idle", gotoCall({}), {"Idle.Begin"}, false},
        {"Idle", gotoCall({nameArg("Base"), skippedArg()}), {"EndState Idle", "BeginState Base", "Base.Begin"}, false},
    };
    for (const Case& c : cases) {
        UFunction* caller = go(c.statement);
        const StateRun checked = both(caller, c.startIn);
        EXPECT_EQ(checked.notes, c.notes) << "case " << (&c - cases);
        EXPECT_EQ(checked.outcome.value, 5);
        const VerifiedOp* op = firstOp(caller);
        ASSERT_TRUE(op) << "case " << (&c - cases);
        EXPECT_EQ(op->run == verified::gotoStateCall, c.fused) << "case " << (&c - cases);
    }
}

TEST_F(VerifiedState, AGotoStateNativePutInItsPlaceRunsInstead) {
    UFunction* caller = go(gotoCall({nameArg("Base")}));
    EXPECT_EQ(both(caller, "Idle").state, Name("Base"));
    ASSERT_EQ(firstOp(caller)->run, verified::gotoStateCall);
    registerNative(gotoStateNumber, [](UObject*, Frame& frame, void*) {
        notes.push_back("replaced");
        while (frame.peekToken() != token::EndOfParameters)
            vm::readParameter<Name>(frame);
        frame.endParameters();
    });
    const StateRun replaced = both(caller, "Idle");
    EXPECT_EQ(replaced.notes, (std::vector<std::string>{"replaced", "Idle.Begin"}));
    EXPECT_EQ(replaced.state, Name("Idle"));
}

// int Twice(int N) { return Step(N) + Step(N); }, Step virtual: the class's version adds 100; Idle's goes to
// Base and adds 1, Base's goes to Idle and adds 10. The second call runs the version of the state the first
// one left.
TEST_F(VerifiedState, AStateChangeInsideAStateFunctionPicksTheNextCallsVersion) {
    UFunction* classStep = function(actorClass, "Step");
    classStep->code = Bytecode().op(token::Return).native(intAdd).append(n(classStep)).intConst(100).end().bytes();
    actorClass->classFunctions[Name("Step")] = classStep;
    vm::functionTablesChanged();
    const auto stateStep = [&](UState* state, const char* next, int32_t adds) {
        UFunction* step = function(state, "Step");
        step->code = Bytecode()
                         .append(gotoCall({nameArg(next)}))
                         .op(token::Return)
                         .native(intAdd)
                         .append(n(step))
                         .intConst(adds)
                         .end()
                         .bytes();
    };
    stateStep(base, "Idle", 10);
    stateStep(idle, "Base", 1);
    base->bindFunctions();
    idle->bindFunctions();
    UFunction* twice = function(actorClass, "Twice");
    const Bytecode step = Bytecode().op(token::VirtualFunction).name(Name("Step")).append(n(twice)).end();
    twice->code = Bytecode().op(token::Return).native(intAdd).append(step).append(step).end().bytes();

    const StateRun fromIdle = both(twice, "Idle");
    EXPECT_EQ(fromIdle.outcome.value, 6 + 15);
    EXPECT_EQ(fromIdle.notes, (std::vector<std::string>{"EndState Idle", "BeginState Base", "EndState Base",
                                                        "BeginState Idle", "Idle.Begin"}));
    EXPECT_EQ(both(twice, nullptr).outcome.value, 105 + 105);
    EXPECT_EQ(both(twice, "Base").outcome.value, 15 + 6);
    EXPECT_EQ(firstOp(idle->findFunction(Name("Step")))->run, verified::gotoStateCall);
}

// The events are looked up again once a function table changes: an event a state loses is no longer sent, one
// it gains back is; and while the state ignores the probe, or the object disables it, none is.
TEST_F(VerifiedState, StateEventsFollowTheFunctionTablesAndTheProbes) {
    UFunction* toBase = go(gotoCall({nameArg("Base")}));
    const std::vector<std::string> every = {"EndState Idle", "BeginState Base", "Base.Begin"};
    EXPECT_EQ(both(toBase, "Idle").notes, every);

    base->functions.erase(Name("BeginState"));
    vm::functionTablesChanged();
    EXPECT_EQ(both(toBase, "Idle").notes, (std::vector<std::string>{"EndState Idle", "Base.Begin"}));
    base->bindFunctions();
    EXPECT_EQ(both(toBase, "Idle").notes, every);

    const uint64_t endState = uint64_t{1} << probeIndex(Name("EndState"));
    idle->ignoreMask = ~endState;
    EXPECT_EQ(both(toBase, "Idle").notes, (std::vector<std::string>{"BeginState Base", "Base.Begin"}));
    idle->ignoreMask = ~uint64_t{0};
    const auto disabled = [&](bool verified) {
        actor->stateFrame.reset();
        gotoState(actor, Name("Idle"), Name());
        actor->stateFrame->disabledProbes = endState;
        notes.clear();
        runCall(toBase, 5, verified);
        return notes;
    };
    EXPECT_EQ(disabled(false), (std::vector<std::string>{"BeginState Base"}));
    EXPECT_EQ(disabled(true), disabled(false));
}

// States that declare neither event: the change finds the state and its label as ever, and an event one
// of them gains, or a state the class loses, counts from the next change on.
TEST_F(VerifiedState, ChangesBetweenStatesWithoutEventsFollowTheTables) {
    for (UState* state : {base, idle}) {
        state->functions.erase(Name("BeginState"));
        state->functions.erase(Name("EndState"));
    }
    vm::functionTablesChanged();
    struct Case {
        const char* startIn;
        Bytecode statement;
        std::vector<std::string> notes;
        const char* endsIn;
    };
    const Case cases[] = {
        {"Idle", gotoCall({nameArg("Base")}), {"Base.Begin"}, "Base"},
        {"Base", gotoCall({nameArg("Idle"), nameArg("Fight")}), {"Idle.Fight"}, "Idle"},
        {"Base", gotoCall({nameArg("Idle"), nameArg("Nowhere")}), {}, "Idle"},
        {nullptr, gotoCall({nameArg("Base")}), {"Base.Begin"}, "Base"},
        {"Idle", gotoCall({nameArg("Nowhere")}), {}, "None"},
        // The state it is in restarts its code; no auto state and None leave the state.
        {"Idle", gotoCall({nameArg("Idle"), nameArg("Fight")}), {"Idle.Fight"}, "Idle"},
        {"Idle", gotoCall({nameArg("Auto")}), {}, "None"},
        {"Base", gotoCall({nameArg("None")}), {}, "None"},
    };
    for (const Case& c : cases) {
        const StateRun checked = both(go(c.statement), c.startIn);
        EXPECT_EQ(checked.notes, c.notes) << "case " << (&c - cases);
        EXPECT_EQ(checked.state, Name(c.endsIn)) << "case " << (&c - cases);
    }

    UFunction* toBase = go(gotoCall({nameArg("Base")}));
    EXPECT_EQ(both(toBase, "Idle").notes, (std::vector<std::string>{"Base.Begin"}));
    base->bindFunctions();
    EXPECT_EQ(both(toBase, "Idle").notes, (std::vector<std::string>{"BeginState Base", "Base.Begin"}));
    base->functions.erase(Name("BeginState"));
    actorClass->states.erase(Name("Base"));
    vm::functionTablesChanged();
    const StateRun lost = both(toBase, "Idle");
    EXPECT_EQ(lost.notes, std::vector<std::string>{});
    EXPECT_EQ(lost.state, Name());
}

// One GotoState that keeps its last quiet change, met in turn by the object in no state (its state frame made
// or not yet), in another state and in the state it names: each runs as the checked way runs it.
TEST_F(VerifiedState, AKeptQuietChangeFollowsWhereTheObjectStands) {
    for (UState* state : {base, idle}) {
        state->functions.erase(Name("BeginState"));
        state->functions.erase(Name("EndState"));
    }
    vm::functionTablesChanged();
    UFunction* toBase = go(gotoCall({nameArg("Base")}));
    for (const char* startIn : std::initializer_list<const char*>{"None", nullptr, "Idle", "Base", "None", "Idle", nullptr, "Idle"}) {
        const StateRun checked = both(toBase, startIn);
        EXPECT_EQ(checked.notes, std::vector<std::string>{"Base.Begin"}) << (startIn ? startIn : "no frame");
        EXPECT_EQ(checked.state, Name("Base"));
    }
}

// What Relabel(Mode) does to the label table of `relabelled`: 0 puts back the code it had, 1 points Fight at
// Begin's code, 2 renames Fight, each in place (the code keeps its storage and its size).
UState* relabelled = nullptr;
std::vector<uint8_t> originalCode;
constexpr uint16_t relabelNumber = 610;

void relabel(UObject*, Frame& frame, void*) {
    const int32_t mode = vm::readParameter<int32_t>(frame);
    frame.endParameters();
    std::vector<uint8_t>& code = relabelled->code;
    std::copy(originalCode.begin(), originalCode.end(), code.begin());
    // The table's second entry: Fight's name and offset.
    uint8_t* fight = code.data() + relabelled->labelTableOffset + 8;
    if (mode == 1)
        std::memset(fight + 4, 0, 4);
    if (mode == 2) {
        const uint32_t nowhere = Name("Nowhere").index();
        std::memcpy(fight, &nowhere, sizeof nowhere);
    }
}

// int Twice(int N) { Relabel(0); Go(N); GotoState('Idle'); [Relabel(Mode);] return Go(N); }, Go changing to
// Base at Fight with no event: the second change made again at once, or after a native that changed where
// the label leads, ends where the checked way ends.
TEST_F(VerifiedState, AQuietChangeMadeAgainFindsTheLabelWhereTheCodeNowPutsIt) {
    for (UState* state : {base, idle}) {
        state->functions.erase(Name("BeginState"));
        state->functions.erase(Name("EndState"));
    }
    vm::functionTablesChanged();
    FunctionBuilder(objectClass, "Relabel")
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(relabelNumber)
        .param(K::Int, "Mode")
        .build();
    registerNative(relabelNumber, relabel);
    relabelled = base;
    originalCode = base->code;
    const uint8_t* storage = base->code.data();
    UFunction* hop = go(gotoCall({nameArg("Base"), nameArg("Fight")}));
    struct Case {
        int32_t mode; // -1: no Relabel between the changes
        std::vector<std::string> notes;
    };
    const Case cases[] = {{-1, {"Base.Fight"}}, {0, {"Base.Fight"}}, {1, {"Base.Begin"}}, {2, {}}, {-1, {"Base.Fight"}}};
    for (const Case& c : cases) {
        UFunction* twice = function(thingClass, "Twice");
        Bytecode code;
        code.append(nativeCall(relabelNumber, {intArg(0)}))
            .append(functionCall(hop, {n(twice)}))
            .append(gotoCall({nameArg("Idle")}));
        if (c.mode >= 0)
            code.append(nativeCall(relabelNumber, {intArg(c.mode)}));
        twice->code = code.op(token::Return).append(functionCall(hop, {n(twice)})).bytes();
        const StateRun checked = both(twice, "Idle");
        EXPECT_EQ(checked.notes, c.notes) << "case " << (&c - cases);
        EXPECT_EQ(checked.state, Name("Base"));
        EXPECT_EQ(firstOp(hop)->run, verified::gotoStateCall);
    }
    EXPECT_EQ(base->code.data(), storage);
}

// A quiet change made again while the trace is on prints the native's trace line each time, as the checked
// way does.
TEST_F(VerifiedState, AQuietChangeMadeAgainIsTracedWhileTheTraceIsOn) {
    for (UState* state : {base, idle}) {
        state->functions.erase(Name("BeginState"));
        state->functions.erase(Name("EndState"));
    }
    vm::functionTablesChanged();
    UFunction* hop = go(gotoCall({nameArg("Base")}));
    UFunction* twice = function(thingClass, "Twice");
    twice->code = Bytecode()
                      .append(functionCall(hop, {n(twice)}))
                      .append(gotoCall({nameArg("Idle")}))
                      .op(token::Return)
                      .append(functionCall(hop, {n(twice)}))
                      .bytes();
    EXPECT_EQ(both(twice, "Idle").state, Name("Base"));
    const int8_t trace = vm::traceSwitch;
    vm::traceSwitch = 1;
    const StateRun traced = both(twice, "Idle");
    vm::traceSwitch = trace;
    size_t lines = 0;
    for (size_t at = traced.outcome.printed.find("GotoState"); at != std::string::npos;
         at = traced.outcome.printed.find("GotoState", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << traced.outcome.printed;
}

} // namespace
} // namespace hv::test
