// Console lines in a running world: the world words and the script functions marked console-callable.
#include "runtime/natives/ActorNativesWorld.h"
#include "runtime/vm/ScriptTest.h"

#include "core/AsciiCase.h"
#include "core/Frame.h"
#include "core/UFunction.h"
#include "natives/console/ConsoleCommands.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"
#include "world/EngineClasses.h"

#include <climits>
#include <cmath>

namespace hv {
namespace {

using K = PropertyKind;

// Say and Quiet are both bound to this index, as is the Say of the console class in the last test,
// so they run the same code.
constexpr uint16_t sayNative = 4091;
// Function flag bit that lets a console line call the function; it is combined with
// FunctionFlags::Native.
constexpr uint32_t consoleCallable = 0x200;

// Say(int Count, string Text) returns "<self>:<Count>|<Text>".
void say(UObject* self, Frame& frame, void* result) {
    const int32_t count = vm::readParameter<int32_t>(frame);
    const std::string text = vm::readParameter<std::string>(frame);
    frame.endParameters();
    vm::storeResult(result, self->name.str() + ":" + std::to_string(count) + "|" + text);
}

// A world in the box room whose player P (a PlayerPawn at (100, 100, 50), eye height 10) has the
// console-callable function Say and the plain function Quiet, and two walkers.
class ConsoleWorld : public test::ActorNativesWorld {
protected:
    // The base SetUp comes first because the actors are placed in the world it provides. The
    // native is registered before any line can call Say.
    void SetUp() override {
        ActorNativesWorld::SetUp();
        registerNative(sayNative, say);
        test::ClassBuilder builder("ConsolePawn", test::scriptClass("Engine.PlayerPawn"), test::package("Test"));
        builder.function("Say")
            .param(K::Int, "Count")
            .param(K::Str, "Text")
            .returns(K::Str)
            .functionFlags(consoleCallable | FunctionFlags::Native)
            .nativeIndex(sayNative)
            .build();
        // Quiet differs from Say in lacking the console-callable flag, although its native is the
        // same. A refused call is therefore due to the flag and not to a missing implementation.
        builder.function("Quiet").returns(K::Str).functionFlags(FunctionFlags::Native).nativeIndex(sayNative).build();
        pawnClass = builder.build();
        player = actorOf(pawnClass, {100, 100, 50});
        // A fixed name makes replies such as "P:3|..." predictable.
        player->name = Name("P");
        set<float>(player, offsets::Pawn::EyeHeight, 10);
        world->setPlayer(player);
        first = walker({10, 20, 30});
        // Stands straight along +Y from the player, with its centre 5 below the player's eye; the
        // aiming test relies on both.
        second = walker({100, 200, 55}, 10, 10);
        // Found by name, as the classes of loaded packages are.
        objectSystem().classes.emplace(Name("Walker"), walkerClass);
        // World commands find the world through this global, which only borrows the pointer that
        // the fixture holds.
        currentWorld = world.get();
    }
    // The global is cleared before the base tears down, so it doesn't outlast the world.
    void TearDown() override {
        currentWorld = nullptr;
        ActorNativesWorld::TearDown();
    }

    // Pitch, yaw and roll in that order, printed as stored without wrapping, so that one string
    // comparison checks all three.
    static std::string text(const Rotator& r) {
        return std::to_string(r.pitch) + " " + std::to_string(r.yaw) + " " + std::to_string(r.roll);
    }
    // The view and the body's rotation are separate fields; aiming may change one axis of the body
    // while it replaces the whole view.
    std::string viewOf(UObject* actor) { return text(get<Rotator>(actor, offsets::Pawn::ViewRotation)); }
    std::string facingOf(UObject* actor) { return text(get<Rotator>(actor, offsets::Actor::Rotation)); }

