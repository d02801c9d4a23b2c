/*
 * Checks the helpers that work on conversation objects by name and by property. The name half
 * covers sorting by trailing number, package names derived in both directions, and lookup inside
 * an outer object. The property half builds script classes, then sets values through one helper
 * and reads them back through another or straight from the object's memory, which shows that both
 * agree on where a value lives.
 */
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"
#include "core/UObject.h"
#include "package/ObjectLookup.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace hv::compiler {
namespace {

TEST(ConObjectNames, NaturalKeysAreTheTrailingDigits) {
    struct Case {
        const char* name;
        uint64_t key;
    };
    // Only digits at the very end count, so A1B gives 0. A name without digits also gives 0 and
    // therefore ties with one that ends in 00.
    const Case cases[] = {{"Conversation12", 12},
                          {"ConEventSpeech007", 7},
                          {"00", 0},
                          {"42", 42},
                          {"ConItem", 0},
                          {"A1B", 0},
                          {"", 0},
                          {"X99999999999999999999999", UINT64_MAX}}; // saturates rather than wrapping
    for (const Case& c : cases)
        EXPECT_EQ(naturalNameKey(c.name), c.key) << c.name;
}

TEST(ConObjectNames, NaturalOrderSortsGeneratedNamesByCounterStably) {
    UObject* package = hv::test::package("Pkg");
    std::vector<UObject*> objects;
    for (const char* name : {"Conversation10", "Conversation9", "Other", "Conversation2", "Last"})
        objects.push_back(hv::test::makeObject(name, package));
    // Other and Last both have key 0, so only a stable sort keeps them in the order they were
    // made. Comparing by number puts Conversation9 before Conversation10, which a plain text
    // comparison would not.
    std::stable_sort(objects.begin(), objects.end(), naturalNameLess);
    std::vector<std::string> names;
    for (UObject* object : objects)
        names.push_back(object->name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"Other", "Last", "Conversation2", "Conversation9", "Conversation10"}));
}

TEST(ConObjectNames, PackagePrefixShortensOnlyTheConversationsPackage) {
    EXPECT_EQ(conPackagePrefix(hv::test::package("HalvanConversations")), "HalvanCon");
    // The result has its own fixed spelling. Cutting the input short would give halvanCON here.
    EXPECT_EQ(conPackagePrefix(hv::test::package("halvanCONVERSATIONS")), "HalvanCon");
    EXPECT_EQ(conPackagePrefix(hv::test::package("Intro")), "Intro");
    EXPECT_EQ(conPackagePrefix(hv::test::package("HalvanConversations2")), "HalvanConversations2");
}

