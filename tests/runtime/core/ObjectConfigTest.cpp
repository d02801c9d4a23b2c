/*
 * Tests how property values pass between ini text and objects, in both directions. ConfigTree lays
 * out ini files under a temporary home and loads them into ConfigStore; Family or a ClassBuilder
 * makes the classes; the tests then load or save and compare property blocks, class defaults and
 * files on disk with the expected values. Files have to be written before the store is loaded, and
 * the store loaded before anything reads or saves through it. Tests that need a single parsed text
 * and no store go through iniOf instead.
 */
#include "core/ObjectConfig.h"
#include "core/ConfigStore.h"
#include "core/UClass.h"

#include "support/ClassBuilder.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::valueOf;

// With this flag alone a value belongs to the section of the class being loaded or saved.
constexpr uint32_t config = PropertyFlags::Config;
// Carries both bits: the second one moves the value to the section of the class that declares the
// property.
constexpr uint32_t globalConfig = PropertyFlags::Config | PropertyFlags::GlobalConfig;
constexpr uint32_t localized = PropertyFlags::Localized;

struct ConfigTree {
    // Must stay the first member, because the initialisers of both paths below call it and members
    // are initialised in declaration order.
    test::FakeHome home;
    fs::path dataDir = home.dataHome() / "halvan";
    fs::path systemDir = home.dir().mkdir("game/System");

    // The name is relative to game/System. Files written after load() are not part of what these
    // tests expect the store to know.
    void writeSystem(const std::string& name, std::string_view text) const {
        home.dir().write("game/System/" + name, text);
    }
    void load() const { ConfigStore::load(systemDir); }
};

// A live object of the class, its block initialised from the class's defaults.
UObject* makeInstance(UClass* cls, std::string_view name) {
    UObject* object = test::makeObject(name, cls->outer, cls);
    // The order matters: the block must exist before initStruct prepares its values, and
    // std::string members must be constructed before copyStruct can assign to them. The defaults
    // are copied as they are now, so a later reload of the class defaults does not reach this
    // object.
    object->allocatePropertyBlock(cls->size);
    cls->initStruct(object->propertyBlock);
    cls->copyStruct(object->propertyBlock, cls->defaultObject->propertyBlock);
    return object;
}

// Parses text in memory, so a test can hand a file straight to a load function without a
// ConfigTree.
IniFile iniOf(std::string_view text) {
    IniFile file;
    file.mergeContent(text);
    return file;
}

TEST(ObjectConfig, SectionNamesOfConfigAndGlobalConfigProperties) {
    UClass* root = test::makeObjectClass();
    test::ClassBuilder a("A", root, test::package("P"));
    a.intProperty("Global").flags(globalConfig).intProperty("Local").flags(config);
    UStruct* inStruct = a.structType("S").intProperty("Member").flags(globalConfig).build();
    UClass* classA = a.build();
    // No package is given here, yet the expected names below begin with "P.", so B ends up in its
    // super class's package.
    UClass* classB = test::ClassBuilder("B", classA).build();
    UClass* engine = test::ClassBuilder("Engine", root, test::package("Engine")).build();

    const UProperty* global = classA->findProperty(Name("Global"));
    const UProperty* local = classA->findProperty(Name("Local"));
    const UProperty* member = inStruct->findProperty(Name("Member"));
    // A section is named package.class. The property's outer and flags choose the class: Global is
    // declared by A and has both bits, so B still reads "P.A", whereas Local follows the class
    // passed in.
    EXPECT_EQ(configSectionName(global->outer, global->propertyFlags, classB), "P.A");
    EXPECT_EQ(configSectionName(local->outer, local->propertyFlags, classB), "P.B");
    // The same property with the plain flag gives B's section, so the flags argument decides and
    // not the property itself.
    EXPECT_EQ(configSectionName(global->outer, config, classB), "P.B");
    EXPECT_EQ(configSectionName(member->outer, member->propertyFlags, classB), "P.B")
        << "only a declaring class takes the section over";
    // The class passed in need not be related to the declaring class; its own package and name are
    // used as they are.
    EXPECT_EQ(configSectionName(local->outer, local->propertyFlags, engine), "Engine.Engine");
}