    UClass* pawnClass = nullptr;
    UObject* player = nullptr;
    UObject* first = nullptr;
    UObject* second = nullptr;
};

TEST_F(ConsoleWorld, ListsAndCountsTheLiveActors) {
    // The map name is taken from the package that is the level's outer.
    level->outer = test::package("DemoMap");
    const std::string firstName = first->name.str();
    const std::string secondName = second->name.str();
    EXPECT_EQ(executeConsoleCommand(nullptr, "actorlist Walker"),
              firstName + " 10 20 30\n" + secondName + " 100 200 55\n");
    EXPECT_EQ(executeConsoleCommand(nullptr, "actorlist NoSuchClass"), "");
    EXPECT_EQ(executeConsoleCommand(nullptr, "MAPNAME"), "DemoMap");
    // Destroying one of the two walkers brings their count down to 1.
    ASSERT_TRUE(world->destroyActor(second));
    EXPECT_EQ(executeConsoleCommand(nullptr, "actorstats"), "ConsolePawn 1\nLevelInfo 1\nWalker 1\n");

    // A circular inventory chain is followed for 200 items.
    set<UObject*>(player, offsets::Actor::Inventory, first);
    // The chain runs player, first, player and so on. Listing starts with the item after the
    // player, so 200 items make 100 pairs of Walker and ConsolePawn. Without the limit the walk
    // would never end.
    set<UObject*>(first, offsets::Actor::Inventory, player);
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += "Walker ConsolePawn ";
    EXPECT_EQ(executeConsoleCommand(nullptr, "invlist"), expected);
}

TEST_F(ConsoleWorld, InspectShowsTheValuesThatDifferFromTheDefaults) {
    const std::string inspected = executeConsoleCommand(nullptr, "inspect " + first->name.str());
    EXPECT_NE(inspected.find("CollisionRadius=10.000000 "), std::string::npos) << inspected;
    EXPECT_NE(inspected.find("Location="), std::string::npos) << inspected;
    EXPECT_EQ(inspected.find("bHidden"), std::string::npos) << "an unchanged value is left out";
    // The last 12 characters are the whole " state=None" ending with its newline, so the state
    // closes the listing.
    EXPECT_EQ(inspected.substr(inspected.size() - 12), " state=None\n");
    EXPECT_EQ(executeConsoleCommand(nullptr, "inspect Nobody"), "");
}

TEST_F(ConsoleWorld, SetChangesTheDefaultsAndEveryLiveObjectOfTheClass) {
    // Marked as deleted but not removed, so that set has to skip it by its flag.
    second->pendingKill = 1;
    EXPECT_EQ(executeConsoleCommand(nullptr, "set Walker CollisionRadius 33.5"), "");
    EXPECT_EQ(get<float>(first, offsets::Actor::CollisionRadius), 33.5f);
    EXPECT_EQ(get<float>(second, offsets::Actor::CollisionRadius), 10.0f) << "a deleted object is left alone";
    EXPECT_EQ(get<float>(player, offsets::Actor::CollisionRadius), 10.0f) << "another class is left alone";
    // The class name is matched without regard to case, and the float is printed with six
    // decimals.
    EXPECT_EQ(executeConsoleCommand(nullptr, "get walker CollisionRadius"), "33.500000");
    for (const char* line : {"set Walker NoSuchProperty 1", "get Walker NoSuchProperty"})
        EXPECT_EQ(executeConsoleCommand(nullptr, line), "Unrecognized property NoSuchProperty") << line;
}

TEST_F(ConsoleWorld, TouchNamesTheActorIgnoringCase) {
    UObject* toucher = spawn("Engine.Actor", {300, 300, 100}, 10, 10);
    // Drops events logged while the actor was spawned, leaving only those of the touch command.
    test::eventLog.clear();
    const std::string name = toucher->name.str();
    // The lower-cased name still finds the actor, and the reply uses the actor's own spelling. The
    // Touch event runs on the named actor with the player as its argument.
    EXPECT_EQ(executeConsoleCommand(nullptr, "touch " + foldedCopy(name)), "touched " + name);
    EXPECT_EQ(test::eventLog, std::vector<std::string>{name + ".Touch P"});
    EXPECT_EQ(executeConsoleCommand(nullptr, "touch Nobody"), "no actor Nobody");
    EXPECT_EQ(executeConsoleCommand(nullptr, "trigger Nobody"), "no actor Nobody");
    EXPECT_EQ(executeConsoleCommand(nullptr, "giveitem NoSuchClass"), "cannot give NoSuchClass");
}

TEST_F(ConsoleWorld, AimingTurnsTheViewAndTheBodysYaw) {
    set(player, offsets::Actor::Rotation, Rotator{5, 6, 7});
    // From the eye at (100, 100, 60): a coordinate that is no number counts as 0.
    executeConsoleCommand(nullptr, "lookat nan 100 60");
    // The point becomes (0, 100, 60), so from the eye the direction is (-100, 0, 0), a half turn
    // of 32768 with no pitch.
    EXPECT_EQ(viewOf(player), "0 32768 0");
    // Pitch 5 and roll 7 of the body survive; only its yaw follows the view.
    EXPECT_EQ(facingOf(player), "5 32768 7");
    executeConsoleCommand(nullptr, "lookat_actor " + second->name.str());
    // The target height is 55 + 10 / 2 = 60, level with the eye, so pitch is 0. Aiming at the
    // centre itself would tilt the view down.
    EXPECT_EQ(viewOf(player), "0 16384 0") << "aimed at half the actor's height";
    executeConsoleCommand(nullptr, "lookat 100 100");
    EXPECT_EQ(viewOf(player), "0 16384 0") << "two numbers are not a point";
}

TEST_F(ConsoleWorld, TeleportMovesThePlayerAndFacesTheGivenYaw) {
    struct Row {
        const char* line;
        Vector location;
        const char* facing;
    };
    // The rows depend on their order, since the third expects the place and facing left by the
    // second. A yaw left out counts as 0, 70000 is stored without wrapping to one turn, and a
    // number too large is held to 2147483647.
    for (const Row& row : {Row{"teleport 200 200 100", {200, 200, 100}, "0 0 0"},
                           Row{"teleport 300 200 100 70000", {300, 200, 100}, "0 70000 0"},
                           Row{"teleport 1 2", {300, 200, 100}, "0 70000 0"},
                           Row{"teleport 250 200 100 99999999999999999999", {250, 200, 100}, "0 2147483647 0"}}) {
        set(player, offsets::Pawn::ViewRotation, Rotator{1, 2, 3});
        // The view was just set to 1 2 3, so a match with the facing below proves that the
        // teleport wrote it.
        executeConsoleCommand(nullptr, row.line);
        const Vector at = get<Vector>(player, offsets::Actor::Location);
        EXPECT_EQ(at.x, row.location.x) << row.line;
        EXPECT_EQ(at.y, row.location.y) << row.line;
        EXPECT_EQ(at.z, row.location.z) << row.line;
        EXPECT_EQ(facingOf(player), row.facing) << row.line;
        // The line with too few numbers moves nothing and leaves the view at 1 2 3, which differs
        // from the facing.
        if (std::string(row.line) != "teleport 1 2") {
            EXPECT_EQ(viewOf(player), row.facing) << row.line;
        }
    }
}

TEST_F(ConsoleWorld, ConsoleCallableFunctionsTakeTheirParametersFromTheLine) {
    struct Row {
        UObject* caller;
        const char* line;
        const char* result;
    };
    UObject* other = actorOf(pawnClass, {50, 50, 50});
    other->name = Name("Other");
    UObject* gone = actorOf(pawnClass, {60, 60, 50});
    // A caller marked as deleted is passed over, and its line goes to the player just as with a
    // null caller.
    gone->pendingKill = 1;
    // Count takes the first word and Text the rest of the line: spaces around the text are
    // dropped, while the double space inside it stays. Parameters missing from the line become 0
    // and an empty string.
    for (const Row& row : {Row{player, "Say 3  hello  big world ", "P:3|hello  big world"},
                           Row{player, "say", "P:0|"},
                           Row{other, "Say 1 x", "Other:1|x"},
                           Row{gone, "Say 2 y", "P:2|y"},
                           Row{nullptr, "SAY 4", "P:4|"}})
        EXPECT_EQ(executeConsoleCommand(row.caller, row.line), row.result) << row.line;

    test::StderrCapture capture;
    // The refused function is treated like an unknown word: an empty result and the whole line on
    // stderr.
    EXPECT_EQ(executeConsoleCommand(player, "Quiet now"), "");
    EXPECT_EQ(capture.text(), "unrecognized command: Quiet now\n") << "a function not marked console-callable";
}

// Three objects could answer here. A walker has no Say, so its line passes to the console and
// stops there, before the player; when the player itself is the caller, it answers first.
TEST_F(ConsoleWorld, TheConsoleAnswersBeforeThePlayer) {
    test::ClassBuilder consoleBuilder("CallableConsole", test::scriptClass("Engine.Console"), test::package("Test"));
    consoleBuilder.function("Say")
        .param(K::Int, "Count")
        .param(K::Str, "Text")
        .returns(K::Str)
        .functionFlags(consoleCallable | FunctionFlags::Native)
        .nativeIndex(sayNative)
        .build();
    UObject* console = test::instantiate(consoleBuilder.build(), "TheConsole");
    // The engine class cache takes Engine.Player when there is no Engine.Viewport.
    UObject* viewport = test::instantiate(test::scriptClass("Engine.Player"), "TheViewport");
    set(viewport, offsets::Player::Console, console);
    // The console is reached through the world's viewport and that viewport's Console field, so
    // both links have to be in place before the line runs.
    world->viewport = viewport;
    engineClasses().viewport = test::scriptClass("Engine.Player");
    EXPECT_EQ(executeConsoleCommand(first, "Say 5"), "TheConsole:5|");
    EXPECT_EQ(executeConsoleCommand(player, "Say 6"), "P:6|") << "the caller comes first";
}

} // namespace
} // namespace hv
