// States: probe events and switches, state changes with their events, labels and the state-code runner.

#include "RecordingNatives.h"
#include "ScriptTest.h"

#include "core/UState.h"
#include "support/StderrCapture.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/states/Probes.h"
#include "vm/states/States.h"

#include <utility>

namespace hv::test {
namespace {

using Notes = std::vector<std::string>;
using Labels = std::vector<std::pair<const char*, uint32_t>>;

// A set bit in a state's ignoreMask lets its probe event through and a clear bit turns it off, so
// this value ignores nothing.
constexpr uint64_t allProbes = ~uint64_t{0};
// The stateFlags bit that marks the state a change to the name Auto picks.
constexpr uint32_t autoState = 0x2;

// State code as the compiler lays it out: the statements, a stop, padding up to the label table's
// first entry at a multiple of 4, the entries and the None entry.
std::vector<uint8_t> withLabels(Bytecode statements, const Labels& labels, uint16_t* tableOffset) {
    statements.op(token::Stop);
    // The label table token takes one byte, so it is the offset after it that must be a multiple
    // of 4. Statements ending at 9 get two padding bytes, the token goes to 11 and the first entry
    // to 12. Padding comes after the statements, so label offsets taken from them stay right.
    while ((statements.here() + 1) % 4 != 0)
        statements.nothing();
    statements.op(token::LabelTable);
    *tableOffset = static_cast<uint16_t>(statements.here());
    for (const auto& [label, offset] : labels)
        statements.name(Name(label)).u32(offset);
    // The entry that ends the table: a zero name, which is None, and a zero offset.
    statements.u32(0).u32(0);
    return statements.bytes();
}

// Code that calls the state-change native with a state name alone. The label is left out, so the
// new state starts at its Begin label.
Bytecode gotoCode(const char* state) {
    return Bytecode().native(gotoStateNative).nameConst(Name(state)).end();
}

class States : public ScriptTest {
protected:
    // Builds Watcher and its subclass Sentry, whose states each serve one or more of the tests
    // below. The states are added before their class is built, and a parent state before its
    // child, because the child takes a pointer to it.
    States() {
        registerRecordingNatives();

        ClassBuilder watcher("Watcher", objectClass, package("Test"));
        watcherPatrol = addState(watcher, "Patrol", noteCode("Watcher.Patrol"), {{"Begin", 0}});
        watcherPatrol->stateFlags = autoState;
        watcherClass = watcher.build();

        ClassBuilder sentry("Sentry", watcherClass, package("Test"));
        // The sleep splits the code over two runs: the first notes Idle.Begin and stops at the
        // latent call, and a later one goes on behind it with Idle.Woke.
        idle = addState(
            sentry, "Idle",
            Bytecode().append(noteCode("Idle.Begin")).native(sleepNative).end().append(noteCode("Idle.Woke")),
            {{"Begin", 0}});
        addEvents(idle, noteCode("Idle.BeginState"), noteCode("Idle.EndState"));

        Bytecode alertCode = noteCode("Alert.Begin");
        alertCode.op(token::Stop);
        // Taken after the Stop and before the append, so it is the offset of the first byte of
        // Alert.Later. The Stop keeps a run from Begin from reaching that part.
        laterOffset = static_cast<uint32_t>(alertCode.here());
        alertCode.append(noteCode("Alert.Later"));
        alert = addState(sentry, "Alert", alertCode, {{"Begin", 0}, {"Later", laterOffset}});
        addEvents(alert, noteCode("Alert.BeginState"), noteCode("Alert.EndState"));

        trap = addState(sentry, "Trap", noteCode("Trap.Begin"), {{"Begin", 0}});
        // Leaving Trap asks for another state from inside its EndState, while the change that
        // caused the event is still under way.
        addEvents(trap, noteCode("Trap.BeginState"), noteCode("Trap.EndState").append(gotoCode("Alert")));

        bounce = addState(sentry, "Bounce", noteCode("Bounce.Begin"), {{"Begin", 0}});
        // Entering Bounce at once asks for Idle, so its own state code should not get to run.
        addEvents(bounce, noteCode("Bounce.BeginState").append(gotoCode("Idle")),
                  noteCode("Bounce.EndState"));

        // A chain: S0 to S4 each note their name and go to the next state, and S5 just notes its
        // name. That makes five state changes in a row, the number at which a run is cut off.
        for (int k = 0; k <= 5; ++k) {
            const std::string name = "S" + std::to_string(k);
            Bytecode code = noteCode(name);
            if (k < 5)
                code.append(gotoCode(("S" + std::to_string(k + 1)).c_str()));
            addState(sentry, name, code, {{"Begin", 0}});
        }

        Bytecode huntCode = noteCode("Hunt.Begin");
        huntCode.op(token::Stop);
        const uint32_t fire = static_cast<uint32_t>(huntCode.here());
        huntCode.append(noteCode("Hunt.Fire"));
        hunt = addState(sentry, "Hunt", huntCode, {{"Begin", 0}, {"Fire", fire}});
        // Stalk has no Fire label of its own; its code jumps to the one in its parent, Hunt.
        stalk = addState(sentry, "Stalk", Bytecode().op(token::GotoLabel).nameConst(Name("Fire")),
                         {{"Begin", 0}}, hunt);

        addState(sentry, "Broken", noteCode("Broken").op(0x35), {{"Begin", 0}});
        // Has the same name as the auto state of Watcher but does not carry the auto flag itself,
        // so the Auto test can tell finding the flag from choosing the state.
        sentryPatrol = addState(sentry, "Patrol", noteCode("Sentry.Patrol"), {{"Begin", 0}}, watcherPatrol);

        sentryClass = sentry.build();
        guard = instantiate(sentryClass, "Sentry0");
    }

