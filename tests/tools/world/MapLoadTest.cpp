// A map the map writer saved, loaded by a game host: the order of the load's events on a fresh level, on a
// stored level and with actors carried over, the state the load leaves, and each refusal.
#include "tools/mapfiles/MapFixture.h"

#include "core/ConfigStore.h"
#include "core/Frame.h"
#include "core/IniFile.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "mapfiles/MapWriter.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "package/resources/ULevel.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/StderrCapture.h"
#include "support/TestGameHost.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/actors/ActorState.h"
#include "world/saves/LevelSave.h"
#include "world/saves/SaveDirectories.h"
#include "world/saves/SavedLevels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hv {
namespace {

using K = PropertyKind;
using Log = std::vector<std::string>;
using namespace offsets;

// Natives of the probe classes: Note(Event, OtherAt) and the GameInfo's InitGame and Login.
constexpr uint16_t noteNative = 4090;
constexpr uint16_t initGameNative = 4091;
constexpr uint16_t loginNative = 4092;

// Shared by the natives, which are plain functions and have no fixture to write to. Entries are
// "Actor.Event", with an optional argument after a space, in the order the events ran.
Log events;
// Keyed by the event alone, so a reaction runs for each actor that notes the event and has to
// check the name of its argument if it is meant for one actor.
std::map<std::string, std::function<void(UObject*)>> reactions;
// What Login answers: the pawn's class is the one asked for unless `refuseLogin`.
bool refuseLogin = false;

// Runs inside the script event that called it, so frame.locals is the block of that event's own
// parameters. OtherAt is a byte offset into the block, and a negative value means the event has no
// argument worth noting.
void note(UObject* self, Frame& frame, void*) {
    // Parameters are read from the bytecode stream, so the reads must follow the declared order
    // and endParameters must come after the last of them.
    const auto event = vm::readParameter<std::string>(frame);
    const auto otherAt = vm::readParameter<int32_t>(frame);
    frame.endParameters();
    UObject* other = nullptr;
    if (otherAt >= 0 && frame.locals != nullptr)
        std::memcpy(&other, frame.locals + otherAt, sizeof other);
    // A null argument is logged as "None", which keeps it apart from an event without one:
    // "Host0.PostLogin None" against "A.BeginPlay".
    events.push_back(self->name.str() + "." + event +
                     (otherAt >= 0 ? " " + (other != nullptr ? other->name.str() : std::string("None")) : ""));
    // The reaction runs after the entry is logged, so events it sets off itself land behind the
    // one that caused them.
    if (const auto found = reactions.find(event); found != reactions.end())
        found->second(self);
}

void initGame(UObject* self, Frame& frame, void*) {
    const auto options = vm::readParameter<std::string>(frame);
    // Error is of no use here, but it has to be read to move past it before the parameters end.
    vm::readStringParameter(frame);
    frame.endParameters();
    events.push_back(self->name.str() + ".InitGame " + options);
}

// Stands in for the game's login: it logs the portal and the options, then spawns the requested
// class in the current world. The reads follow the order in which gameClass declares the
// parameters.
void login(UObject* self, Frame& frame, void* result) {
    const auto portal = vm::readParameter<std::string>(frame);
    const auto options = vm::readParameter<std::string>(frame);
    // This points at the caller's own string, so the refusal text written through it reaches the
    // code that asked for the login.
    std::string* error = vm::readStringParameter(frame);
    auto* cls = dynamic_cast<UClass*>(vm::readParameter<UObject*>(frame));
    frame.endParameters();
    events.push_back(self->name.str() + ".Login " + portal + " " + options);
    // Stays null on a refusal, and the null is stored as the result just as a pawn would be.
    UObject* pawn = nullptr;
    if (refuseLogin)
        *error = "the door is shut";
    else
        pawn = currentWorld->spawnActor(cls, nullptr, Name(), Vector{}, Rotator{}, nullptr, true, nullptr);
    vm::storeResult(result, pawn);
}

// The body of a probe event: one call of Note with two constants. It passes an offset instead of
// the object, because the code is built before there is an object to pass.
test::Bytecode noteCode(const char* event, int32_t otherAt) {
    return test::Bytecode().native(noteNative).stringConst(event).intConst(otherAt).end();
}

// Builds script classes whose events log themselves, saves a small map with them and leaves the
// loading to each test. The tests then compare the log and the state of the world.
class MapLoad : public test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Saved levels go below the test's own directory, apart from those of a real game.
        savegame::setSaveRootDirectory(dir.path() / "Save");
        // The configuration outlives a test, and one test empties it, so it is filled anew each
        // time.
        ConfigStore::userIni() = IniFile();
        // These entries fill in what a URL leaves out: "?Name=Bob" replaces this name, while the
        // class still comes from the next entry.
        ConfigStore::userIni().set("DefaultPlayer", "Name", "Player");
        ConfigStore::userIni().set("DefaultPlayer", "Class", "Hero");
        events.clear();
        reactions.clear();
        refuseLogin = false;
        registerNative(noteNative, note);
        noteClass();
        registerNative(initGameNative, initGame);
        registerNative(loginNative, login);
        // The order of this list has no effect on the log; the log shows the order in which the
        // load sends the events.
        thing = probeClass("Thing", "Engine.Actor",
                           {"PreBeginPlay", "BeginPlay", "PostBeginPlay", "SetInitialState", "PostPostBeginPlay",
                            "ConBindEvents", "TravelPreAccept", "TravelPostAccept"});
        // Only the events named here are logged, so the pawn's begin-play events leave no trace in
        // the expected lists.
        hero = probeClass("Hero", "Engine.PlayerPawn", {"Possess", "TravelPreAccept", "TravelPostAccept"});
        hostClass = gameClass();
    }

    // A reaction may hold references to locals of the test that set it, which are gone by now.
    void TearDown() override { reactions.clear(); }

    // Note(Event, OtherAt), the native the probes' events call.
    static void noteClass() {
        test::ClassBuilder notes("MapLoadNotes", findClass("Core.Object"), findOrCreatePackage(Name("Engine")));
        // Event and OtherAt are declared in the order in which note reads them.
        notes.function("Note")
            .param(K::Str, "Event")
            .param(K::Int, "OtherAt")
            .functionFlags(FunctionFlags::Native)
            .nativeIndex(noteNative)
            .build();
        notes.build();
    }

    // A built class made findable by name and given the metaclass a loaded class has: without it the map
    // writer cannot name the class in an import, and the map's references to it are written as None.
    static UClass* registered(UClass* cls) {
        cls->objectClass = intrinsicClass(Name("Class"));
        // Assignment replaces the class an earlier test stored under the same name, so lookups
        // find the one just built.
        objectSystem().classes[cls->name] = cls;
        return cls;
    }

    // A subclass of the Engine class whose events note themselves. It lives in the Engine package, so a map
    // read back finds it by name as it finds the intrinsic classes.
    static UClass* probeClass(const char* name, const char* parent, std::initializer_list<const char*> noted,
                              std::initializer_list<const char*> notedWithOther = {}) {
        test::ClassBuilder builder(name, findClass(parent), findOrCreatePackage(Name("Engine")));
        // Offset -1 tells Note that there is no argument to log.
        for (const char* event : noted)
            builder.function(event).code(noteCode(event, -1).bytes()).build();
        // Other is the first parameter and so sits at offset 0 of the event's locals.
        for (const char* event : notedWithOther)
            builder.function(event).param(K::Object, "Other").code(noteCode(event, 0).bytes()).build();
        return registered(builder.build());
    }

    // The game class of the test map. InitGame and Login go straight to their natives because they
    // take strings or return a pawn; the other events only note themselves through bytecode.
    static UClass* gameClass() {
        test::ClassBuilder builder("Host", findClass("Engine.GameInfo"), findOrCreatePackage(Name("Engine")));
        builder.function("InitGame")
            .param(K::Str, "Options")
            .outParam(K::Str, "Error")
            .functionFlags(FunctionFlags::Native)
            .nativeIndex(initGameNative)
            .build();
        // The four parameters must keep the order in which login reads them. Error is an out
        // parameter so that the refusal text travels back.
        builder.function("Login")
            .param(K::Str, "Portal")
            .param(K::Str, "Options")
            .outParam(K::Str, "Error")
            .param(K::Class, "SpawnClass")
            .returns(K::Object)
            .functionFlags(FunctionFlags::Native)
            .nativeIndex(loginNative)
            .build();
        for (const char* event : {"DetailChange", "PostPostBeginPlay"})
            builder.function(event).code(noteCode(event, -1).bytes()).build();
        // NewPlayer is the only parameter, hence offset 0, and the log shows it as in
        // "Host0.AcceptInventory Hero0".
        for (const char* event : {"AcceptInventory", "PostLogin"})
            builder.function(event).param(K::Object, "NewPlayer").code(noteCode(event, 0).bytes()).build();
        return registered(builder.build());
    }

    // Expects the LevelInfo in slot 0 of the level, since the new actor's Level reference is taken
    // from there. The actor is appended, so the order of the calls is the order in the saved map.
    UObject* place(ULevel* level, UClass* cls, const char* name, bool isStatic = false) {
        UObject* actor = newObject(cls, level->outer, Name(name), 0);
        actor->loaded = 1;
        setScriptValueAt<UObject*>(*actor, Actor::Level, level->actors[0]);
        actor::setFlag(*actor, Actor::bStatic, isStatic);
        level->actors.push_back(actor);
        return actor;
    }

    // The map "Docks": the LevelInfo (whose game is Host) and the builder brush, then A, the static S and
    // B, saved by the map writer and registered as the package Docks.
    void saveDocks() {
        // The level is built in a package of another name, so the later load of Docks has to come
        // from the file.
        ULevel* level = makeLevel("DocksWork");
        level->actors.pop_back(); // the PlayerStart
        // This makes the load spawn a Host as the game, the Host0 of the logs.
        setScriptValueAt<UObject*>(*level->actors[0], LevelInfo::DefaultGameType, hostClass);
        place(level, thing, "A");
        // The static actor stands between the two others on purpose: its place shows whether a
        // list is in file order (A, S, B) or in tick order (S, A, B).
        place(level, thing, "S", true);
        place(level, thing, "B");
        const std::filesystem::path path = dir.path() / "Maps" / "Docks.hv";
        std::string error;
        // A failed assertion here leaves only this helper; the calling test runs on and fails at
        // its load.
        ASSERT_TRUE(mapwriter::saveMap(level, path, &error)) << error;
        // From here on the plain name Docks is enough to load the map.
        setPackageFile(Name("Docks"), path);
    }

    // Returns the first actor of that name, or null if there is none. Empty slots, which a
    // destroyed actor may leave, are passed over.
    static UObject* named(World& world, const char* name) {
        for (UObject* actor : world.actors)
            if (actor != nullptr && actor->name.str() == name)
                return actor;
        return nullptr;
    }

    // Empty slots stay in the list as "None", so positions still match those of the actors.
    static std::vector<std::string> names(const std::vector<UObject*>& actors) {
        std::vector<std::string> list;
        for (UObject* actor : actors)
            list.push_back(actor != nullptr ? actor->name.str() : "None");
        return list;
    }

    UClass* thing = nullptr;
    UClass* hero = nullptr;
    UClass* hostClass = nullptr;
};

