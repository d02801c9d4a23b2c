// The conversation natives run from bytecode on objects of the game-data tree's RidAru classes, registered
// by runtime start-up.
#include "BuildPaths.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/PackageBytes.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/Frame.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/ConversationNatives.h"
#include "extension/LabelChoice.h"
#include "extension/UConEventRandomLabel.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/USound.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/startup/Runtime.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace hv {
namespace {

using test::Bytecode;

// A null object needs its own token, since objectConst is used just for real objects.
Bytecode objectArg(const UObject* object) {
    Bytecode code;
    if (object)
        code.objectConst(object);
    else
        code.op(token::NoObject);
    return code;
}

Bytecode intArg(int32_t value) {
    Bytecode code;
    code.intConst(value);
    return code;
}

// Starts the runtime on the game-data tree for each test and runs natives by number from bytecode.
// Objects are made from the script classes found there, and their properties are read and written
// by name.
class ConversationNatives : public ::testing::Test {
protected:
    void SetUp() override {
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
        // Built after start-up, because findClass needs Core.Object to be loaded. This one
        // function is reused for every call.
        runFunction = test::ClassBuilder("ConRunner", findClass("Core.Object")).function("Run").build();
    }

    UObject* make(const char* className) {
        UClass* cls = findClass(className);
        EXPECT_NE(cls, nullptr) << className;
        return newObject(cls, nullptr, Name(), 0);
    }
    template <class T> T& field(UObject* object, const char* name) {
        const UProperty* property = object->objectClass->findProperty(Name(name));
        EXPECT_NE(property, nullptr) << name;
        // The cast is unchecked, so T has to match how the property is stored: the tests use
        // uint32_t for bools, uint8_t for bytes and std::string for strings.
        return *reinterpret_cast<T*>(object->propertyBlock + property->offset);
    }

    // Runs a native call on the object, its result read as a T.
    template <class T> T call(UObject* on, uint16_t native, std::initializer_list<Bytecode> arguments = {}) {
        Bytecode code;
        code.native(native);
        for (const Bytecode& argument : arguments)
            code.append(argument);
        code.end();
        // Replaces the code of the previous call. The frame below points into this buffer, so it
        // must not change until stepFrame returns.
        runFunction->code = code.bytes();
        Frame frame;
        frame.object = on;
        frame.node = runFunction;
        frame.code = runFunction->code.data();
        // Starts at zero or empty, so a native that writes no result reads as 0, null or an empty
        // string.
        T result{};
        stepFrame(frame, on, &result);
        // -1 means that no token is left. A native that read too few of its arguments would leave
        // some behind and be caught here.
        EXPECT_EQ(frame.peekToken(), -1) << "the call was not read whole";
        return result;
    }

    UObject* actor(const std::string& bindName, const std::string& barkBindName = "") {
        UObject* made = make("Engine.Actor");
        field<std::string>(made, "BindName") = bindName;
        field<std::string>(made, "BarkBindName") = barkBindName;
        return made;
    }
    UObject* speech(const std::string& speaker, const std::string& speakingTo) {
        UObject* event = make("RidAru.ConEventSpeech");
        // The type byte is set by hand along with the class, and it differs between the kinds of
        // event: 0 here, 5 for a transfer.
        field<uint8_t>(event, "eventType") = 0;
        field<std::string>(event, "speakerName") = speaker;
        field<std::string>(event, "speakingToName") = speakingTo;
        return event;
    }
    UObject* transfer(const std::string& from, const std::string& to) {
        UObject* event = make("RidAru.ConEventTransferObject");
        field<uint8_t>(event, "eventType") = 5;
        field<std::string>(event, "fromName") = from;
        field<std::string>(event, "toName") = to;
        return event;
    }
    // Links the events through nextEvent in the order given and hangs the first on the
    // conversation; an empty list leaves eventList null.
    UObject* conversation(const std::vector<UObject*>& events) {
        UObject* con = make("RidAru.Conversation");
        field<UObject*>(con, "eventList") = events.empty() ? nullptr : events.front();
        // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an
        // empty list.
        for (size_t i = 0; i + 1 < events.size(); ++i)
            field<UObject*>(events[i], "nextEvent") = events[i + 1];
        return con;
    }

