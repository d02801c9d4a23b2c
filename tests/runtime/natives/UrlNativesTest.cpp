// The map list, the level URL's options, the configured defaults and travel requests.
#include "runtime/natives/GameNativeFixture.h"
#include "runtime/vm/ScriptTest.h"

#include "core/ConfigStore.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "natives/NativeTables.h"
#include "natives/level/UrlNatives.h"
#include "package/ObjectSystem.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/TempDir.h"
#include "vm/VmGlobals.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"

#include <climits>
#include <filesystem>
#include <string>

namespace hv {
namespace {

using test::Bytecode;

// Runs the URL natives against a temporary game directory, so the map list holds only what a test
// writes there.
class UrlNatives : public test::GameNativeFixture {
protected:
    void SetUp() override {
        GameNativeFixture::SetUp();
        natives::registerRows(natives::actorNatives(), natives::actorNamedNatives());
        natives::registerRows(natives::levelNatives(), natives::levelNamedNatives());
        // The object system is shared by the whole process, so its directory is kept here and put
        // back in TearDown.
        oldGameDirectory = objectSystem().gameDirectory;
        objectSystem().gameDirectory = game.path();
    }
    void TearDown() override {
        objectSystem().gameDirectory = oldGameDirectory;
        GameNativeFixture::TearDown();
    }

    // Native 539 returns the map that lies direction steps from current among the names starting
    // with prefix. The result starts as "stale", so an expected empty string proves that the
    // native wrote it.
    std::string stepMaps(const std::string& prefix, const std::string& current, int32_t direction) {
        std::string out = "stale";
        call(nullptr, 539, Bytecode().stringConst(prefix).stringConst(current).intConst(direction).end(), &out);
        return out;
    }
    // Calls a native that is registered under a lower-case "class.function" key instead of a
    // number. A key that is not registered makes at() throw, which fails the test.
    std::string named(const std::string& key, UObject* self, const Bytecode& parameters) {
        std::string out = "stale";
        callFunction(self, vmNameRecords().nativesByName.at(key), parameters, &out);
        return out;
    }
    // The save flag decides whether the option also goes into the user's stored defaults or only
    // into the current world's URL.
    void setOption(const std::string& key, const std::string& value, bool save) {
        call(nullptr, 546, Bytecode().stringConst(key).stringConst(value).boolConst(save).end(), nullptr);
    }