std::string hostName() {
    char name[HOST_NAME_MAX + 1] = {};
    // One byte is held back, so the zeroed buffer stays terminated even if the name fills it.
    gethostname(name, sizeof name - 1);
    std::string text(name);
    // The level stores the computer name in upper case. The cast to unsigned char is needed
    // because toupper is undefined for negative values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Each begin-play phase goes through all the actors before the next one starts, and login follows
// only after the last phase. The LevelInfo and the builder brush are not probes, so they are
// missing from the log.
TEST_F(MapLoad, AFreshLevelBeginsPlayInOrderAndLogsThePlayerIn) {
    saveDocks();
    test::TestGameHost host;
    World& world = host.world();
    // The URL has all three parts: a file path, an option and, behind the #, the portal that Login
    // receives.
    ASSERT_TRUE(world.loadMap("Maps/Docks.hv?Name=Bob#Door"));

    // The class comes from the user configuration and the name from the URL, where Bob has
    // replaced Player.
    const std::string options = "?Class=Hero?Name=Bob";
    // The GameInfo's spawn sends it the spawn's own events first.
    EXPECT_EQ(events, (Log{"Host0.PostPostBeginPlay", "Host0.InitGame " + options,
                           "A.PreBeginPlay", "S.PreBeginPlay", "B.PreBeginPlay",
                           "A.BeginPlay", "S.BeginPlay", "B.BeginPlay",
                           "A.PostBeginPlay", "S.PostBeginPlay", "B.PostBeginPlay",
                           "A.SetInitialState", "S.SetInitialState", "B.SetInitialState",
                           "A.PostPostBeginPlay", "S.PostPostBeginPlay", "B.PostPostBeginPlay",
                           "Host0.PostPostBeginPlay",
                           "Host0.DetailChange",
                           "Host0.Login Door " + options,
                           "Hero0.Possess", "Hero0.TravelPreAccept",
                           "Host0.AcceptInventory Hero0",
                           "Hero0.TravelPostAccept",
                           "Host0.PostLogin Hero0"}));

    // The world keeps the URL as it was given, without the class that was filled in for the login.
    EXPECT_EQ(world.url, "Maps/Docks.hv?Name=Bob#Door");
    ASSERT_NE(world.level, nullptr);
    EXPECT_EQ(world.level->outermost()->name.str(), "Docks");
    // Static actors have moved to the front, S before A, although the events above still ran in
    // file order. The game and the pawn, spawned during the load, come last.
    EXPECT_EQ(names(world.actors), (std::vector<std::string>{world.levelInfo->name.str(),
                                                             world.actors[1]->name.str(), "S", "A", "B",
                                                             "Host0", "Hero0"}));
    // LevelInfo, brush and S take slots 0 to 2, so ticking starts with A in slot 3.
    EXPECT_EQ(world.firstTickedIndex, 3u);
    // The level's own list must match the world's, with the reordering and the two spawned actors
    // included.
    EXPECT_EQ(world.level->actors, world.actors);

    UObject& info = *world.levelInfo;
    EXPECT_TRUE(actor::flag(info, LevelInfo::bBegunPlay));
    EXPECT_FALSE(actor::flag(info, LevelInfo::bStartup));
    EXPECT_TRUE(actor::flag(info, LevelInfo::bHighDetailMode));
    // The property block holds real std::string objects, so the value can be read in place at its
    // offset.
    EXPECT_EQ(*reinterpret_cast<std::string*>(info.propertyBlock + LevelInfo::EngineVersion), "1100");
    EXPECT_EQ(*reinterpret_cast<std::string*>(info.propertyBlock + LevelInfo::MinNetVersion), "1100");
    EXPECT_EQ(*reinterpret_cast<std::string*>(info.propertyBlock + LevelInfo::ComputerName), hostName());
    EXPECT_EQ(world.gameInfo, named(world, "Host0"));
    EXPECT_EQ(actor::ref(info, LevelInfo::Game), world.gameInfo);
    // This covers the loaded actors as well as Host0 and Hero0, which were spawned during the
    // load.
    for (UObject* actor : world.actors) {
        EXPECT_EQ(actor::ref(*actor, Actor::Level), world.levelInfo) << actor->name.str();
        EXPECT_EQ(actor::ref(*actor, Actor::XLevel), world.level) << actor->name.str();
    }

    UObject* pawn = world.player();
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->objectClass, hero);
    ASSERT_NE(world.viewport, nullptr);
    EXPECT_EQ(world.viewport->name.str(), "Viewport0");
    EXPECT_EQ(world.viewport->outer, findOrCreatePackage(Name("Transient")));
    EXPECT_EQ(world.viewport->objectClass, engineClasses().viewport);
    // Pawn and viewport refer to each other, and so do viewport and console, so both directions
    // are checked.
    EXPECT_EQ(actor::ref(*pawn, PlayerPawn::Player), world.viewport);
    EXPECT_EQ(actor::ref(*world.viewport, Player::Actor), pawn);
    UObject* console = actor::ref(*world.viewport, Player::Console);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->objectClass, findClass("Engine.Console"));
    EXPECT_EQ(actor::ref(*console, Console::Viewport), world.viewport);
    EXPECT_LE(world.objectWatermark, allObjects().size());
    EXPECT_GT(world.objectWatermark, 0u);
}