TEST(ObjectConfig, ConfigNameIsInheritedAndDefaultsToTheSystemFile) {
    UClass* root = test::makeObjectClass();
    UClass* plain = test::ClassBuilder("Plain", root).build();
    UClass* named = test::ClassBuilder("Named", plain).configName("Mine").build();
    // Has no name of its own, so the lookup climbs to the nearest super class that has one and
    // finds "Mine" there, not the "System" default that Plain gets.
    UClass* below = test::ClassBuilder("Below", named).build();
    UClass* renamed = test::ClassBuilder("Renamed", below).configName("Theirs").build();

    EXPECT_EQ(plain->effectiveConfigName(), Name("System"));
    EXPECT_EQ(named->effectiveConfigName(), Name("Mine"));
    EXPECT_EQ(below->effectiveConfigName(), Name("Mine"));
    EXPECT_EQ(renamed->effectiveConfigName(), Name("Theirs"));
}

TEST(ObjectConfig, ArraysReadIndexedKeysAndSingleValuesThePlainKey) {
    UClass* root = test::makeObjectClass();
    test::ClassBuilder a("A", root, test::package("P"));
    a.intProperty("Speed").dim(3).flags(config).intProperty("Count").flags(config);
    UClass* classA = a.build();
    UObject* object = makeInstance(classA, "a");
    // The marker -1 occurs nowhere in the text, so an element that was not read can be told from
    // one that was read.
    for (int i = 0; i < 3; ++i)
        valueOf<int32_t>(object, "Speed", i) = -1;
    valueOf<int32_t>(object, "Count") = -1;

    // Speed has three elements and takes only indexed keys: [0] gives 1, [1] is absent, "speed[2]"
    // matches despite its case and gives 3, while the plain Speed=9 and the out-of-range [3] are
    // passed over. Count is a single value, so Count=5 counts and Count[0]=7 does not.
    const IniFile file = iniOf("[P.A]\nSpeed=9\nSpeed[0]=1\nspeed[2]=3\nSpeed[3]=4\nCount[0]=7\nCount=5\n");
    classA->findProperty(Name("Speed"))->loadConfigValue(object->propertyBlock, file, "P.A");
    // The section name is given in lower case on purpose: it has to match [P.A] all the same.
    classA->findProperty(Name("Count"))->loadConfigValue(object->propertyBlock, file, "p.a");

    EXPECT_EQ(valueOf<int32_t>(object, "Speed", 0), 1);
    EXPECT_EQ(valueOf<int32_t>(object, "Speed", 1), -1) << "a missing key leaves the element alone";
    EXPECT_EQ(valueOf<int32_t>(object, "Speed", 2), 3);
    EXPECT_EQ(valueOf<int32_t>(object, "Count"), 5);
}

// Classes A (configured, "Mine") and B extending it, both with the configuration flag unless told.
struct Family {
    UClass* a;
    UClass* b;

    // Passing 0 gives an A that still has a configuration name and configured properties but lacks
    // the class flag, which is what the super class walk checks.
    explicit Family(uint32_t flagsOfA = classFlagConfig) {
        UClass* root = test::makeObjectClass();
        test::ClassBuilder builderA("A", root, test::package("P"));
        builderA.classFlags(flagsOfA).configName("Mine");
        builderA.intProperty("Global").flags(globalConfig).intProperty("Local").flags(config);
        // Has no configuration flag, so its key in an ini section must have no effect.
        builderA.intProperty("Plain");
        a = builderA.build();
        // B sets no configuration name and inherits "Mine", so both classes share one file and
        // differ only in their sections.
        test::ClassBuilder builderB("B", a);
        builderB.classFlags(classFlagConfig).intProperty("Own").flags(config);
        b = builderB.build();
    }
};

// Holds decoys next to the real values: Plain is not a configured property, Global in [P.B] is in
// the wrong section for a global value, and [P.B] leaves Local out.
const char* const familyIni = "[P.A]\nGlobal=1\nLocal=2\nPlain=9\n"
                              "[P.B]\nGlobal=10\nOwn=30\n";