TEST(ConObjectNames, AudioPackageNameGivesBackTheConversationsPackage) {
    struct Case {
        const char* audioPackage;
        const char* audioName;
        const char* expected;
    };
    // The name has to end in Audio plus the given audio name, and what stands before that is the
    // answer: IntroAudioM1 with M1 leaves Intro. An empty audio name is allowed, so XAudio leaves
    // X.
    const Case cases[] = {
        {"HalvanConAudioMission01", "Mission01", "HalvanConversations"},
        {"halvanconaudiomission01", "MISSION01", "HalvanConversations"}, // the prefix test ignores case too
        {"IntroAudioM1", "M1", "Intro"},
        {"IntroAudioM1", "M2", "HalvanConversations"}, // not its audio name: the default
        {"AudioM1", "M1", "HalvanConversations"},      // nothing before the suffix
        {"XAudio", "", "X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conAudioPackageName(c.audioPackage, c.audioName), c.expected) << c.audioPackage;
}

TEST(ConObjectNames, FindInOuterTakesTheFirstLiveObjectOfExactlyThatClass) {
    UClass* object = hv::test::makeObjectClass();
    UClass* sound = hv::test::ClassBuilder("Sound", object).build();
    UClass* loudSound = hv::test::ClassBuilder("LoudSound", sound).build();
    UObject* audio = hv::test::package("Audio");
    UObject* other = hv::test::package("Other");

    EXPECT_EQ(findObjectInOuter(audio, Name("S"), sound), nullptr);
    hv::test::makeObject("S", other, sound);
    // This object has a subclass of the wanted class and comes before the right one, so a lookup
    // that accepted subclasses would return it.
    hv::test::makeObject("S", audio, loudSound);
    UObject* dead = hv::test::makeObject("S", audio, sound);
    dead->pendingKill = 1;
    UObject* first = hv::test::makeObject("S", audio, sound);
    // A second live match, made later, which must not win over the first.
    hv::test::makeObject("S", audio, sound);

    EXPECT_EQ(findObjectInOuter(audio, Name("s"), sound), first);
    // The outer holds an S, but of the parent class. The class has to match exactly in this
    // direction too.
    EXPECT_EQ(findObjectInOuter(other, Name("S"), loudSound), nullptr);
    EXPECT_EQ(findObjectInOuter(audio, Name("T"), sound), nullptr);
}

TEST(ConObjectProperties, ValuesGoWhereTheClassDeclaresThem) {
    hv::test::buildScriptClasses({"RidAru"});
    UObject* choice = hv::test::makeScriptObject("RidAru.ConChoice", "Choice0");
    UObject* flag = hv::test::makeScriptObject("RidAru.ConFlagRef", "Flag0");
    UObject* camera = hv::test::makeScriptObject("RidAru.ConEventMoveCamera", "Camera0");
    EXPECT_EQ(ridAruClass("ConChoice"), choice->objectClass);
    EXPECT_EQ(ridAruClass("NoSuchClass"), nullptr);

    setBoolProperty(choice, "bDisplayAsSpeech", true);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(choice->propertyValue(Name("bDisplayAsSpeech"))), 1u);
    *reinterpret_cast<uint32_t*>(choice->propertyValue(Name("bDisplayAsSpeech"))) = 2;
    // The stored value 2 has its lowest bit clear, so the getter must treat any nonzero word as
    // true instead of testing one bit.
    EXPECT_TRUE(getBoolProperty(choice, "bDisplayAsSpeech"));

    setTextProperty(choice, "choicetext", "Yes"); // property names ignore case
    EXPECT_EQ(getTextProperty(choice, "choiceText"), "Yes");
    setIntProperty(choice, "soundID", -1);
    EXPECT_EQ(getIntProperty(choice, "soundID"), -1);
    setObjectProperty(choice, "flagRef", flag);
    EXPECT_EQ(getObjectProperty(choice, "flagRef"), flag);

    setNameProperty(flag, "FlagName", "MetGuard");
    EXPECT_EQ(namePropertyText(flag, "FlagName"), "MetGuard");
    // Empty text is stored as the None name, and None reads back as empty text rather than as the
    // word None.
    setNameProperty(flag, "FlagName", "");
    EXPECT_TRUE(reinterpret_cast<Name*>(flag->propertyValue(Name("FlagName")))->isNone());
    EXPECT_EQ(namePropertyText(flag, "FlagName"), "");

    // The address points into the object itself: what is written through it appears as the second
    // of the three integers when the whole rotation is copied out below.
    int32_t* yaw = reinterpret_cast<int32_t*>(structMemberAddress(camera, "Rotation", "Yaw"));
    ASSERT_NE(yaw, nullptr);
    *yaw = 16384;
    int32_t rotation[3];
    std::memcpy(rotation, camera->propertyValue(Name("Rotation")), sizeof rotation);
    EXPECT_EQ(rotation[1], 16384);
    // Null is the answer both for a member the struct lacks and for a property that has no such
    // member at all, so callers have to test before writing.
    EXPECT_EQ(structMemberAddress(camera, "Rotation", "W"), nullptr);
    EXPECT_EQ(structMemberAddress(camera, "cameraType", "X"), nullptr);
}

// A property the class lacks, or declares with another kind, reads as nothing and is not written.
TEST(ConObjectProperties, MissingPropertiesReadEmptyAndAreNotWritten) {
    hv::test::buildScriptClasses({"RidAru"});
    UObject* speech = hv::test::makeScriptObject("RidAru.ConSpeech", "Speech0");
    UObject* plain = hv::test::makeObject("Plain");

    // The property exists but holds an integer. The setter leaves it untouched, which is why it
    // still reads 0 below, and reading it as text gives an empty string.
    setTextProperty(speech, "soundID", "text into an int");
    setIntProperty(speech, "NoSuchProperty", 5);
    setObjectProperty(plain, "nextEvent", speech);
    EXPECT_EQ(getIntProperty(speech, "soundID"), 0);
    EXPECT_EQ(getTextProperty(speech, "soundID"), "");
    EXPECT_EQ(getIntProperty(speech, "NoSuchProperty"), 0);
    EXPECT_FALSE(getBoolProperty(speech, "bNothing"));
    EXPECT_EQ(namePropertyText(speech, "Speech"), "");
    EXPECT_EQ(getObjectProperty(plain, "nextEvent"), nullptr);
    // A null object is accepted and reads as null, like a missing property.
    EXPECT_EQ(getObjectProperty(nullptr, "nextEvent"), nullptr);
}

} // namespace
} // namespace hv::compiler