TEST_F(MapLoad, AStoredLevelKeepsItsGameAndTouchingAndRebindsItsConversations) {
    saveDocks();
    const std::filesystem::path stored = savegame::currentSaveDirectory() / "Docks.hvs";
    {
        // The first host is confined to this block, so its world is gone before the second host
        // loads the stored level.
        test::TestGameHost first;
        ASSERT_TRUE(first.world().loadMap("Docks"));
        World& world = first.world();
        // The reference must come back pointing at the S of the new world, which is compared
        // further down.
        setScriptValueAt<UObject*>(*named(world, "A"), actor::touchingSlot(0), named(world, "S"));
        world.timeSeconds = 7.5f;
        std::string error;
        ASSERT_TRUE(savegame::saveLevel(world, stored, false, &error)) << error;
    }
    // Drops the entries of the first load; only those of the stored level are compared.
    events.clear();
    // A's ConBindEvents destroys B before B is reached.
    reactions["ConBindEvents"] = [](UObject* self) {
        // S sends the same event and comes first, so without this check B would be gone before A
        // had its turn.
        if (self->name.str() == "A")
            for (UObject* actor : currentWorld->actors)
                if (actor != nullptr && actor->name.str() == "B")
                    currentWorld->destroyActor(actor);
    };
    test::TestGameHost host;
    World& world = host.world();
    // The pending level has to be set before the load, which then takes the stored file instead of
    // the map. The load uses it up, as the last check of this test shows.
    ASSERT_TRUE(savegame::setPendingSavedLevel("Docks?Name=Bob"));
    float timeDuringConBind = -1.0f;
    reactions["PostPostBeginPlay"] = [&](UObject*) {
        // The negative start value lets only the first PostPostBeginPlay record the time. It has
        // to be 7.5 already, so the stored time is restored before that event.
        if (timeDuringConBind < 0)
            timeDuringConBind = currentWorld->timeSeconds;
    };
    ASSERT_TRUE(world.loadMap("Docks?Name=Bob"));

    ASSERT_NE(world.player(), nullptr);
    // The name is read from the world instead of being written out, because its number depends on
    // the names already in use. The log that follows has no InitGame and no begin-play phases
    // before PostPostBeginPlay, and B is missing because A destroyed it.
    const std::string pawn = world.player()->name.str();
    // The stored list is in tick order: the static S first.
    EXPECT_EQ(events, (Log{"S.ConBindEvents", "A.ConBindEvents",
                           "S.PostPostBeginPlay", "A.PostPostBeginPlay", "Host0.PostPostBeginPlay",
                           "Host0.DetailChange", "Host0.Login  ?Class=Hero?Name=Bob",
                           pawn + ".Possess", pawn + ".TravelPreAccept", "Host0.AcceptInventory " + pawn,
                           pawn + ".TravelPostAccept", "Host0.PostLogin " + pawn}));
    EXPECT_EQ(world.level->outermost()->name.str(), "SaveGame_Docks");
    EXPECT_FLOAT_EQ(timeDuringConBind, 7.5f);
    int games = 0;
    for (UObject* actor : world.actors)
        games += actor != nullptr && actor->objectClass == hostClass ? 1 : 0;
    // The stored game is taken over; a second Host would mean that the load had spawned a new one
    // as for a fresh level.
    EXPECT_EQ(games, 1);
    EXPECT_EQ(world.gameInfo, named(world, "Host0"));
    EXPECT_EQ(actor::ref(*named(world, "A"), actor::touchingSlot(0)), named(world, "S"));
    EXPECT_TRUE(savegame::pendingLevelFile().empty());
}

