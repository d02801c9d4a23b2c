// The console, player, game-info and level natives, and the colour, map-name and localisation natives.
#include "runtime/natives/ActorNativesWorld.h"
#include "runtime/vm/ScriptTest.h"

#include "ai/AIEvents.h"
#include "ai/AINatives.h"
#include "core/ConfigStore.h"
#include "core/Frame.h"
#include "core/UFunction.h"
#include "natives/NativeTables.h"
#include "natives/level/LevelNatives.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"

#include <array>
#include <cmath>
#include <cstring>
#include <tuple>
#include <limits>

namespace hv {
namespace {

using K = PropertyKind;

constexpr uint16_t messageNative = 4092;
// Global because a native is a plain function with no access to the fixture; SetUp empties it for
// each test.
std::vector<std::string> messages;

// Message(Object PRI, string Text, name Type): notes "<PRI> <Text> <Type>".
void noteMessage(UObject*, Frame& frame, void*) {
    // Parameters are read from the bytecode in their declared order, and all of them before
    // endParameters.
    UObject* from = vm::readParameter<UObject*>(frame);
    const std::string text = vm::readParameter<std::string>(frame);
    const Name type = vm::readParameter<Name>(frame);
    frame.endParameters();
    messages.push_back((from ? from->name.str() : "None") + " " + text + " " + type.str());
}

// The box room with the level natives registered too, and Holders: actors with variables for the out
// parameters (S and E objects, F and D ints, T and U strings, A, B and C colours).
class LevelNatives : public test::ActorNativesWorld {
protected:
    // The base builds the classes and the room first: Holder derives from Engine.Actor, and its
    // colour variables need the script's Color struct. Setting currentWorld gives the natives a
    // world to look in; some tests clear it to see the answer without one.
    void SetUp() override {
        ActorNativesWorld::SetUp();
        natives::registerRows(natives::levelNatives(), natives::levelNamedNatives());
        registerAINatives();
        test::ClassBuilder builder("Holder", test::scriptClass("Engine.Actor"), test::package("Test"));
        builder.objectProperty("S").objectProperty("E").intProperty("F").intProperty("D");
        builder.strProperty("T").strProperty("U");
        UStruct* colour = test::scriptStruct("Color");
        builder.structProperty("A", colour).structProperty("B", colour).structProperty("C", colour);
        holderClass = builder.build();
        holder = actorOf(holderClass, {500, 200, 100});
        currentWorld = world.get();
        messages.clear();
    }
    void TearDown() override {
        // The global must not go on pointing at the fixture's world once that is torn down.
        currentWorld = nullptr;
        ActorNativesWorld::TearDown();
    }

    UProperty* field(const char* name) const { return holderClass->findProperty(Name(name)); }
    // Bytecode that names the holder's variable, as an out parameter needs. The int is unused and
    // only selects this overload.
    test::Bytecode field(const char* name, int) const { return test::Bytecode().instance(field(name)); }
    // The caller must choose a T that matches the property's kind, as the cast checks nothing.
    template <class T> T& value(const char* name) {
        return *reinterpret_cast<T*>(holder->propertyValue(Name(name)));
    }

    std::string callText(UObject* self, const std::string& key, const test::Bytecode& parameters) {
        std::string text = "unset";
        callNamedInto(self, key, parameters, &text);
        return text;
    }

