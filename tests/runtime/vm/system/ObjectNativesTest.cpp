/*
 * Runs object-level script natives as small pieces of bytecode and checks what they return, what
 * they leave in the object and what they print. The plain fixture works on its own thing, while
 * StateNatives swaps in an actor whose states record their events and labels. A call is built by
 * number with nativeCall or by name with functionCall; eval then hands back the result and exec
 * runs it for its effect. Tests that need another object as self wrap the call in a context, and
 * the configuration tests write their files and load the store before calling anything.
 */
#include "NativeTest.h"

#include "core/ConfigStore.h"
#include "core/ObjectConfig.h"
#include "core/ReferenceLookup.h"
#include "core/UEnum.h"
#include "core/UState.h"
#include "package/PropertyBlock.h"
#include "runtime/vm/RecordingNatives.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"
#include "vm/states/Probes.h"
#include "vm/states/States.h"

#include <string>
#include <vector>

namespace hv::test {
namespace {

using ObjectNatives = NativeTest;

// A class "Actor" with the states Base and Idle (extending Base), each with BeginState and EndState
// events that note themselves, and state code that notes the label it starts at; the frame's object is
// an actor.
class StateNatives : public NativeTest {
protected:
    // Base is added before Idle because Idle names it as its parent, and both must be in the
    // builder before build makes the class. At the end thing and frame.object are both turned to
    // the actor, so the fixture and the running bytecode mean the same object.
    StateNatives() {
        registerRecordingNatives();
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
        // Begin: note, stop. Fight: note, stop. Then the label table.
        Bytecode code;
        // Begin starts at offset 0, which is why its table entry can be a constant. The stop keeps
        // a run of Begin from going on into Fight.
        code.append(noteCode(text + ".Begin")).op(token::Stop);
        // Read before Fight's first token is appended, so it is the offset that the Fight entry
        // has to hold.
        const auto fight = static_cast<uint32_t>(code.here());
        code.append(noteCode(text + ".Fight")).op(token::Stop).op(token::LabelTable);
        // Taken after the LabelTable token, so the offset points at the first entry and not at the
        // token.
        const auto table = static_cast<uint16_t>(code.here());
        // An entry is a name followed by a 32-bit code offset, and the entry with the empty name
        // marks the end of the table.
        code.name(Name("Begin")).u32(0).name(Name("Fight")).u32(fight).name(Name()).u32(0);
        // With the whole mask set, the state itself holds back no probe, so the probe test depends
        // on the object's disabledProbes alone.
        state.code(code.bytes()).labelTableOffset(table).ignoreMask(~uint64_t{0});
        return state.build();
    }