TEST_F(MapLoad, CarriedActorsArriveAfterThePawnAndHearTheirEventsLastToFirst) {
    UClass* gear = probeClass("Gear", "Engine.Actor", {"TravelPreAccept", "TravelPostAccept"});
    saveDocks();
    test::TestGameHost host;
    // One record for the player and two for carried actors. The player's record has no class and
    // adds no actor of its own: the pawn still comes from Login.
    std::vector<TravelActorRecord> carried(3);
    carried[0].isPlayer = true;
    carried[0].id = 11;
    carried[1].actorClass = gear;
    carried[1].id = 12;
    carried[2].actorClass = gear;
    carried[2].id = 13;
    // The records are moved into the host, so the local list must not be used after this call.
    host.handOver({{"Health", "40"}}, std::move(carried));
    ASSERT_TRUE(host.world().loadMap("Docks"));

    // The last nine entries are what follows Login. The pawn hears TravelPreAccept first and
    // TravelPostAccept last, with the two Gear actors in reverse order in between, Gear1 before
    // Gear0. The log needs at least nine entries for this range to be valid.
    const Log tail(events.end() - 9, events.end());
    EXPECT_EQ(tail, (Log{"Hero0.Possess", "Hero0.TravelPreAccept", "Gear1.TravelPreAccept", "Gear0.TravelPreAccept",
                         "Host0.AcceptInventory Hero0", "Gear1.TravelPostAccept", "Gear0.TravelPostAccept",
                         "Hero0.TravelPostAccept", "Host0.PostLogin Hero0"}));
    EXPECT_EQ(host.world().level->travelInfo,
              (std::vector<std::pair<std::string, std::string>>{{"Health", "40"}}));
    // The load takes the carried actors out of the world's list once they have arrived.
    EXPECT_TRUE(host.world().travelActors.empty());
}