    test::TempDir game;
    std::filesystem::path oldGameDirectory;
};

TEST_F(UrlNatives, TheMapListWrapsInByteOrder) {
    EXPECT_EQ(stepMaps("", "A.hv", 1), ""); // no Maps folder
    // The files are written out of order, so the steps below depend on the native's sorting and
    // not on the order of creation.
    for (const char* name : {"C.hv", "A.hv", "B.hv"})
        game.write(std::string("Maps/") + name, "");
    struct Case {
        std::string current;
        int32_t direction;
        std::string expected;
    };
    // The sorted list is A, B, C with indices 0 to 2, and a step adds the direction and wraps
    // modulo 3. From B, −4 gives 1 − 4 = −3, which wraps to 0 and so to A; +2 gives 3, which also
    // wraps to A.
    const Case cases[] = {
        {"B.hv", 1, "C.hv"},
        {"B.hv", -1, "A.hv"},
        {"B.hv", 2, "A.hv"},
        {"B.hv", -4, "A.hv"},
        {"B.hv", 0, "B.hv"},
        // The sum would overflow 32 bits: (1 + 2147483647) mod 3 = 2.
        {"B.hv", INT_MAX, "C.hv"},
        // (0 - 2^31) mod 3 is -2, which wraps to 1.
        {"A.hv", INT_MIN, "B.hv"},
        // No exact, case-sensitive match: the first name.
        {"b.hv", 1, "A.hv"},
        {"", 1, "A.hv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepMaps("", c.current, c.direction), c.expected) << c.current << " " << c.direction;
}

TEST_F(UrlNatives, ThePrefixIgnoresCaseAndKeepsEveryKindOfEntry) {
    game.write("Maps/TR-Intro.hv", "");
    game.write("Maps/trTest.hv", "");
    // This name begins with T but not with "tr", so none of the "tr" steps may reach it.
    game.write("Maps/T.hv", "");
    // A folder counts as an entry just like a file.
    game.mkdir("Maps/trFolder");
    // Matching the prefix ignores case but sorting does not: upper-case bytes come first, which
    // gives TR-Intro.hv, trFolder, trTest.hv.
    EXPECT_EQ(stepMaps("tr", "TR-Intro.hv", 1), "trFolder");
    EXPECT_EQ(stepMaps("tr", "trFolder", 1), "trTest.hv");
    EXPECT_EQ(stepMaps("tr", "trTest.hv", 1), "TR-Intro.hv");
    // An empty current name matches nothing, so the first entry with the prefix is returned
    // whatever the step.
    EXPECT_EQ(stepMaps("tR-", "", 5), "TR-Intro.hv");
    // The current map exists, yet with no name under the prefix the answer is empty.
    EXPECT_EQ(stepMaps("x", "T.hv", 1), "");
}

TEST_F(UrlNatives, OptionsAreReplacedWhereverTheKeyMatchesElseAppended) {
    struct Case {
        std::string url, key, value, expected;
    };
    // An option's key ends at its first "=" and must match as a whole, so team leaves Teamed
    // alone. Each matching option is rewritten with the new spelling of the key, and its old value
    // is dropped up to the next "?", as in a=b. An option without a value, like Listen, gains one,
    // and empty options stay in place.
    const Case cases[] = {
        {"Map?Name=Bob?Class=X", "name", "Ann", "Map?name=Ann?Class=X"},
        {"Map", "Skin", "2", "Map?Skin=2"},
        {"", "Skin", "2", "?Skin=2"},
        {"Map??Team=1", "Skin", "2", "Map??Team=1?Skin=2"},
        {"Map?Team=1?TEAM=2?Teamed=3", "team", "0", "Map?team=0?team=0?Teamed=3"},
        {"Map?Listen?Name=Bob", "LISTEN", "1", "Map?LISTEN=1?Name=Bob"},
        {"Map?Name=a=b", "Name", "c", "Map?Name=c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(natives::withUrlOption(c.url, c.key, c.value), c.expected) << c.url;

    // Without a world only the default is stored; with one its URL changes too.
    setOption("Name", "Ann", true);
    // The option was stored as "Name" and is read as "name", so keys of the store ignore case.
    EXPECT_EQ(ConfigStore::userIni().get("DefaultPlayer", "name"), "Ann");
    EXPECT_EQ(named("playerpawn.getdefaulturl", nullptr, Bytecode().stringConst("NAME").end()), "Ann");
    // Skin was never saved, and a missing default reads as an empty string.
    EXPECT_EQ(named("playerpawn.getdefaulturl", nullptr, Bytecode().stringConst("Skin").end()), "");
    EXPECT_EQ(named("levelinfo.getlocalurl", nullptr, Bytecode().end()), "");
    UObject* entry = make("Engine.Actor");
    {
        // The world is current only while this block runs; the calls after it see none again.
        World world;
        world.url = "Map?Name=Bob";
        world.levelInfo = entry;
        setOption("Skin", "2", false);
        EXPECT_EQ(world.url, "Map?Name=Bob?Skin=2");
        // With the save flag off, the URL changed but the stored defaults did not.
        EXPECT_FALSE(ConfigStore::userIni().get("DefaultPlayer", "Skin").has_value());
        EXPECT_EQ(named("levelinfo.getlocalurl", nullptr, Bytecode().end()), "Map?Name=Bob?Skin=2");
        UObject* level = nullptr;
        callFunction(nullptr, vmNameRecords().nativesByName.at("playerpawn.getentrylevel"), Bytecode().end(), &level);
        // The entry level is answered with the world's level info.
        EXPECT_EQ(level, entry);
    }
    // Starting from a real object shows that the native writes null when there is no world.
    UObject* none = entry;
    callFunction(nullptr, vmNameRecords().nativesByName.at("playerpawn.getentrylevel"), Bytecode().end(), &none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(UrlNatives, TheAddressIsThePortAsStrtolReadsIt) {
    auto address = [&] { return named("levelinfo.getaddressurl", nullptr, Bytecode().end()); };
    EXPECT_EQ(address(), ":7777");
    struct Case {
        std::string port, expected;
    };
    // As strtol does, leading blanks are skipped, reading stops at the first character that is not
    // part of the number, and text without digits gives 0.
    const Case cases[] = {
        {"abc", ":0"}, {"  42x", ":42"}, {"-5", ":-5"}, {"", ":0"},
        // 2^32 + 1 fits a long and keeps its low 32 bits.
        {"4294967297", ":1"},
    };
    for (const Case& c : cases) {
        // The port changes between calls, so the native has to read the store every time.
        ConfigStore::systemIni().set("URL", "Port", c.port);
        EXPECT_EQ(address(), c.expected) << c.port;
    }
}

TEST_F(UrlNatives, ATravelRequestIsRecordedAndAnnounced) {
    // Builds a subclass whose event passes a fixed text to noteNative. The notes list then tells
    // which events ran and in what order. The function has to be built before its class.
    auto noting = [](const char* name, const char* parent, const char* event, const char* text) {
        test::ClassBuilder builder(name, test::scriptClass(parent), test::package("Test"));
        builder.function(event).code(Bytecode().native(noteNative).stringConst(text).end().bytes()).build();
        return builder.build();
    };
    UClass* playerClass = noting("TravelPlayer", "Engine.PlayerPawn", "PreClientTravel", "client");
    UClass* actorClass = noting("TravelActor", "Engine.Actor", "PreTravel", "travel");
    UObject* player = test::instantiate(playerClass, "Traveller");
    UObject* listener = test::instantiate(actorClass, "Listener");
    UObject* gone = test::instantiate(actorClass, "Gone");
    // An actor marked for deletion must not receive the event; if it did, "travel" would be noted
    // twice.
    gone->pendingKill = 1;
    const NativeFunction travel = vmNameRecords().nativesByName.at("playerpawn.clienttravel");
    // The arguments are the URL, the travel type and whether items are carried along.
    const Bytecode request = Bytecode().stringConst("Next?Skin=2").byteConst(2).boolConst(true).end();

    // Without a world nothing happens.
    callFunction(player, travel, request, nullptr);
    World world;
    // The empty slot checks that the walk over the actors passes over null entries.
    world.actors = {player, listener, nullptr, gone};
    // Nor without a viewing player.
    callFunction(player, travel, request, nullptr);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(world.travelPending);
    // A type of −1 stands for no request, so it must be untouched after the refused calls.
    EXPECT_EQ(world.travelType, -1);

    // Giving the pawn a Player object is what makes the request count; nothing else differs from
    // the refused call.
    setScriptValueAt<UObject*>(*player, offsets::PlayerPawn::Player, make("Engine.Player"));
    callFunction(player, travel, request, nullptr);
    // The travelling player is told before the other actors.
    EXPECT_EQ(notes, (std::vector<std::string>{"client", "travel"}));
    EXPECT_EQ(world.travelURL, "Next?Skin=2");
    EXPECT_EQ(world.travelType, 2);
    EXPECT_TRUE(world.travelPending);
    EXPECT_TRUE(world.travelItems);
}

} // namespace
} // namespace hv