    // Adds a state with its label table behind the statements. The mask starts with every bit set,
    // so a test that wants a probe ignored has to clear its bit.
    static UState* addState(ClassBuilder& owner, const std::string& name, const Bytecode& statements,
                            const Labels& labels, UState* parent = nullptr) {
        uint16_t table = 0;
        std::vector<uint8_t> code = withLabels(statements, labels, &table);
        return owner.state(name, parent)
            .code(std::move(code))
            .labelTableOffset(table)
            .ignoreMask(allProbes)
            .build();
    }

    // The two functions are built into the state and not into the class, so they belong to that
    // state's events alone.
    static void addEvents(UState* state, const Bytecode& beginState, const Bytecode& endState) {
        FunctionBuilder(state, "BeginState").code(beginState.bytes()).build();
        FunctionBuilder(state, "EndState").code(endState.bytes()).build();
    }

    // Needs an object that already has a state frame. A new object has none until something such
    // as a state change or ensureStateFrame makes it.
    StateFrame& frameOf(UObject* object) { return *object->stateFrame; }

    // Runs the object's state code once and returns what it noted.
    Notes runOnce(UObject* object) {
        // The notes are shared by all the recording code, so what an earlier state change noted is
        // dropped before the run.
        notes.clear();
        runStateCode(object);
        return notes;
    }

    // Changes the guard's state and returns the result with what the events noted.
    std::pair<bool, Notes> change(const char* state, const char* label = nullptr) {
        notes.clear();
        // Without a label the change gets the None name, which starts the state at Begin. The
        // events run inside this call, so the notes are complete when it returns.
        const bool entered = gotoState(guard, Name(state), label ? Name(label) : Name());
        return {entered, notes};
    }