// Prepares three packages that cannot be played and then runs a table of loads. The last row is
// the counterpart: it has to succeed although neither the URL nor the configuration gives a usable
// class.
TEST_F(MapLoad, EachRefusalSaysWhyAndAnswersFalse) {
    saveDocks();
    // A package whose MyLevel the editor alone may open.
    {
        ULevel* level = makeLevel("SealedWork");
        PackageWriter writer(Name("Sealed"));
        // The callback answers the same flags for whatever object it is asked about, so the level
        // is marked no matter which export it is.
        writer.setExportFlags([](UObject*) { return 0x00100000u; });
        writer.addExport(level, nullptr);
        const std::filesystem::path path = dir.path() / "Sealed.hv";
        ASSERT_TRUE(writer.write(path, nullptr));
        setPackageFile(Name("Sealed"), path);
    }
    // A package without a level.
    {
        PackageWriter writer(Name("Bare"));
        // The package is valid and has an export, so the refusal can only be due to the missing
        // level.
        writer.addExport(newObject(thing, findOrCreatePackage(Name("BareWork")), Name("Crate"), 0), nullptr);
        const std::filesystem::path path = dir.path() / "Bare.hv";
        ASSERT_TRUE(writer.write(path, nullptr));
        setPackageFile(Name("Bare"), path);
    }
    // A level without its LevelInfo.
    {
        ULevel* level = makeLevel("VoidWork");
        // Slot 0 is emptied but kept, so the map can still be saved and the fault shows only on
        // loading.
        level->actors[0] = nullptr;
        std::string error;
        ASSERT_TRUE(mapwriter::saveMap(level, dir.path() / "Void.hv", &error)) << error;
        setPackageFile(Name("Void"), dir.path() / "Void.hv");
    }
    struct Case {
        std::string url;
        // Runs before the host is made and sets the shared state that the row needs.
        std::function<void()> before;
        // An empty message fits both a silent refusal and a success; the result tells the two
        // apart in the loop.
        std::string message;
        bool result;
    };
    const std::vector<Case> cases = {
        {"Nowhere?Name=Bob", [] {}, "map not found: Nowhere\n", false},
        {"Bare", [] {}, "no level in Bare\n", false},
        {"Sealed", [] { setEditorMode(false); }, "no level in Sealed\n", false},
        {"Void", [] {}, "", false},
        {"Docks", [] { refuseLogin = true; }, "login failed: the door is shut\n", false},
        {"Docks?Class=Nobody", [] { ConfigStore::userIni() = IniFile(); }, "", true},
    };
    for (const Case& c : cases) {
        c.before();
        test::TestGameHost host;
        // Capturing starts after the host is made, so output from its construction does not count
        // towards the load.
        test::StderrCapture capture;
        EXPECT_EQ(host.world().loadMap(c.url), c.result) << c.url;
        // An empty message is part of any text, so for such rows this proves nothing and the
        // branches below check the output themselves.
        EXPECT_THAT(capture.text(), ::testing::HasSubstr(c.message)) << c.url;
        if (c.message.empty() && c.result) {
            // No class by the URL nor by the user configuration: the game's own player class logs in.
            EXPECT_EQ(capture.text().find("failed"), std::string::npos) << capture.text();
            ASSERT_NE(host.world().player(), nullptr);
            EXPECT_EQ(host.world().player()->objectClass, findClass("Halvan.RKHollisMale"));
            EXPECT_NE(host.world().gameInfo, nullptr);
        } else if (c.message.empty()) {
            // Only the package without a LevelInfo gets here: the load refuses without a word, and
            // the world already has the level but no LevelInfo.
            EXPECT_EQ(capture.text(), "");
            EXPECT_NE(host.world().level, nullptr);
            EXPECT_EQ(host.world().levelInfo, nullptr);
        }
        // Both settings are global, so they are put back before the next row runs.
        setEditorMode(true);
        refuseLogin = false;
    }
}

} // namespace
} // namespace hv