    // As a member it is constructed before SetUp runs, so it is in place when the runtime starts.
    test::FakeHome home;
    UFunction* runFunction = nullptr;
};

TEST_F(ConversationNatives, NewFlagReferencesAndCamerasAreTransient) {
    Bytecode flagName;
    flagName.nameConst(Name("MetGuard"));
    // Called without an object, so the native has to work from its arguments alone.
    UObject* flagRef = call<UObject*>(nullptr, 2050, {flagName, intArg(5)});
    ASSERT_NE(flagRef, nullptr);
    EXPECT_EQ(flagRef->objectClass, findClass("RidAru.ConFlagRef"));
    EXPECT_EQ(flagRef->outer, findOrCreatePackage(Name("Transient")));
    EXPECT_EQ(flagRef->objectFlags & 0x4000u, 0x4000u);
    EXPECT_EQ(field<Name>(flagRef, "FlagName"), Name("MetGuard"));
    // The 5 passed in is stored as 1: any bool property written from an integer has to end up as a
    // plain true.
    EXPECT_EQ(field<uint32_t>(flagRef, "Value"), 1u);
    UObject* camera = call<UObject*>(nullptr, 2051);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->objectClass, findClass("RidAru.ConCamera"));
}

TEST_F(ConversationNatives, BindingByNamesLetsTheLaterActorAndTheParameterWin) {
    World world;
    UObject* guard = actor("Guard");
    UObject* laterGuard = actor("GUARD");
    UObject* boss = actor("Boss");
    UObject* bossParameter = actor("boss");
    // The null slot and the speech event, which is no actor, have to be passed over. Guard and
    // GUARD count as the same name, which is what makes the later one win.
    world.actors = {nullptr, guard, laterGuard, boss, make("RidAru.ConEventSpeech")};
    UObject* first = speech("guard", "Boss");
    UObject* second = speech("Nobody", "");
    // Old bindings, put there to show that they are cleared: Nobody and the empty name match no
    // actor, so both fields have to end as null.
    field<UObject*>(second, "speaker") = guard;
    field<UObject*>(second, "speakingTo") = guard;
    UObject* con = conversation({first, second});
    // The first parameter may be null. The second has the same name as an actor in the world,
    // apart from case, and takes its place.
    call<uint32_t>(con, 2052, {objectArg(nullptr), objectArg(bossParameter)});
    EXPECT_EQ(field<UObject*>(first, "speaker"), laterGuard);
    EXPECT_EQ(field<UObject*>(first, "speakingTo"), bossParameter);
    EXPECT_EQ(field<UObject*>(second, "speaker"), nullptr);
    EXPECT_EQ(field<UObject*>(second, "speakingTo"), nullptr);
}

TEST_F(ConversationNatives, BindingToOneActorFollowsFirstPerson) {
    UObject* paul = actor("Paul", "PaulBark");
    // The events are made anew in each round, so a binding from the first round cannot pass for
    // one from the second.
    for (bool firstPerson : {false, true}) {
        UObject* talk = speech("paul", "Other");
        UObject* byBindName = transfer("PAUL", "");
        UObject* byBark = transfer("", "paulbark");
        UObject* con = conversation({talk, byBindName, byBark});
        field<uint32_t>(con, "bFirstPerson") = firstPerson ? 1 : 0;
        call<uint32_t>(con, 2053, {objectArg(paul)});
        EXPECT_EQ(field<UObject*>(talk, "speaker"), paul);
        EXPECT_EQ(field<UObject*>(talk, "speakingTo"), nullptr);
        // A transfer that names the actor by BindName is bound in first person alone, while the
        // one that uses the BarkBindName is bound in both rounds. Names match without regard to
        // case.
        EXPECT_EQ(field<UObject*>(byBindName, "fromActor"), firstPerson ? paul : nullptr);
        EXPECT_EQ(field<UObject*>(byBark, "toActor"), paul);
    }
}