    UClass* watcherClass = nullptr;
    UClass* sentryClass = nullptr;
    UState* watcherPatrol = nullptr;
    UState* sentryPatrol = nullptr;
    UState* idle = nullptr;
    UState* alert = nullptr;
    UState* trap = nullptr;
    UState* bounce = nullptr;
    UState* hunt = nullptr;
    UState* stalk = nullptr;
    // Offset of the label Later in Alert's code, counted from the code's first byte.
    uint32_t laterOffset = 0;
    // The Sentry that most tests act on. It begins in no state.
    UObject* guard = nullptr;
};

TEST_F(States, ProbeNamesAndTheirBits) {
    // Names are matched without regard to case, and ProbeN names fill bits that have no name of
    // their own. Bit 63 belongs to All, so Probe63 is no probe, and neither is Probe without a
    // number. Names that are no probes give -1.
    const std::pair<const char*, int32_t> cases[] = {
        {"Spawned", 0},
        {"Probe4", 4},
        {"Bump", 15},
        {"BeginState", 16},
        {"EndState", 17},
        {"PainTimer", 31},
        {"SpeechTimer", 32},
        {"Probe34", 34},
        {"tick", 36},
        {"TICK", 36},
        {"PlayerTick", 37},
        {"Probe39", 39},
        {"BotDesireability", 47},
        {"Probe48", 48},
        {"Probe62", 62},
        {"All", 63},
        {"Tock", -1},
        {"Probe63", -1},
        {"None", -1},
        {"Probe", -1},
    };
    for (const auto& [name, bit] : cases)
        EXPECT_EQ(probeIndex(Name(name)), bit) << name;
}

TEST_F(States, ProbeSwitchesOfAnObject) {
    UObject* fresh = instantiate(sentryClass, "Sentry1");
    // Hello is no probe, so there is no bit to switch and no state frame is made to hold one.
    disableProbe(*fresh, Name("Hello"));
    EXPECT_EQ(fresh->stateFrame, nullptr);
    EXPECT_TRUE(isProbeEnabled(*fresh, Name("Tick")));

    disableProbe(*guard, Name("Tick"));
    EXPECT_FALSE(isProbeEnabled(*guard, Name("Tick")));
    EXPECT_TRUE(isProbeEnabled(*guard, Name("Timer")));
    // A name that is no probe counts as enabled, whatever is switched off.
    EXPECT_TRUE(isProbeEnabled(*guard, Name("Hello")));
    enableProbe(*guard, Name("Tick"));
    EXPECT_TRUE(isProbeEnabled(*guard, Name("Tick")));

    // A state that ignores Tick; a state change clears what the object disabled.
    idle->ignoreMask = allProbes & ~(uint64_t{1} << 36);
    // Tick is bit 36, the one cleared in Idle's mask. A probe is on when both the state's mask and
    // the object's own switches allow it.
    gotoState(guard, Name("Idle"), Name());
    EXPECT_FALSE(isProbeEnabled(*guard, Name("Tick")));
    EXPECT_TRUE(isProbeEnabled(*guard, Name("Timer")));
    disableProbe(*guard, Name("Timer"));
    EXPECT_FALSE(isProbeEnabled(*guard, Name("Timer")));
    gotoState(guard, Name("Alert"), Name());
    EXPECT_TRUE(isProbeEnabled(*guard, Name("Timer")));
    EXPECT_TRUE(isProbeEnabled(*guard, Name("Tick")));
}

TEST_F(States, EnteringAndLeavingStatesSendsTheirEvents) {
    EXPECT_TRUE(guard->stateName().isNone());
    EXPECT_EQ(change("Idle"), std::make_pair(true, Notes{"Idle.BeginState"}));
    EXPECT_EQ(guard->stateName(), Name("Idle"));
    EXPECT_EQ(frameOf(guard).node, idle);
    EXPECT_EQ(frameOf(guard).code, idle->code.data());

    // The old state's EndState comes before the new state's BeginState, and the label decides
    // where the code starts.
    EXPECT_EQ(change("Alert", "Later"), std::make_pair(true, Notes{"Idle.EndState", "Alert.BeginState"}));
    EXPECT_EQ(frameOf(guard).code, alert->code.data() + laterOffset);

    // The state the object is in: no events, the code restarted, the latent action and switches cleared.
    frameOf(guard).latentAction = 5;
    disableProbe(*guard, Name("Tick"));
    EXPECT_EQ(change("Alert", "Begin"), std::make_pair(true, Notes{}));
    EXPECT_EQ(frameOf(guard).code, alert->code.data());
    EXPECT_EQ(frameOf(guard).latentAction, 0);
    EXPECT_EQ(frameOf(guard).disabledProbes, 0u);

    // Leaving with None.
    EXPECT_EQ(change(nullptr), std::make_pair(false, Notes{"Alert.EndState"}));
    EXPECT_TRUE(guard->stateName().isNone());
    // Without a state the frame stays, and its node falls back to the object's class.
    EXPECT_EQ(frameOf(guard).node, sentryClass);
    EXPECT_EQ(frameOf(guard).code, nullptr);

    // A state the class does not have leaves the current one.
    change("Idle");
    // The current state has already been sent EndState when the name turns out to be unknown, so
    // the object ends in no state and not back in Idle.
    EXPECT_EQ(change("Nowhere"), std::make_pair(false, Notes{"Idle.EndState"}));
    EXPECT_TRUE(guard->stateName().isNone());

    // A label the state lacks: the state is entered with no code to run.
    EXPECT_EQ(change("Idle", "Nowhere"), std::make_pair(true, Notes{"Idle.BeginState"}));
    EXPECT_EQ(frameOf(guard).code, nullptr);
}

TEST_F(States, AStateChangeInsideEndStateWins) {
    change("Trap");
    // The change to Idle sends Trap's EndState, which itself goes to Alert. That inner change does
    // not send EndState a second time, and the outer one then gives up and returns false, so Idle
    // gets no event.
    EXPECT_EQ(change("Idle"), std::make_pair(false, Notes{"Trap.EndState", "Alert.BeginState"}));
    EXPECT_EQ(guard->stateName(), Name("Alert"));
    EXPECT_EQ(frameOf(guard).code, alert->code.data());
    EXPECT_EQ(frameOf(guard).inEndState, 0);
}

TEST_F(States, AStateChangeInsideBeginStateWins) {
    change("Alert");
    // Bounce's BeginState goes to Idle, so Bounce is left and Idle entered before the outer change
    // returns. It returns false because the object is not in Bounce, and it must not point the
    // code at Bounce's label afterwards.
    EXPECT_EQ(change("Bounce"), std::make_pair(false, Notes{"Alert.EndState", "Bounce.BeginState",
                                                            "Bounce.EndState", "Idle.BeginState"}));
    EXPECT_EQ(guard->stateName(), Name("Idle"));
    EXPECT_EQ(frameOf(guard).code, idle->code.data());
}

TEST_F(States, TheAutoStateMayBeDeclaredInASuperClass) {
    // The flag is found on Watcher's Patrol, but the state is then taken by name from the object's
    // own class, which gives Sentry's Patrol.
    EXPECT_TRUE(gotoState(guard, Name("Auto"), Name()));
    EXPECT_EQ(frameOf(guard).state, sentryPatrol);
    EXPECT_EQ(runOnce(guard), Notes{"Sentry.Patrol"});

    // A class without an auto state: the object leaves its state.
    UObject* thingObject = thing;
    gotoState(thingObject, Name("Auto"), Name());
    EXPECT_TRUE(thingObject->stateName().isNone());
    EXPECT_EQ(frameOf(thingObject).node, thingClass);
}

TEST_F(States, LabelsAreFoundInSuperStates) {
    change("Stalk");
    EXPECT_EQ(runOnce(guard), Notes{"Hunt.Fire"});
    // The node is the state whose code is running, Hunt, while the object's state is still Stalk.
    EXPECT_EQ(frameOf(guard).node, hunt);
    EXPECT_EQ(guard->stateName(), Name("Stalk"));

    change("Stalk");
    const uint8_t* position = frameOf(guard).code;
    frameOf(guard).latentAction = 3;
    // A label that is not found leaves the position and the latent action as they were; a found
    // one moves the code and clears the latent action.
    EXPECT_FALSE(gotoLabel(*guard, Name("Nowhere")));
    EXPECT_EQ(frameOf(guard).code, position);
    EXPECT_EQ(frameOf(guard).latentAction, 3);
    EXPECT_TRUE(gotoLabel(*guard, Name("Fire")));
    EXPECT_EQ(frameOf(guard).latentAction, 0);
}

TEST_F(States, ALabelTableEndsAtTheEndOfTheCode) {
    // The table's last entry is cut short after its name and there is no None entry.
    Bytecode code;
    code.append(noteCode("Cut")).op(token::Stop).op(token::LabelTable);
    const uint16_t table = static_cast<uint16_t>(code.here());
    // Begin has a full entry of name and offset, but Lost has just its name. The search must check
    // that a whole entry fits before it reads the offset.
    code.name(Name("Begin")).u32(0).name(Name("Lost"));
    // The state is set directly, as a label search needs just the frame's state and no events
    // should run.
    guard->ensureStateFrame()->state =
        StateBuilder(sentryClass, "Cut").code(code.bytes()).labelTableOffset(table).build();
    EXPECT_FALSE(gotoLabel(*guard, Name("Lost")));
    EXPECT_TRUE(gotoLabel(*guard, Name("Begin")));

    // A table offset outside the code, and none at all.
    for (uint16_t offset : {static_cast<uint16_t>(code.here()), uint16_t{0xFFFF}}) {
        // The first offset is the code's size, one past its last byte, so no entry can start
        // there.
        frameOf(guard).state->labelTableOffset = offset;
        EXPECT_FALSE(gotoLabel(*guard, Name("Begin")));
    }
}

TEST_F(States, StateCodeWaitsOnLatentActions) {
    change("Idle");
    // The sleep sets the latent action to 1 and ends the run. While it is not 0, a run does
    // nothing; the test clears it by hand, as a finished wait would, and the next run goes on
    // after the sleep until the Stop.
    EXPECT_EQ(runOnce(guard), Notes{"Idle.Begin"});
    EXPECT_EQ(frameOf(guard).latentAction, 1);
    EXPECT_EQ(runOnce(guard), Notes{});
    frameOf(guard).latentAction = 0;
    EXPECT_EQ(runOnce(guard), Notes{"Idle.Woke"});
    EXPECT_EQ(frameOf(guard).code, nullptr);
    EXPECT_EQ(frameOf(guard).running, 0);
    EXPECT_EQ(vmGlobals().currentFrame, nullptr);
}

TEST_F(States, StateCodeThatRunsOffItsEndEnds) {
    guard->ensureStateFrame()->state =
        StateBuilder(sentryClass, "Plain").code(noteCode("Plain").bytes()).build();
    // This state has no label table, so the frame is put at the start of the code by hand.
    // Reaching the end without a Stop must end the code quietly, with no code left and no error
    // line.
    frameOf(guard).node = frameOf(guard).state;
    frameOf(guard).code = frameOf(guard).state->code.data();
    StderrCapture err;
    EXPECT_EQ(runOnce(guard), Notes{"Plain"});
    EXPECT_EQ(frameOf(guard).code, nullptr);
    EXPECT_EQ(err.text(), "");
}

TEST_F(States, TheFifthStateChangeEndsARun) {
    change("S0");
    // S0 goes to S1 as the first change and S4 to S5 as the fifth. The fifth takes effect, so the
    // object is in S5 with its code ready, but the code waits for the next run.
    EXPECT_EQ(runOnce(guard), (Notes{"S0", "S1", "S2", "S3", "S4"}));
    EXPECT_EQ(guard->stateName(), Name("S5"));
    EXPECT_NE(frameOf(guard).code, nullptr);
    EXPECT_EQ(runOnce(guard), Notes{"S5"});
}

TEST_F(States, AFaultStopsTheStateCodeWithOneLine) {
    change("Broken");
    StderrCapture err;
    EXPECT_EQ(runOnce(guard), Notes{"Broken"});
    // The byte 0x35 is 53 in decimal. The fault clears the code, so the last run below finds
    // nothing to do and does not report it again.
    EXPECT_EQ(err.text(),
              "script error in state code of Sentry0: unknown bytecode token 53 in Test.Sentry.Broken\n");
    EXPECT_EQ(frameOf(guard).code, nullptr);
    EXPECT_EQ(frameOf(guard).running, 0);
    EXPECT_EQ(vmGlobals().currentFrame, nullptr);
    EXPECT_EQ(runOnce(guard), Notes{});
}

// Natives of the following test: one runs the object's state code again from inside it, one deletes it.
void runAgain(UObject* object, Frame& frame, void*) {
    // Reads the end of the argument list first, so the outer code's position is past this call
    // before the nested run is tried.
    frame.endParameters();
    const size_t before = notes.size();
    runStateCode(object);
    // The count is taken before this note is added, so it covers just what the nested run noted.
    notes.push_back("nested run noted " + std::to_string(notes.size() - before));
}

void deleteObject(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    // Marks the object as deleted but leaves its memory in place, so the test can still look at
    // its frame.
    object->pendingKill = 1;
}

TEST_F(States, StateCodeIsNotEnteredTwiceNorRunOnADeletedObject) {
    registerNative(620, runAgain);
    registerNative(621, deleteObject);
    Bytecode code;
    code.native(620).end().append(noteCode("after")).native(621).end().append(noteCode("deleted"));
    guard->ensureStateFrame()->state = StateBuilder(sentryClass, "Nested").code(code.bytes()).build();
    frameOf(guard).node = frameOf(guard).state;
    frameOf(guard).code = frameOf(guard).state->code.data();
    // The nested call notes nothing because the frame is already running. The run then breaks off
    // after the deletion, before the last note, and keeps its position instead of clearing it.
    EXPECT_EQ(runOnce(guard), (Notes{"nested run noted 0", "after"}));
    EXPECT_NE(frameOf(guard).code, nullptr);

    // Even with the code back at its start, a deleted object's state code is not begun.
    frameOf(guard).code = frameOf(guard).state->code.data();
    EXPECT_EQ(runOnce(guard), Notes{});
}

TEST_F(States, RestoringAStoredStateFrame) {
    // The arguments are the state, the node and the code offset within the node. Without a state
    // there is no frame, even if a node is given.
    guard->restoreStateFrame(nullptr, idle, 0);
    EXPECT_EQ(guard->stateFrame, nullptr);

    guard->restoreStateFrame(alert, alert, static_cast<int32_t>(laterOffset));
    EXPECT_EQ(frameOf(guard).state, alert);
    EXPECT_EQ(frameOf(guard).object, guard);
    EXPECT_EQ(frameOf(guard).code, alert->code.data() + laterOffset);
    EXPECT_EQ(runOnce(guard), Notes{"Alert.Later"});

    // Valid offsets run from 0 to the code's size less one; -1 and the size itself give a frame
    // with no code.
    for (int32_t offset : {-1, static_cast<int32_t>(alert->code.size())}) {
        guard->restoreStateFrame(alert, alert, offset);
        EXPECT_EQ(frameOf(guard).code, nullptr) << offset;
    }
    // A class in place of a state means that the object was in no state, so the state is null and
    // the node is the class.
    guard->restoreStateFrame(sentryClass, nullptr, 0);
    EXPECT_EQ(frameOf(guard).state, nullptr);
    EXPECT_EQ(frameOf(guard).node, sentryClass);
    EXPECT_EQ(frameOf(guard).code, nullptr);
}

} // namespace
} // namespace hv::test