    UClass* holderClass = nullptr;
    UObject* holder = nullptr;
};

TEST_F(LevelNatives, KillMessagesFillEachPlaceholderInTurn) {
    struct Row {
        const char* message;
        const char* killer;
        const char* result;
    };
    // The killer's name goes in first, so its own %o is filled by the next step: "A%o killed %o"
    // becomes "AB killed B". Text just put in is not searched again for the same placeholder, so a
    // killer called %k does not loop. Capital letters and a lone % stay as they are.
    for (const Row& row : {Row{"%k killed %o with %w", "A%o", "AB killed B with C"},
                           Row{"%K killed %O", "A", "%K killed %O"}, Row{"no placeholders", "A", "no placeholders"},
                           Row{"%k%k%", "%k", "%k%k%"}, Row{"%w%o", "A", "CB"}, Row{"", "A", ""}})
        EXPECT_EQ(natives::fillKillMessage(row.message, row.killer, "B", "C"), row.result) << row.message;

    // The native takes the message last, after killer, victim and weapon, whereas fillKillMessage
    // takes it first.
    const test::Bytecode parameters =
        test::Bytecode().stringConst("A%o").stringConst("B").stringConst("C").stringConst("%k killed %o with %w").end();
    EXPECT_EQ(callText(holder, "gameinfo.parsekillmessage", parameters), "AB killed B with C");
}

TEST_F(LevelNatives, TheConsoleShowsWhatALinePrints) {
    registerNative(messageNative, noteMessage);
    // Overrides Message with a native that records its arguments, so the text the console command
    // shows can be checked.
    test::ClassBuilder builder("ShowingConsole", test::scriptClass("Engine.Console"), test::package("Test"));
    builder.function("Message")
        .param(K::Object, "PRI")
        .param(K::Str, "Text")
        .param(K::Name, "Type")
        .functionFlags(FunctionFlags::Native)
        .nativeIndex(messageNative)
        .build();
    UObject* console = test::instantiate(builder.build(), "TheConsole");
    // The command's boolean is in the low 32 bits of the returned word; the mask drops the rest.
    EXPECT_EQ(callNamed(console, "console.consolecommand", test::Bytecode().stringConst("GETPING").end()) & 0xFFFFFFFF,
              1u);
    EXPECT_EQ(callNamed(console, "console.consolecommand", test::Bytecode().stringConst("RMODE").end()) & 0xFFFFFFFF,
              1u);
    // GETPING printed 0 with no sender, hence None. RMODE was also handled, but it has no output
    // and adds no entry.
    EXPECT_EQ(messages, std::vector<std::string>{"None 0 Console"}) << "an empty output sends nothing";

    EXPECT_EQ(callText(holder, "playerpawn.consolecommand", test::Bytecode().stringConst("getloss").end()), "0");
    EXPECT_EQ(callText(holder, "actor.consolecommand", test::Bytecode().stringConst("GetRes").end()), "");
    // Natives registered by name are keyed by class and function, so the two consolecommand
    // entries are separate functions.
    EXPECT_NE(vmNameRecords().nativesByName.at("playerpawn.consolecommand"),
              vmNameRecords().nativesByName.at("actor.consolecommand"));
}

TEST_F(LevelNatives, EmptyAnswersEmptyTheirOutVariables) {
    // Both variables start filled, so an empty string afterwards proves that the native cleared
    // them.
    value<std::string>("T") = "name";
    value<std::string>("U") = "description";
    callNamed(holder, "actor.getnextintdesc",
              test::Bytecode().stringConst("Class").intConst(0).append(field("T", 0)).append(field("U", 0)).end());
    EXPECT_EQ(value<std::string>("T"), "");
    EXPECT_EQ(value<std::string>("U"), "");
    value<std::string>("T") = "x";
    callNative(holder, 545,
               test::Bytecode().stringConst("a").stringConst("b").intConst(1).append(field("T", 0)).append(field("U", 0)).end());
    EXPECT_EQ(value<std::string>("T"), "");
    EXPECT_EQ(callText(holder, "gameinfo.getnetworknumber", test::Bytecode().end()), "");
    EXPECT_EQ(callText(holder, "playerpawn.getplayernetworkaddress", test::Bytecode().end()), "");
}

TEST_F(LevelNatives, TheEventManagerIsMadeOnce) {
    // The class as the game's Engine package declares it, found by the native as an intrinsic one.
    objectSystem().classes.emplace(Name("EventManager"),
                                   test::ClassBuilder("EventManager", test::makeObjectClass(), test::package("Engine")).build());
    // The manager takes its level from the level info's XLevel, so this must be set before the
    // call.
    set<UObject*>(levelInfo, offsets::Actor::XLevel, level);
    callNative(levelInfo, 650, test::Bytecode().end());
    // The cast fails unless the native made a real UEventManager rather than a plain script
    // object.
    auto* manager = dynamic_cast<UEventManager*>(get<UObject*>(levelInfo, offsets::LevelInfo::EventManager));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->level, level);
    EXPECT_EQ(manager->outer, levelInfo->outer);
    // Clearing the level leaves a mark: a second call that made or set up the manager again would
    // fill it.
    manager->level = nullptr;
    callNative(levelInfo, 650, test::Bytecode().end());
    EXPECT_EQ(get<UObject*>(levelInfo, offsets::LevelInfo::EventManager), manager);
    EXPECT_EQ(manager->level, nullptr);
}

TEST_F(LevelNatives, ReachLinksAreDescribedByIndex) {
    UObject* a = walker({100, 100, 100});
    UObject* b = walker({200, 100, 100});
    // Of these fields the native reports the two ends, the 3 as F and the 150 as D.
    level->reachSpecs.push_back(ReachSpec{150, a, b, 20, 40, 3, 0});
    const auto describe = [&](int32_t index) {
        // All four variables start with values other than the expected ones, so a failed lookup
        // must clear them, not just return.
        value<UObject*>("S") = holder;
        value<UObject*>("E") = holder;
        value<int32_t>("F") = 7;
        value<int32_t>("D") = 7;
        callNative(holder, 519,
                   test::Bytecode().intConst(index).append(field("S", 0)).append(field("E", 0)).append(field("F", 0))
                       .append(field("D", 0)).end());
        return std::make_tuple(value<UObject*>("S"), value<UObject*>("E"), value<int32_t>("F"), value<int32_t>("D"));
    };
    UObject* const none = nullptr;
    EXPECT_EQ(describe(0), std::make_tuple(a, b, 3, 150));
    // Index 1 is just past the only link, and the negative ones must be refused before they reach
    // the list.
    for (const int32_t index : {-1, 1, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(describe(index), std::make_tuple(none, none, 0, 0)) << index;
    // The level still holds the link, but it is looked up through the current world.
    currentWorld = nullptr;
    EXPECT_EQ(describe(0), std::make_tuple(none, none, 0, 0)) << "no world";
}

TEST_F(LevelNatives, AZoneYieldsItsActorsAndThoseLeftInTheLevelInfo) {
    UObject* zone = addActor("Engine.ZoneInfo", {100, 100, 100});
    UObject* otherZone = addActor("Engine.ZoneInfo", {200, 100, 100});
    // This walker's region is never set to either zone, so both zones below yield it.
    UObject* unzoned = walker({100, 100, 100});
    UObject* inZone = walker({110, 100, 100});
    UObject* inOther = walker({120, 100, 100});
    UObject* deleted = walker({130, 100, 100});
    set<UObject*>(inZone, offsets::Actor::Region, zone);
    set<UObject*>(inOther, offsets::Actor::Region, otherZone);
    // Its region is unset as well, so only the deletion mark keeps it out of the results.
    deleted->pendingKill = 1;
    const test::Bytecode walkers = test::Bytecode().objectConst(walkerClass);
    runOn(zone, loop(308, {walkers, var("Target")}));
    EXPECT_EQ(takeNoted(), unzoned->name.str() + " " + inZone->name.str());
    runOn(otherZone, loop(308, {walkers, var("Target")}));
    EXPECT_EQ(takeNoted(), unzoned->name.str() + " " + inOther->name.str());
    runOn(zone, loop(308, {test::Bytecode().none(), var("Target")}));
    // The holder is no walker, so it can turn up only when a null class lets every kind through.
    EXPECT_NE(takeNoted().find(holder->name.str()), std::string::npos) << "no class filter";
}

TEST_F(LevelNatives, ColourChannelsWrapAndScaleToTheirLowByte) {
    struct Row {
        double value;
        uint8_t low;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The value is cut towards zero, then its low byte is kept: 300 - 256 = 44, -50 + 256 = 206,
    // and 4294967551 is 2^32 + 255, so 255. Infinities and values that are not numbers give 0.
    for (const Row& row : {Row{-50.0, 206}, Row{300.0, 44}, Row{255.9, 255}, Row{-0.5, 0}, Row{-256.0, 0},
                           Row{1e30, 0}, Row{4294967551.0, 255}, Row{std::nan(""), 0},
                           Row{inf, 0}, Row{-inf, 0}})
        EXPECT_EQ(natives::lowByteOfTruncated(row.value), row.low) << row.value;

    using Colour = std::array<uint8_t, 4>;
    value<Colour>("A") = {200, 10, 255, 77};
    value<Colour>("B") = {100, 20, 1, 99};
    const auto colourOf = [&](int32_t number, const test::Bytecode& parameters) {
        Colour out{};
        // The four colour bytes come back packed in the first bytes of the result word, in the
        // order they have in the struct.
        const uint64_t result = callNative(holder, number, parameters);
        std::memcpy(out.data(), &result, 4);
        return out;
    };
    const test::Bytecode a = field("A", 0), b = field("B", 0);
    // Adding gives 200 + 100 = 300, which wraps to 44, then 30, then 256, which wraps to 0; the
    // fourth byte is the first colour's.
    EXPECT_EQ(colourOf(552, test::Bytecode().append(a).append(b).end()), (Colour{44, 30, 0, 77}));
    // The second channel is 10 - 20 = -10, which wraps to 246.
    EXPECT_EQ(colourOf(549, test::Bytecode().append(a).append(b).end()), (Colour{100, 246, 254, 77}));
    // The products are -50, -10 and -0.5, giving 206, 246 and 0. With the factor first, the fourth
    // byte still comes from the colour.
    EXPECT_EQ(colourOf(550, test::Bytecode().floatConst(-0.5f).append(b).end()), (Colour{206, 246, 0, 99}));
    EXPECT_EQ(colourOf(551, test::Bytecode().append(a).floatConst(1e30f).end()), (Colour{0, 0, 0, 77}));
    EXPECT_EQ(colourOf(551, test::Bytecode().append(a).floatConst(std::nanf("")).end()), (Colour{0, 0, 0, 77}));
}

TEST_F(LevelNatives, TheMapNameIsTheUrlWithoutOptionsAndExtension) {
    struct Row {
        const char* url;
        const char* name;
    };
    // Options and portal are cut off first, so a dot inside them does not count. Then the text is
    // cut at its last dot: x.y.map keeps x.y, and a.b/c gives a, because a slash after the dot
    // makes no difference.
    for (const Row& row : {Row{"Maps/Hall.map?Game=X", "Maps/Hall"}, Row{"Hall?Name=a.b", "Hall"},
                           Row{"Hall#Portal.1", "Hall"}, Row{"a.b/c", "a"}, Row{"x.y.map", "x.y"}, Row{"", ""},
                           Row{"?only", ""}})
        EXPECT_EQ(natives::mapNameOfUrl(row.url), row.name) << row.url;
    world->url = "Maps/Demo.map?Game=Y";
    std::string name;
    callNativeInto(holder, 547, test::Bytecode().end(), &name);
    EXPECT_EQ(name, "Maps/Demo");
    currentWorld = nullptr;
    // `name` still holds the earlier answer, so the empty string must come from this call.
    callNativeInto(holder, 547, test::Bytecode().end(), &name);
    EXPECT_EQ(name, "") << "no world";
}

TEST_F(LevelNatives, ScriptErrorsNameTheObject) {
    test::StderrCapture capture;
    callNative(holder, 233, test::Bytecode().stringConst("bad thing").end());
    EXPECT_EQ(capture.text(), "script error from " + holder->name.str() + ": bad thing\n");
}

// The [Public] "Object" entries of Engine, Halvan, Extension and RidAru, counted in that order.
TEST(LocalisedObjects, TheNthEntryGivesItsNameField) {
    test::FakeHome home;
    ConfigStore::clear();
    home.dir().write("game/System/Halvan.ini", "[Engine.Engine]\n");
    // Written first but counted last, which shows that the order of the packages and not of the
    // files decides.
    home.dir().write("game/System/RidAru.int", "[Public]\nObject=NoNameHere\n");
    // The lower-case key with an empty value still takes number 1, while the Preferences line is
    // not counted.
    home.dir().write("game/System/Engine.int", "[Public]\nObject=(Name=Engine.First,Class=Class)\nobject=\n"
                                               "Preferences=(Name=NotAnObject)\nObject=(Class=Class,Name=Engine.Second)\n");
    // The missing closing bracket does not spoil the fourth entry's name, and the entry under
    // [Other] is ignored.
    home.dir().write("game/System/Halvan.int", "[Public]\nObject=(Name=Halvan.Third)\nObject=(Name=Halvan.Fourth\n"
                                               "[Other]\nObject=(Name=Elsewhere)\n");
    ConfigStore::load(home.home() / "game/System");
    struct Row {
        const char* filter;
        int32_t number;
        const char* name;
    };
    // Numbers count only the entries whose text contains the filter, in matching case, so Halvan
    // restarts at 0. Number 5 is RidAru's entry, which has no Name field, and 6 is past the end;
    // both give an empty string.
    for (const Row& row : {Row{"", 0, "Engine.First"}, Row{"", 1, ""}, Row{"", 2, "Engine.Second"},
                           Row{"", 3, "Halvan.Third"}, Row{"", 4, "Halvan.Fourth"}, Row{"", 5, ""}, Row{"", 6, ""},
                           Row{"", -1, ""}, Row{"Halvan", 0, "Halvan.Third"}, Row{"Halvan", 1, "Halvan.Fourth"},
                           Row{"Class", 1, "Engine.Second"}, Row{"class", 0, ""}})
        EXPECT_EQ(natives::localisedObjectName(row.filter, row.number), row.name) << row.filter << " " << row.number;
    // The config store is global, so these entries would otherwise be seen by later tests.
    ConfigStore::clear();
}

} // namespace
} // namespace hv