TEST_F(ConversationNatives, UnbindingClearsTheActorFieldsAndACyclicChainEnds) {
    UObject* someone = actor("Someone");
    UObject* talk = speech("Someone", "Someone");
    UObject* give = transfer("Someone", "Someone");
    UObject* con = conversation({talk, give});
    // The chain comes back to its first event.
    field<UObject*>(give, "nextEvent") = talk;
    call<uint32_t>(con, 2052, {objectArg(nullptr), objectArg(someone)});
    // The last event in the chain has to be bound first, or the null checks at the end would pass
    // without anything having been cleared. Reaching this line also shows that binding stops on
    // the cyclic chain.
    ASSERT_EQ(field<UObject*>(give, "toActor"), someone);
    call<uint32_t>(con, 2053, {objectArg(someone)});
    // On a conversation 2054 reads no parameter.
    call<float>(con, 2054);
    for (const char* name : {"speaker", "speakingTo"})
        EXPECT_EQ(field<UObject*>(talk, name), nullptr) << name;
    for (const char* name : {"fromActor", "toActor"})
        EXPECT_EQ(field<UObject*>(give, name), nullptr) << name;
}

TEST_F(ConversationNatives, SpeechLengthOfASoundOnAnEvent) {
    UObject* sound = make("Engine.Sound");
    auto* stored = dynamic_cast<USound*>(sound);
    ASSERT_NE(stored, nullptr);
    stored->loaded = 1;
    // 160000 bytes that give 10 seconds mean 16000 bytes per second, a rate the native has to get
    // from the header bytes set below.
    stored->data.assign(160000, 0);
    stored->data[0] = 0xFF;
    stored->data[1] = 0xFB;
    stored->data[2] = 0x90;
    EXPECT_FLOAT_EQ(call<float>(speech("", ""), 2054, {objectArg(sound)}), 10.0f);
    EXPECT_FLOAT_EQ(call<float>(speech("", ""), 2054, {objectArg(nullptr)}), 0.0f);
    // This conversation has no events and no audio package name, so there is no sound to find: the
    // length is 0 and the sound null.
    EXPECT_FLOAT_EQ(call<float>(conversation({}), 2056, {intArg(0)}), 0.0f);
    EXPECT_EQ(call<UObject*>(conversation({}), 2055, {intArg(0)}), nullptr);
}

// A package holding the audio list ConAudioList_Mission01, whose one entry refers to the list itself so that
// the entry found can be told apart.
std::vector<uint8_t> audioPackage() {
    test::PackageLayout layout;
    const int32_t none = layout.name("None");
    const int32_t ridAru = layout.addImport("Core", "Package", 0, "RidAru");
    const int32_t listClass = layout.addImport("Core", "Class", ridAru, "ConAudioList");
    test::PackageBytes data;
    // None ends the property list. After it come the count of 1 and the reference 1, the package's
    // first export.
    data.compact(none).compact(1).compact(1);
    layout.addExport(listClass, "ConAudioList_Mission01", 0, data.bytes());
    return layout.build();
}

TEST_F(ConversationNatives, SpeechSoundsComeFromTheAudioPackageOfTheTextPackage) {
    test::TempDir dir;
    const auto file = dir.write("Audio.q", audioPackage());
    // The same file is set for two package names, so the lists loaded from them look alike and are
    // told apart by their outermost package.
    setPackageFile(Name("StoryAudioMission01"), file);
    setPackageFile(Name("TextAudioMission01"), file);
    for (const char* packageName : {"StoryText", "Text", "OtherText"}) {
        UObject* con =
            newObject(findClass("RidAru.Conversation"), findOrCreatePackage(Name(packageName)), Name(), 0);
        field<std::string>(con, "audioPackageName") = "Mission01";
        UObject* sound = call<UObject*>(con, 2055, {intArg(0)});
        // No package file was set for a name derived from OtherText, so the lookup ends with null
        // and not with an error.
        if (std::string(packageName) == "OtherText") {
            EXPECT_EQ(sound, nullptr);
            continue;
        }
        ASSERT_NE(sound, nullptr) << packageName;
        EXPECT_EQ(sound->name, Name("ConAudioList_Mission01"));
        // StoryText leads to StoryAudioMission01, while the bare name Text leads to
        // TextAudioMission01.
        EXPECT_EQ(sound->outermost()->name,
                  Name(std::string(packageName) == "Text" ? "TextAudioMission01" : "StoryAudioMission01"));
        // The list has a single entry, so 1 is just past its end and -1 lies before its start;
        // both give null.
        EXPECT_EQ(call<UObject*>(con, 2055, {intArg(1)}), nullptr);
        EXPECT_EQ(call<UObject*>(con, 2055, {intArg(-1)}), nullptr);
        // The entry is no sound: no length.
        EXPECT_EQ(call<float>(con, 2056, {intArg(0)}), 0.0f);
    }
}