TEST(ObjectConfig, LoadConfigReadsOneSectionPerProperty) {
    ConfigTree tree;
    tree.writeSystem("Mine.ini", familyIni);
    tree.load();
    Family family;
    UObject* object = makeInstance(family.b, "b");
    // Local is missing from [P.B]; the marker shows whether it was left alone or filled with the 2
    // from [P.A].
    valueOf<int32_t>(object, "Local") = -1;

    object->loadConfig();
    EXPECT_EQ(valueOf<int32_t>(object, "Global"), 1) << "GlobalConfig: the declaring class's section";
    EXPECT_EQ(valueOf<int32_t>(object, "Local"), -1) << "no fall back to the super class's section";
    EXPECT_EQ(valueOf<int32_t>(object, "Own"), 30);
    EXPECT_EQ(valueOf<int32_t>(object, "Plain"), 0);
}

// Each flagged class in the chain reads its own section, super class first, so the section of the
// derived class wins. In the first case Local becomes 2 from [P.A] and then 20 from [P.B]. The
// second case swaps the sections in the text and still gives 20, the third keeps A's 2 because
// [P.B] has no Local, and in the last one A lacks the flag, so its section is skipped and -1
// stays.
TEST(ObjectConfig, LoadClassConfigReadsConfiguredSuperClassesFirst) {
    struct Case {
        uint32_t flagsOfA;
        const char* ini;
        int32_t local;
    } cases[] = {
        {classFlagConfig, "[P.A]\nLocal=2\n[P.B]\nLocal=20\n", 20},
        {classFlagConfig, "[P.B]\nLocal=20\n[P.A]\nLocal=2\n", 20},
        {classFlagConfig, "[P.A]\nLocal=2\n[P.B]\nOwn=30\n", 2},
        {0, "[P.A]\nLocal=2\n[P.B]\nOwn=30\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Family family(c.flagsOfA);
        UObject* object = makeInstance(family.b, "b");
        valueOf<int32_t>(object, "Local") = -1;
        object->loadClassConfig(family.b, iniOf(c.ini));
        EXPECT_EQ(valueOf<int32_t>(object, "Local"), c.local);
    }
}

TEST(ObjectConfig, LoadClassConfigOfAClassWithoutTheFlagReadsNothing) {
    Family family;
    // Only B loses the flag and A keeps it, yet A's section is not read either: the flag of the
    // class passed in governs the whole load.
    family.b->classFlags = 0;
    UObject* object = makeInstance(family.b, "b");
    object->loadClassConfig(family.b, iniOf(familyIni));
    EXPECT_EQ(valueOf<int32_t>(object, "Global"), 0);
    EXPECT_EQ(valueOf<int32_t>(object, "Own"), 0);
}

TEST(ObjectConfig, DefaultConfigTakesConfiguredThenLocalisedValues) {
    ConfigTree tree;
    // No configName is set on these classes, and their configured values come from Default.ini.
    // Its sections carry the package and class name, while those of Engine.int carry the class
    // name alone.
    tree.writeSystem("Default.ini", "[Engine.Actor]\nSpeed=5\nBoth=configured\n"
                                    "[Engine.Pawn]\nSpeed=7\n");
    // Speed=99 must be ignored because Speed is not a localised property. Both has the two flags
    // and a value in each file; the localised one is applied last and wins.
    tree.writeSystem("Engine.int", "[Actor]\nMenuName=\"Actor menu\"\nBoth=localised\nSpeed=99\n"
                                   "[Pawn]\nMenuName=Pawn menu\n");
    tree.load();
    UClass* root = test::makeObjectClass();
    test::ClassBuilder actor("Actor", root, test::package("Engine"));
    actor.intProperty("Speed").flags(config).strProperty("MenuName").flags(localized);
    actor.strProperty("Both").flags(config | localized);
    UClass* actorClass = actor.build();
    UClass* pawnClass = test::ClassBuilder("Pawn", actorClass).build();

    actorClass->loadDefaultConfig();
    UObject* actorDefaults = actorClass->defaultObject.get();
    EXPECT_EQ(valueOf<int32_t>(actorDefaults, "Speed"), 5);
    EXPECT_EQ(valueOf<std::string>(actorDefaults, "MenuName"), "Actor menu");
    EXPECT_EQ(valueOf<std::string>(actorDefaults, "Both"), "localised");

    pawnClass->loadDefaultConfig();
    UObject* pawnDefaults = pawnClass->defaultObject.get();
    EXPECT_EQ(valueOf<int32_t>(pawnDefaults, "Speed"), 7)
        << "inherited properties read the class's own section";
    EXPECT_EQ(valueOf<std::string>(pawnDefaults, "MenuName"), "Pawn menu");
}

TEST(ObjectConfig, DefaultConfigCanBeSwitchedOff) {
    ConfigTree tree;
    tree.writeSystem("Default.ini", "[Engine.Actor]\nSpeed=5\n");
    tree.load();
    UClass* root = test::makeObjectClass();
    test::ClassBuilder actor("Actor", root, test::package("Engine"));
    actor.intProperty("Speed").flags(config);
    UClass* actorClass = actor.build();

    // This switch is not tied to the ConfigTree and outlives the test, so it has to be turned on
    // again below or later tests would load nothing.
    setLoadClassConfig(false);
    actorClass->loadDefaultConfig();
    EXPECT_EQ(valueOf<int32_t>(actorClass->defaultObject.get(), "Speed"), 0);
    setLoadClassConfig(true);
    actorClass->loadDefaultConfig();
    // The value was in the store all along; only the switch kept it out of the defaults.
    EXPECT_EQ(valueOf<int32_t>(actorClass->defaultObject.get(), "Speed"), 5);
}

TEST(ObjectConfig, SaveConfigWritesTheDataCopyAndReloadsTheFamily) {
    ConfigTree tree;
    const std::string shipped = "[P.A]\r\nTag=shipped\r\n";
    tree.writeSystem("Mine.ini", shipped);
    tree.load();
    UClass* root = test::makeObjectClass();
    test::ClassBuilder a("A", root, test::package("P"));
    a.classFlags(classFlagConfig).configName("Mine");
    a.intProperty("Speed").dim(2).flags(config).strProperty("Tag").flags(config).intProperty("Plain");
    UClass* classA = a.build();
    // B and D carry the class flag and C does not, so the reload after a save should reach A, B
    // and D and pass over C.
    UClass* classB = test::ClassBuilder("B", classA).classFlags(classFlagConfig).build();
    UClass* classC = test::ClassBuilder("C", classA).build();
    UClass* classD = test::ClassBuilder("D", classB).classFlags(classFlagConfig).build();
    UObject* saved = makeInstance(classA, "saved");
    UObject* other = makeInstance(classA, "other");
    valueOf<int32_t>(saved, "Speed", 0) = 7;
    valueOf<int32_t>(saved, "Speed", 1) = -8;
    valueOf<std::string>(saved, "Tag") = "x y";
    valueOf<int32_t>(saved, "Plain") = 3;

    EXPECT_TRUE(saveObjectConfig(*saved, classA));

    // The existing Tag key keeps its place and gets the new value, and the missing Speed keys are
    // added after it, one for each element. Plain is not configured and is not written. Lines end
    // in CR LF.
    EXPECT_EQ(test::readFile(tree.dataDir / "Mine.ini"),
              "[P.A]\r\nTag=x y\r\nSpeed[0]=7\r\nSpeed[1]=-8\r\n\r\n");
    EXPECT_EQ(test::readFile(tree.systemDir / "Mine.ini"), shipped);
    // The file has no sections for B and D. They still get the saved values because a class load
    // reads A's section before their own.
    for (UClass* reloaded : {classA, classB, classD}) {
        SCOPED_TRACE(reloaded->name.str());
        UObject* defaults = reloaded->defaultObject.get();
        EXPECT_EQ(valueOf<int32_t>(defaults, "Speed", 0), 7);
        EXPECT_EQ(valueOf<int32_t>(defaults, "Speed", 1), -8);
        EXPECT_EQ(valueOf<std::string>(defaults, "Tag"), "x y");
        EXPECT_EQ(valueOf<int32_t>(defaults, "Plain"), 0);
    }
    EXPECT_EQ(valueOf<int32_t>(classC->defaultObject.get(), "Speed", 0), 0)
        << "C lacks the configuration flag";
    EXPECT_EQ(valueOf<std::string>(classC->defaultObject.get(), "Tag"), "");
    EXPECT_EQ(valueOf<int32_t>(other, "Speed", 0), 0) << "live instances are not reloaded";
}

TEST(ObjectConfig, SaveConfigKeepsGlobalConfigInTheDeclaringClassSection) {
    ConfigTree tree;
    // No ini file exists at this point, so the save has to create Mine.ini with both sections.
    tree.load();
    Family family;
    UObject* object = makeInstance(family.b, "b");
    valueOf<int32_t>(object, "Global") = 1;
    valueOf<int32_t>(object, "Local") = 2;
    valueOf<int32_t>(object, "Own") = 3;

    object->saveConfig(family.b);

    EXPECT_EQ(test::readFile(tree.dataDir / "Mine.ini"), "[P.A]\r\nGlobal=1\r\n\r\n"
                                                         "[P.B]\r\nLocal=2\r\nOwn=3\r\n\r\n");
    UObject* defaultsA = family.a->defaultObject.get();
    // Saving for B also reloads A's defaults, since Global was written to A's section.
    EXPECT_EQ(valueOf<int32_t>(defaultsA, "Global"), 1);
    EXPECT_EQ(valueOf<int32_t>(defaultsA, "Local"), 0) << "A reads its own section";
    UObject* defaultsB = family.b->defaultObject.get();
    EXPECT_EQ(valueOf<int32_t>(defaultsB, "Local"), 2);
    EXPECT_EQ(valueOf<int32_t>(defaultsB, "Own"), 3);
}

// The data directory is a file: the save fails, its caller hears of it and the line names the file.
TEST(ObjectConfig, AFailedSaveIsReportedAndPrinted) {
    ConfigTree tree;
    tree.home.dir().write(".local/share/halvan", "not a folder");
    tree.load();
    UClass* root = test::makeObjectClass();
    test::ClassBuilder a("A", root, test::package("P"));
    a.classFlags(classFlagConfig).configName("Mine").intProperty("Speed").flags(config);
    UClass* classA = a.build();
    UObject* defaults = classA->defaultObject.get();
    valueOf<int32_t>(defaults, "Speed") = 6;

    // Starts after the store is loaded, so the exact comparison below sees only what the save
    // prints.
    test::StderrCapture capture;
    EXPECT_FALSE(saveObjectConfig(*defaults, classA));
    EXPECT_EQ(capture.text(), "warning: cannot save " + (tree.dataDir / "Mine.ini").string() + "\n");
    EXPECT_EQ(valueOf<int32_t>(defaults, "Speed"), 6) << "the value stays in memory";
}

TEST(ObjectConfig, ARefusedConfigurationNameReadsAndWritesNoFile) {
    ConfigTree tree;
    // These two files lie where "../Evil" would lead from the system directory and from the data
    // directory. If the name were followed, Speed would load as 5 here.
    tree.home.dir().write("game/Evil.ini", "[P.A]\nSpeed=5\n");
    tree.home.dir().write(".local/share/Evil.ini", "[P.A]\nSpeed=5\n");
    tree.load();
    UClass* root = test::makeObjectClass();
    test::ClassBuilder a("A", root, test::package("P"));
    a.classFlags(classFlagConfig).configName("../Evil").intProperty("Speed").flags(config);
    UClass* classA = a.build();

    classA->loadDefaultConfig();
    UObject* defaults = classA->defaultObject.get();
    EXPECT_EQ(valueOf<int32_t>(defaults, "Speed"), 0);

    // Differs from the 5 in both files, so a save that followed the name would show up in their
    // text.
    valueOf<int32_t>(defaults, "Speed") = 6;
    defaults->saveConfig(classA);
    EXPECT_EQ(test::readFile(tree.home.home() / "game/Evil.ini"), "[P.A]\nSpeed=5\n");
    EXPECT_EQ(test::readFile(tree.home.dataHome() / "Evil.ini"), "[P.A]\nSpeed=5\n");
    EXPECT_EQ(valueOf<int32_t>(defaults, "Speed"), 6) << "the value stays in memory";
}

} // namespace
} // namespace hv