    UState* base = nullptr;
    UState* idle = nullptr;
    UClass* actorClass = nullptr;
    UObject* actor = nullptr;
};

// Native 284 names the current state, and 281 tells whether the object is in the named state or in
// one that extends it. Being in no state does not count as being in a state called None, and the
// class's own name is not a state either.
TEST_F(StateNatives, StateQueriesFollowTheStateChain) {
    EXPECT_EQ(eval<Name>(nativeCall(284)), Name());
    EXPECT_EQ(eval<int32_t>(nativeCall(281, {nameArg("None")})), 0);
    actor->ensureStateFrame();
    EXPECT_EQ(eval<int32_t>(nativeCall(281, {nameArg("Actor")})), 0);
    gotoState(actor, Name("Idle"), Name());
    EXPECT_EQ(eval<Name>(nativeCall(284)), Name("Idle"));
    EXPECT_EQ(eval<int32_t>(nativeCall(281, {nameArg("idle")})), 1);
    // The search climbs from Idle to its parent, so Base matches as well.
    EXPECT_EQ(eval<int32_t>(nativeCall(281, {nameArg("Base")})), 1);
    EXPECT_EQ(eval<int32_t>(nativeCall(281, {nameArg("Actor")})), 0);
    EXPECT_EQ(eval<int32_t>(nativeCall(281, {nameArg("Elsewhere")})), 0);
    gotoState(actor, Name("Base"), Name());
    // The climb goes one way: from Base, the child Idle is not reached.
    EXPECT_EQ(eval<int32_t>(nativeCall(281, {nameArg("Idle")})), 0);
}

// Native 113 takes an optional state and an optional label. With the current state, or with no
// argument, it moves the code position and sends no events. Another state brings EndState for the
// old one and BeginState for the new one, and None leaves the actor with no state code to run. A
// label left out means Begin.
TEST_F(StateNatives, GotoStateJumpsInTheCurrentStateOrChangesState) {
    struct Case {
        const char* startIn; // null: no state
        Bytecode code;
        std::vector<std::string> notes; // the events sent, then what the state code notes when run
    };
    // The last three cases start outside a state: a bare jump has nowhere to go and None has
    // nothing to end, so neither leaves a note, while Idle is entered without an EndState before
    // it.
    const Case cases[] = {
        {"Idle", nativeCall(113), {"Idle.Begin"}},
        {"Idle", nativeCall(113, {nameArg("Idle")}), {"Idle.Begin"}},
        {"Idle", nativeCall(113, {nameArg("Idle"), nameArg("Fight")}), {"Idle.Fight"}},
        {"Idle", nativeCall(113, {nameArg("Base")}), {"EndState Idle", "BeginState Base", "Base.Begin"}},
        {"Idle",
         nativeCall(113, {nameArg("Base"), nameArg("Fight")}),
         {"EndState Idle", "BeginState Base", "Base.Fight"}},
        {"Idle", nativeCall(113, {nameArg("None")}), {"EndState Idle"}},
        {nullptr, nativeCall(113), {}},
        {nullptr, nativeCall(113, {nameArg("None")}), {}},
        {nullptr, nativeCall(113, {nameArg("Idle")}), {"BeginState Idle", "Idle.Begin"}},
    };
    for (const Case& c : cases) {
        // Without this, the state left by the previous case could add an EndState to the notes of
        // this one.
        actor->stateFrame.reset();
        if (c.startIn)
            gotoState(actor, Name(c.startIn), Name());
        // Entering the start state has noted a BeginState of its own, which the expected notes do
        // not include.
        notes.clear();
        exec(c.code);
        // The native settles where the state code goes on; the label's note appears when that code
        // is run here.
        runStateCode(actor);
        EXPECT_EQ(notes, c.notes) << "case " << (&c - cases);
    }
}

// Native 118 sets the probe's bit and 117 clears it. A name that is not a probe must leave the
// mask at 0 in both directions.
TEST_F(StateNatives, EnableProbeClearsAndDisableProbeSetsTheDisabledBit) {
    // The one is 64 bits wide so that it can be shifted into the upper half of the mask too.
    const uint64_t tick = uint64_t{1} << probeIndex(Name("Tick"));
    gotoState(actor, Name("Idle"), Name());
    exec(nativeCall(118, {nameArg("Tick")}));
    EXPECT_EQ(actor->stateFrame->disabledProbes, tick);
    EXPECT_FALSE(isProbeEnabled(*actor, Name("Tick")));
    exec(nativeCall(117, {nameArg("Tick")}));
    EXPECT_EQ(actor->stateFrame->disabledProbes, 0u);
    EXPECT_TRUE(isProbeEnabled(*actor, Name("Tick")));
    exec(nativeCall(118, {nameArg("NotAProbe")}));
    exec(nativeCall(117, {nameArg("NotAProbe")}));
    EXPECT_EQ(actor->stateFrame->disabledProbes, 0u);
}

// Native 303 asks by name whether the object's class is, or derives from, a given class, and 258
// asks the same of two class values. The order matters for 258: thingClass against objectClass
// gives 1, the reverse gives 0.
TEST_F(ObjectNatives, ClassTests) {
    UClass* stranger = ClassBuilder("Stranger", objectClass).build();
    // A null inside an object constant, which the cases use beside the separate none token.
    const UObject* none = nullptr;
    struct Case {
        Bytecode code;
        int32_t expected;
    };
    // A null on either side of 258 gives 0, and so does self, because an instance is not itself a
    // class.
    const Case cases[] = {
        {nativeCall(303, {nameArg("Thing")}), 1},
        {nativeCall(303, {nameArg("object")}), 1},
        {nativeCall(303, {nameArg("Stranger")}), 0},
        {nativeCall(258, {Bytecode().objectConst(thingClass), Bytecode().objectConst(thingClass)}), 1},
        {nativeCall(258, {Bytecode().objectConst(thingClass), Bytecode().objectConst(objectClass)}), 1},
        {nativeCall(258, {Bytecode().objectConst(objectClass), Bytecode().objectConst(thingClass)}), 0},
        {nativeCall(258, {Bytecode().objectConst(stranger), Bytecode().objectConst(thingClass)}), 0},
        {nativeCall(258, {Bytecode().objectConst(thingClass), Bytecode().objectConst(none)}), 0},
        {nativeCall(258, {Bytecode().none(), Bytecode().objectConst(objectClass)}), 0},
        {nativeCall(258, {Bytecode().self(), Bytecode().objectConst(objectClass)}), 0},
        {nativeCall(751, {Bytecode().self()}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval<int32_t>(c.code), c.expected) << "case " << (&c - cases);
}

// Valid indexes run from 0 to the count less one, here 0 to 2, so 3 and -1 give the empty name. An
// object that is not an enum, or no object, gives the empty name as well.
TEST_F(ObjectNatives, EnumeratorNames) {
    auto* colour = makeObject<UEnum>("EColour", thingClass);
    colour->names = {Name("Red"), Name("Green"), Name("Blue")};
    UFunction* getEnum = declareNamed(objectClass, "GetEnum", PropertyKind::Name);
    EXPECT_EQ(eval<Name>(functionCall(getEnum, {Bytecode().objectConst(colour), intArg(0)})), Name("Red"));
    EXPECT_EQ(eval<Name>(functionCall(getEnum, {Bytecode().objectConst(colour), intArg(2)})), Name("Blue"));
    EXPECT_EQ(eval<Name>(functionCall(getEnum, {Bytecode().objectConst(colour), intArg(3)})), Name());
    EXPECT_EQ(eval<Name>(functionCall(getEnum, {Bytecode().objectConst(colour), intArg(-1)})), Name());
    EXPECT_EQ(eval<Name>(functionCall(getEnum, {Bytecode().self(), intArg(0)})), Name());
    EXPECT_EQ(eval<Name>(functionCall(getEnum, {Bytecode().none(), intArg(0)})), Name());
}

// Properties are found without regard to case, so flag reads Flag. A name the class does not have
// reads as an empty text.
TEST_F(ObjectNatives, PropertyValuesAsText) {
    UFunction* get = declareNamed(objectClass, "GetPropertyText", PropertyKind::Str);
    UFunction* set = declareNamed(objectClass, "SetPropertyText");
    value<int32_t>("Count") = 7;
    EXPECT_EQ(eval<std::string>(functionCall(get, {stringArg("Count")})), "7");
    EXPECT_EQ(eval<std::string>(functionCall(get, {stringArg("flag")})), "False");
    value<uint32_t>("Flag") = 1;
    EXPECT_EQ(eval<std::string>(functionCall(get, {stringArg("Flag")})), "True");
    EXPECT_EQ(eval<std::string>(functionCall(get, {stringArg("NoSuchProperty")})), "");
    // Two elements get different values to show that an array asked for by its bare name yields
    // element 0.
    value<int32_t>("Numbers", 0) = 11;
    value<int32_t>("Numbers", 1) = 12;
    EXPECT_EQ(eval<std::string>(functionCall(get, {stringArg("Numbers")})), "11");

    exec(functionCall(set, {stringArg("Count"), stringArg("42")}));
    EXPECT_EQ(value<int32_t>("Count"), 42);
    EXPECT_EQ(eval<std::string>(functionCall(get, {stringArg("Count")})), "42");
    // Quotes inside the text are characters of the string, not delimiters.
    exec(functionCall(set, {stringArg("Label"), stringArg("a \"quoted\" text")}));
    EXPECT_EQ(value<std::string>("Label"), "a \"quoted\" text");
    // There is no value to compare here: the call just has to get through an unknown property
    // name.
    exec(functionCall(set, {stringArg("NoSuchProperty"), stringArg("1")}));
}

// Finds objects by name among every object, whatever class the caller asks for: the text form itself
// must keep an object out of a slot typed for an unrelated class.
UObject* anyObjectNamed(std::string_view path, UClass*) {
    for (UObject* object : allObjects()) {
        // Null entries are passed over before the name is read, and the first object with the name
        // wins.
        if (object && object->name == Name(path))
            return object;
    }
    return nullptr;
}

// The lookup installed here hands over Stranger0 just as readily as Thing1, so the null expected
// for Stranger0 has to come from a check of its class against the slot's.
TEST_F(ObjectNatives, SetPropertyTextKeepsObjectsOfUnrelatedClassesOutOfTypedSlots) {
    setReferenceLookup({nullptr, anyObjectNamed});
    UClass* strangerClass = ClassBuilder("Stranger", objectClass).build();
    makeObject<UObject>("Stranger0", package("Test"), strangerClass);
    UObject* friendObject = makeObject<UObject>("Thing1", package("Test"), thingClass);
    UClass* pairClass = ClassBuilder("Pair", thingClass).objectProperty("Buddy", thingClass).build();
    UObject* pair = makeObject<UObject>("Pair0", package("Test"), pairClass);
    pair->allocatePropertyBlock(pairClass->size);
    pairClass->initStruct(pair->propertyBlock);
    UFunction* set = declareNamed(objectClass, "SetPropertyText");

    // The context makes pair the object that the native works on, although the frame's object is
    // another one. The slot is then read directly from pair.
    const auto setBuddy = [&](std::string_view text) {
        exec(Bytecode().context(Bytecode().objectConst(pair),
                                functionCall(set, {stringArg("Buddy"), stringArg(text)})));
        return valueOf<UObject*>(pair, "Buddy");
    };
    EXPECT_EQ(setBuddy("Thing1"), friendObject);
    // The slot held Thing1 a moment ago, so null means that a rejected reference clears the slot
    // instead of leaving the old value.
    EXPECT_EQ(setBuddy("Stranger0"), nullptr);
    // Filling the slot again makes the null after None a real change.
    EXPECT_EQ(setBuddy("Thing1"), friendObject);
    EXPECT_EQ(setBuddy("None"), nullptr);
}

// The arguments are the object's name, the class it must have and an optional flag that allows
// failure. None as the class still finds the object, and a base class accepts an instance of a
// derived one.
TEST_F(ObjectNatives, DynamicLoadObjectWarnsUnlessItMayFail) {
    UFunction* load = declareNamed(objectClass, "DynamicLoadObject", PropertyKind::Object);
    StderrCapture capture;
    EXPECT_EQ(eval<UObject*>(functionCall(load, {stringArg("Thing0"), Bytecode().objectConst(thingClass)})),
              thing);
    EXPECT_EQ(eval<UObject*>(functionCall(load, {stringArg("Thing0"), Bytecode().none()})), thing);
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(eval<UObject*>(functionCall(load, {stringArg("Thing0"), Bytecode().objectConst(objectClass)})),
              thing);
    EXPECT_EQ(eval<UObject*>(functionCall(load, {stringArg("Nowhere0"), Bytecode().none()})), nullptr);
    EXPECT_EQ(capture.text(),
              "script warning: DynamicLoadObject failed: Nowhere0 (Thing0 in Test.Thing.Run)\n");
    EXPECT_EQ(eval<UObject*>(functionCall(load, {stringArg("Nowhere0"), Bytecode().none(), boolArg(true)})),
              nullptr);
    EXPECT_EQ(eval<UObject*>(functionCall(load, {stringArg("Thing0"), Bytecode().objectConst(objectClass)})),
              thing);
    // The capture keeps what was printed since it began, so the same single line shows that
    // neither the allowed failure nor the good load added to it.
    EXPECT_EQ(capture.text(),
              "script warning: DynamicLoadObject failed: Nowhere0 (Thing0 in Test.Thing.Run)\n");
}

// Lays out a game folder in a temporary home and loads it. Key stands in both ini files with
// different values, so a test can tell which file wins.
struct ConfigFiles {
    FakeHome home;
    // Must stay below home, which its initialiser uses: members are initialised in the order of
    // their declaration.
    std::filesystem::path systemDir = home.dir().mkdir("game/System");

    ConfigFiles() {
        home.dir().write("game/System/Default.ini", "[Sec]\nKey=FromSystem\n");
        home.dir().write("game/System/DefUser.ini", "[Sec]\nKey=FromUser\nOnlyUser=U\n");
        home.dir().write("game/System/Test.int", "[Greet]\nHello=\"Hi there\"\n");
        // The files have to be on disk before the store reads the folder.
        ConfigStore::load(systemDir);
    }
};

// Sections and keys match without regard to case. Default.ini wins for Key, OnlyUser is found in
// DefUser.ini, and a key in neither gives an empty text. Localize takes section, key and package,
// and the package picks Test.int.
TEST_F(ObjectNatives, ConfigurationValuesAndLocalisedTexts) {
    ConfigFiles files;
    UFunction* getConfig = declareNamed(objectClass, "GetConfig", PropertyKind::Str);
    UFunction* localize = declareNamed(objectClass, "Localize", PropertyKind::Str);
    EXPECT_EQ(eval<std::string>(functionCall(getConfig, {stringArg("sec"), stringArg("KEY")})), "FromSystem");
    EXPECT_EQ(eval<std::string>(functionCall(getConfig, {stringArg("Sec"), stringArg("OnlyUser")})), "U");
    EXPECT_EQ(eval<std::string>(functionCall(getConfig, {stringArg("Sec"), stringArg("Missing")})), "");
    EXPECT_EQ(eval<std::string>(
                  functionCall(localize, {stringArg("Greet"), stringArg("Hello"), stringArg("Test")})),
              "Hi there");
    // A missing text gives a placeholder made of the int extension, the package, the section and
    // the key, so the result names the gap.
    EXPECT_EQ(
        eval<std::string>(functionCall(localize, {stringArg("Greet"), stringArg("Nope"), stringArg("Test")})),
        "<?int?Test.Greet.Nope?>");
}

// Before each save the instance and the class defaults hold different Speeds, so the number found
// in the file tells which of them was written.
TEST_F(ObjectNatives, SavingAndResettingConfiguration) {
    ConfigFiles files;
    ClassBuilder builder("Settings", objectClass, package("Test"));
    builder.configName("Mine").classFlags(classFlagConfig).intProperty("Speed").flags(PropertyFlags::Config);
    UClass* settingsClass = builder.build();
    UObject* defaults = settingsClass->defaultObject.get();
    UObject* settings = makeObject<UObject>("Settings0", package("Test"), settingsClass);
    settings->allocatePropertyBlock(settingsClass->size);
    settingsClass->initStruct(settings->propertyBlock);
    UFunction* staticSave = declareNamed(objectClass, "StaticSaveConfig");
    UFunction* reset = declareNamed(objectClass, "ResetConfig");
    const auto on = [&](const Bytecode& call) {
        return Bytecode().context(Bytecode().objectConst(settings), call);
    };
    const std::filesystem::path saved = files.home.dataHome() / "halvan" / "Mine.ini";

    valueOf<int32_t>(settings, "Speed") = 5;
    valueOf<int32_t>(defaults, "Speed") = 9;
    // Writes the instance's 5, and the reload that follows replaces the default 9 with it.
    exec(on(nativeCall(536)));
    EXPECT_NE(readFile(saved).find("Speed=5"), std::string::npos) << readFile(saved);
    EXPECT_EQ(valueOf<int32_t>(defaults, "Speed"), 5) << "saving reloads the class's defaults";

    // The reload has made both values 5, so the defaults go back to 9 before the static save,
    // which writes them and not the instance.
    valueOf<int32_t>(defaults, "Speed") = 9;
    exec(on(functionCall(staticSave)));
    EXPECT_NE(readFile(saved).find("Speed=9"), std::string::npos) << readFile(saved);

    // The value 1 is never saved, so getting 9 back shows that the reset returns to the last saved
    // value. The live instance keeps its 5.
    valueOf<int32_t>(defaults, "Speed") = 1;
    exec(on(functionCall(reset)));
    EXPECT_EQ(valueOf<int32_t>(defaults, "Speed"), 9);
    EXPECT_EQ(valueOf<int32_t>(settings, "Speed"), 5);
}

// The time between the two calls differs from run to run, so the check is a range, from 0 to just
// below five seconds in microseconds.
TEST_F(ObjectNatives, MicrosecondTimer) {
    value<int32_t>("Count") = 12345;
    exec(nativeCall(1005, {var("Count")}));
    exec(nativeCall(1006, {var("Count")}));
    EXPECT_GE(value<int32_t>("Count"), 0);
    EXPECT_LT(value<int32_t>("Count"), 5000000);
    // Native 1007 turns microseconds into seconds and keeps the sign. Both expected values are
    // exact in a float, so plain equality will do.
    EXPECT_EQ(eval<float>(nativeCall(1007, {intArg(1500000)})), 1.5f);
    EXPECT_EQ(eval<float>(nativeCall(1007, {intArg(-250000)})), -0.25f);
}

// The arguments must be read even where a native does nothing with them, both for their side
// effects and because the code that follows starts where they end.
TEST_F(ObjectNatives, NativesWithoutEffectStillEvaluateTheirArguments) {
    declareNative(163, PropertyKind::Int);
    UClass* commandletClass = ClassBuilder("Commandlet", objectClass).build();
    UFunction* main = declareNamed(commandletClass, "Main", PropertyKind::Int);
    const Bytecode bump = nativeCall(163, {var("Count")});
    value<int32_t>("Count") = 0;
    exec(nativeCall(4000, {stringArg("a"), stringArg("b"), bump}));
    exec(nativeCall(4000, {stringArg("a"), stringArg("b"), nameArg("Tag")}));
    exec(nativeCall(4001, {stringArg("a")}));
    exec(nativeCall(4002, {stringArg("a"), stringArg("b")}));
    EXPECT_EQ(eval<std::string>(nativeCall(4003, {stringArg("a")})), "");
    EXPECT_EQ(eval<int32_t>(functionCall(main, {stringArg("args")})), 0);
    EXPECT_EQ(eval<int32_t>(nativeCall(751, {Bytecode().objectConst(main)})), 0);
    // The increment was an argument of one call, so 1 means that it was evaluated once, neither
    // skipped nor repeated.
    EXPECT_EQ(value<int32_t>("Count"), 1);
}

} // namespace
} // namespace hv::test