TEST_F(ConversationNatives, AnAudioPackageThatFailsToReadGivesNoSpeechSound) {
    test::TempDir dir;
    // Sixteen equal bytes do not form a readable package, so the file is found but loading it
    // fails.
    setPackageFile(Name("StoryAudioMission01"), dir.write("Broken.q", std::vector<uint8_t>(16, 0x5A)));
    UObject* con = newObject(findClass("RidAru.Conversation"), findOrCreatePackage(Name("StoryText")), Name(), 0);
    field<std::string>(con, "audioPackageName") = "Mission01";
    test::StderrCapture capture;
    EXPECT_EQ(call<UObject*>(con, 2055, {intArg(0)}), nullptr);
    // The failure turns into a length of 0. This second attempt also has to warn again, which the
    // search past the first warning checks below.
    EXPECT_EQ(call<float>(con, 2056, {intArg(0)}), 0.0f);
    const std::string warnings = capture.text();
    const std::string warning = "script warning: cannot load the speech sound: ";
    const size_t first = warnings.find(warning);
    ASSERT_NE(first, std::string::npos) << warnings;
    EXPECT_NE(warnings.find(warning, first + 1), std::string::npos) << warnings;
}

TEST_F(ConversationNatives, LabelsByIndexAndByChoice) {
    UObject* made = make("RidAru.ConEventRandomLabel");
    auto* event = dynamic_cast<extension::UConEventRandomLabel*>(made);
    ASSERT_NE(event, nullptr);
    event->labels = {"A", "B", "C"};
    EXPECT_EQ(call<int32_t>(event, 2060), 3);
    EXPECT_EQ(call<std::string>(event, 2061, {intArg(1)}), "B");
    // An index outside 0 to 2 gives an empty string, on either side.
    EXPECT_EQ(call<std::string>(event, 2061, {intArg(-1)}), "");
    EXPECT_EQ(call<std::string>(event, 2061, {intArg(3)}), "");

    field<uint32_t>(event, "bCycleEvents") = 1;
    field<uint32_t>(event, "bCycleOnce") = 1;
    std::vector<std::string> picked;
    for (int i = 0; i < 5; ++i)
        picked.push_back(call<std::string>(event, 2062));
    // Three picks go through the labels in order; after that the last label is repeated, because
    // the cycle runs once.
    EXPECT_EQ(picked, (std::vector<std::string>{"A", "B", "C", "C", "C"}));
    EXPECT_EQ(field<uint32_t>(event, "bLabelsCycled"), 1u);
    // The index is back at 0 while C is still being answered, so bLabelsCycled is what tells a
    // finished cycle from a fresh one.
    EXPECT_EQ(field<int32_t>(event, "cycleIndex"), 0);

    // Without cycling: the shared generator's outputs from seed 12345, no property changed.
    field<uint32_t>(event, "bCycleEvents") = 0;
    // Set to a value other than 0, so that a reset or a step of the index would be seen at the
    // end.
    field<int32_t>(event, "cycleIndex") = 2;
    std::mt19937 expected(12345u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(call<std::string>(event, 2062), event->labels[expected() % 3]) << i;
    EXPECT_EQ(field<int32_t>(event, "cycleIndex"), 2);
}

} // namespace
} // namespace hv
