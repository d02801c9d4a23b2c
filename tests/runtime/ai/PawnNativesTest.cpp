// The pawn movement natives and their polls on pawns in a box room, stepped by the latent poll and the
// physics as the tick steps them; the steering they share; the jump velocity against
// tests/runtime/ai/oracles/jump_velocity.py.
#include "runtime/vm/ScriptTest.h"
#include "runtime/world/PhysicsWorld.h"

#include "ai/PawnMovement.h"
#include "ai/PawnNatives.h"
#include "core/Frame.h"
#include "core/StateFrame.h"
#include "core/UFunction.h"
#include "geometry/Csg.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/ResultType.h"
#include "vm/natives/NativeRegistry.h"
#include "world/EngineClasses.h"
#include "world/actors/LatentActions.h"
#include "world/build/LevelRebuild.h"
#include "world/physics/PhysicsDispatch.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;
using test::Bytecode;

// Note(string Event): the pawn's AlterDestination and LongFall events note themselves and run the test's
// reaction.
constexpr uint16_t noteNative = 3901;
// The script events and the tests meet in two globals: a poll raises an event on the pawn, the
// event's bytecode calls the note native, and that appends the event's name here and may run
// onAlter. They outlive a single test, so SetUp empties both.
std::vector<std::string> noted;
std::function<void(UObject*)> onAlter;

// Reads its string from the bytecode, then steps past the end of the parameters, and only then
// records it and reacts.
void note(UObject* self, Frame& frame, void*) {
    std::string text;
    stepFrame(frame, frame.object, &text, ResultType::string());
    frame.endParameters();
    noted.push_back(text);
    // Only AlterDestination has a reaction; LongFall is just recorded, and an empty onAlter is
    // skipped.
    if (text == "AlterDestination" && onAlter)
        onAlter(self);
}

// A room [0, 2048] × [0, 1024] × [0, 512].
class PawnNatives : public test::PhysicsWorld {
protected:
    // Works from the ground up: the room and its rebuild, then the natives and engine classes, and
    // last the pawn class whose events call the note native.
    void SetUp() override {
        PhysicsWorld::SetUp();
        // Subtracting a box hollows the room out of solid space. The rebuild after it is what
        // turns the brush into the level the physics moves through.
        addBox({0, 0, 0}, {2048, 1024, 512}, CsgSubtract);
        hv::test::rebuildLevel(level);
        registerPawnNatives();
        engineClasses().navigationPoint = test::scriptClass("Engine.NavigationPoint");
        engineClasses().inventory = test::scriptClass("Engine.Inventory");
        registerNative(noteNative, note);
        noted.clear();
        onAlter = nullptr;
        test::ClassBuilder builder("MovingPawn", test::scriptClass("Engine.Pawn"), test::package("Test"));
        for (const char* event : {"AlterDestination", "LongFall"})
            builder.function(event).code(Bytecode().native(noteNative).stringConst(event).end().bytes()).build();
        // Built without code; call fills it with the parameters of one native at a time.
        builder.function("Scratch").build();
        pawnClass = builder.build();
        scratch = pawnClass->findFunction(Name("Scratch"));
    }
    void TearDown() override {
        // Dropped before the base class tears the world down, so no reaction is left for a later
        // test.
        onAlter = nullptr;
        PhysicsWorld::TearDown();
    }

    // Makes a pawn by hand instead of spawning it, with the given location and physics mode: 1
    // walking, 2 falling, 4 flying.
    UObject* mover(Vector location, uint8_t physics) {
        // The actor count goes into the name, so pawns made in the same test are named apart.
        UObject* p = test::instantiate(pawnClass, "Mover" + std::to_string(world->actors.size()));
        set(p, Actor::Location, location);
        set<float>(p, Actor::CollisionRadius, 10);
        set<float>(p, Actor::CollisionHeight, 20);
        for (const uint64_t flag : {Actor::bMovable, Actor::bIsPawn, Actor::bCollideActors, Actor::bCollideWorld,
                                    Actor::bBlockActors, Actor::bBlockPlayers, Pawn::bCanWalk})
            set<uint32_t>(p, flag, 1);
        // With these values a full-speed walk covers 400 units a second, which the expected timers
        // and speeds below rest on.
        set<float>(p, Pawn::GroundSpeed, 400);
        set<float>(p, Pawn::WaterSpeed, 200);
        set<float>(p, Pawn::AirSpeed, 300);
        set<float>(p, Pawn::AccelRate, 2000);
        set<float>(p, Pawn::MaxDesiredSpeed, 1);
        set<float>(p, Pawn::MaxStepHeight, 25);
        set<float>(p, Pawn::MinHitWall, -1);
        set<float>(p, Actor::Mass, 100);
        set<uint8_t>(p, Actor::Physics, physics);
        // levelInfo doubles as the pawn's zone, so a test changes the pawn's gravity by setting
        // ZoneGravity there.
        set<UObject*>(p, Actor::Region, levelInfo);
        setZoneNumber(p, 1);
        // The pawn goes into both the level's and the world's actor lists, and is refiled after
        // its location, size and flags are set.
        level->actors.push_back(p);
        world->actors.push_back(p);
        refile(p);
        return p;
    }

    // Calls the native on the pawn with the assembled parameters; its result as a 32-bit word, or into
    // `result` when given.
    uint32_t call(UObject* p, int32_t number, const Bytecode& parameters, void* result = nullptr) {
        scratch->code = parameters.bytes();
        Frame frame;
        frame.object = p;
        frame.node = scratch;
        frame.code = scratch->code.data();
        // A filler that is neither 0 nor 1, so a native that forgets to write its result cannot
        // pass for a false or a true.
        uint32_t word = 0xDEADBEEF;
        vmGlobals().natives[number](p, frame, result != nullptr ? result : &word);
        EXPECT_EQ(frame.peekToken(), -1) << "native " << number << " left parameters";
        return word;
    }
    // 0 stands for no latent action, including for a pawn that has no state frame at all.
    static int32_t latent(UObject* p) { return p->stateFrame != nullptr ? p->stateFrame->latentAction : 0; }
    // Ticks of physics then the poll, as the actor tick runs them, until the latent action ends.
    int tickUntilDone(UObject* p, int maxTicks, float dt = 0.05f) {
        // Physics moves the pawn first and the poll then judges the new location. Returns the
        // number of the tick that ended the action, or -1 when maxTicks ran out.
        for (int i = 1; i <= maxTicks; ++i) {
            performPhysics(p, dt);
            pollLatentAction(p, dt);
            if (latent(p) == 0)
                return i;
        }
        return -1;
    }

    UClass* pawnClass = nullptr;
    UFunction* scratch = nullptr;
};

// Follows one move from the call through its latent action to the arrival.
TEST_F(PawnNatives, MoveToPointWalksThereAndEnds) {
    UObject* p = mover({500, 500, 22}, 1);
    // Something other than null goes in first, to show that 500 clears it.
    set<UObject*>(p, Pawn::MoveTarget, levelInfo);
    call(p, 500, Bytecode().vectorConst(800, 500, 22).end());
    // The native starts the move and leaves the number of its poll, one above its own; the same
    // holds for the other latent natives here.
    EXPECT_EQ(latent(p), 501);
    EXPECT_EQ(get<UObject*>(p, Pawn::MoveTarget), nullptr);
    EXPECT_EQ(get<Vector>(p, Pawn::Focus), (Vector{800, 500, 22}));
    // 300 × 1.3 / 400 + 1.
    EXPECT_FLOAT_EQ(get<float>(p, Pawn::MoveTimer), 1.975f);
    // 60 ticks of 0.05 s are 3 s, longer than the 1.975 s timer, so the action may also end by
    // timing out. The location check after it is what proves the walk.
    EXPECT_GT(tickUntilDone(p, 60), 0);
    EXPECT_NEAR(at(p).x, 800, 16);
}

// Calls the two steering helpers directly, without a latent action or a tick.
TEST_F(PawnNatives, ArrivalAndFacingRules) {
    // Walking: 10 off and 200 below the destination has arrived.
    UObject* walker = mover({500, 500, 22}, 1);
    set(walker, Actor::Acceleration, Vector{5, 5, 5});
    EXPECT_TRUE(stepToward(*walker, {510, 500, 222}));
    // The (5, 5, 5) set before is gone: arriving stops a walker's acceleration.
    EXPECT_EQ(get<Vector>(walker, Actor::Acceleration), (Vector{}));
    // Flying within 16 but 60 below: arrived only with a height above 60.
    UObject* flyer = mover({800, 500, 200}, 4);
    // The destination is 5 away on the ground plane and 60 above, and the pawn's height is 20.
    EXPECT_FALSE(stepToward(*flyer, {805, 500, 260}));
    set<float>(flyer, Actor::CollisionHeight, 61);
    EXPECT_TRUE(stepToward(*flyer, {805, 500, 260}));
    // A glider keeps its acceleration on arrival.
    set<uint32_t>(flyer, Pawn::bCanGlide, 1);
    set(flyer, Actor::Acceleration, Vector{1, 2, 3});
    EXPECT_TRUE(stepToward(*flyer, {805, 500, 260}));
    EXPECT_EQ(get<Vector>(flyer, Actor::Acceleration), (Vector{1, 2, 3}));

    // Facing +x (yaw 0): a yaw difference of exactly 2000 is not close; across the seam 63536 is.
    set(walker, Actor::Rotation, Rotator{0, 63536, 0});
    // 63536 is 2000 short of the full turn of 65536. That side accepts a difference of exactly
    // 2000, the other side only up to 1999.
    EXPECT_TRUE(faceToward(*walker, {600, 500, 22}));
    set(walker, Actor::Rotation, Rotator{0, 2000, 0});
    EXPECT_FALSE(faceToward(*walker, {600, 500, 22}));
    set(walker, Actor::Rotation, Rotator{0, 1999, 0});
    EXPECT_TRUE(faceToward(*walker, {600, 500, 22}));
    // A walker looks level unless it moves toward a pawn.
    faceToward(*walker, {600, 500, 122});
    // The point is 100 ahead and 100 up, yet the walker's wanted pitch stays 0.
    EXPECT_EQ(get<Rotator>(walker, Actor::DesiredRotation).pitch, 0);
    set<UObject*>(walker, Pawn::MoveTarget, flyer);
    faceToward(*walker, {600, 500, 122});
    // The same point with a pawn as MoveTarget: 45 degrees up, an eighth of 65536.
    EXPECT_EQ(get<Rotator>(walker, Actor::DesiredRotation).pitch, 8192);
}

TEST_F(PawnNatives, ASpeedOfZeroGivesUpAfterHalfASecond) {
    UObject* p = mover({500, 500, 22}, 1);
    // The optional last parameter is the speed; a given 0 is kept as 0 and not taken for a missing
    // value.
    call(p, 500, Bytecode().vectorConst(1500, 500, 22).floatConst(0).end());
    EXPECT_EQ(get<float>(p, Pawn::DesiredSpeed), 0.0f);
    EXPECT_EQ(get<float>(p, Pawn::MoveTimer), 0.5f);
    // After 8 ticks 0.5 - 0.48 = 0.02 is left; the 9th takes it to -0.04 and ends the move.
    EXPECT_EQ(tickUntilDone(p, 40, 0.06f), 9) << "the timer runs below 0 on the 9th tick of 0.06 s";
}

TEST_F(PawnNatives, StrafingPlayersGetTheirCap) {
    UObject* p = mover({500, 500, 22}, 1);
    set<float>(p, Pawn::MaxDesiredSpeed, 0.8f);
    set<uint32_t>(p, Pawn::bReducedSpeed, 1);
    // 504 takes destination, focus and speed. For a pawn that is no player the 0.3 is used, being
    // below the cap of 0.8.
    call(p, 504, Bytecode().vectorConst(700, 500, 22).vectorConst(0, 0, 0).floatConst(0.3f).end());
    EXPECT_FLOAT_EQ(get<float>(p, Pawn::DesiredSpeed), 0.3f);
    EXPECT_EQ(get<uint32_t>(p, Pawn::bReducedSpeed), 0u);
    set<uint32_t>(p, Pawn::bIsPlayer, 1);
    call(p, 504, Bytecode().vectorConst(700, 500, 22).vectorConst(0, 0, 0).floatConst(0.3f).end());
    // The same call for a player ignores the 0.3 and gives the cap.
    EXPECT_FLOAT_EQ(get<float>(p, Pawn::DesiredSpeed), 0.8f);
    // A speed of 2 is cut to MaxDesiredSpeed.
    call(p, 500, Bytecode().vectorConst(700, 500, 22).floatConst(2).end());
    EXPECT_FLOAT_EQ(get<float>(p, Pawn::DesiredSpeed), 0.8f) << "the cap";
    // 506 leaves MoveTarget; a None actor starts nothing.
    UObject* other = mover({900, 500, 22}, 1);
    set<UObject*>(p, Pawn::MoveTarget, other);
    call(p, 506, Bytecode().vectorConst(700, 500, 22).objectConst(other).end());
    EXPECT_EQ(latent(p), 507);
    EXPECT_EQ(get<UObject*>(p, Pawn::MoveTarget), other);
    // Cleared by hand, so that a latent action found after the next three calls must have been
    // started by one of them.
    p->stateFrame->latentAction = 0;
    call(p, 506, Bytecode().vectorConst(700, 500, 22).none().end());
    call(p, 502, Bytecode().none().end());
    call(p, 510, Bytecode().none().end());
    EXPECT_EQ(latent(p), 0);
}

// Covers a move toward an actor and a turn toward one, each losing its target midway.
TEST_F(PawnNatives, ADeletedTargetEndsTheMoveAtTheNextPoll) {
    UObject* p = mover({500, 500, 22}, 1);
    UObject* target = mover({900, 500, 22}, 1);
    call(p, 502, Bytecode().objectConst(target).end());
    EXPECT_EQ(latent(p), 503);
    // Unlike 500, whose formula would give 400 * 1.3 / 400 + 1 = 2.3 for this distance.
    EXPECT_EQ(get<float>(p, Pawn::MoveTimer), 1.2f);
    // One poll with the target alive keeps the action going, so the end below is due to the
    // deletion.
    pollLatentAction(p, 0.05f);
    EXPECT_EQ(latent(p), 503);
    target->pendingKill = 1;
    pollLatentAction(p, 0.05f);
    EXPECT_EQ(latent(p), 0);

    // Lies along +y, a quarter turn from the pawn's yaw, and no physics runs to turn the pawn. The
    // action can thus not end by facing the target.
    UObject* faced = mover({500, 900, 22}, 1);
    call(p, 510, Bytecode().objectConst(faced).end());
    EXPECT_EQ(latent(p), 511);
    faced->pendingKill = 1;
    pollLatentAction(p, 0.05f);
    EXPECT_EQ(latent(p), 0);
}

// The event may steer the pawn elsewhere for a single poll without losing the destination the
// script asked for.
TEST_F(PawnNatives, AnAlteredDestinationLastsOnePoll) {
    UObject* p = mover({500, 500, 22}, 1);
    call(p, 500, Bytecode().vectorConst(900, 500, 22).end());
    set<uint32_t>(p, Pawn::bAdvancedTactics, 1);
    // Stands in for script code that moves the destination, here from straight along +x to
    // straight along +y.
    onAlter = [](UObject* self) { set(self, Pawn::Destination, Vector{500, 900, 22}); };
    pollLatentAction(p, 0.05f);
    EXPECT_EQ(noted, (std::vector<std::string>{"AlterDestination"}));
    // The pawn heads for the altered point this tick; Destination is the script's again after it.
    EXPECT_NEAR(get<Vector>(p, Actor::Acceleration).y, 2000, 1);
    // The poll puts the original destination back after steering, so the next one starts from it
    // again.
    EXPECT_EQ(get<Vector>(p, Pawn::Destination), (Vector{900, 500, 22}));
    // Not walking: no event.
    noted.clear();
    // The flag is still set and the move still running; only the physics mode has changed, to
    // flying.
    set<uint8_t>(p, Actor::Physics, 4);
    pollLatentAction(p, 0.05f);
    EXPECT_TRUE(noted.empty());
}

TEST_F(PawnNatives, AwaitLandingAndStopWaiting) {
    UObject* p = mover({500, 500, 22}, 1);
    // The wait is for a landing, and a walking pawn has nothing to wait for.
    call(p, 527, Bytecode().end());
    EXPECT_EQ(latent(p), 0) << "walking: returns at once";
    EXPECT_EQ(get<float>(p, Actor::LatentFloat), 2.5f);

    set<uint8_t>(p, Actor::Physics, 2);
    call(p, 527, Bytecode().end());
    EXPECT_EQ(latent(p), 528);
    std::vector<size_t> longFalls;
    for (int i = 0; i < 4; ++i) {
        pollLatentAction(p, 1.0f);
        longFalls.push_back(noted.size());
    }
    // LatentFloat starts at 2.5 and loses 1 a poll: 1.5, 0.5, -0.5, -1.5. The event comes with the
    // third poll and again with the fourth, since it repeats while the value is negative.
    EXPECT_EQ(longFalls, (std::vector<size_t>{0, 0, 1, 2})) << "from the poll that takes it below 0";
    // The wait ends when the pawn is no longer falling, not when the time runs out.
    set<uint8_t>(p, Actor::Physics, 1);
    pollLatentAction(p, 1.0f);
    EXPECT_EQ(latent(p), 0);

    const NativeFunction stopWaiting = vmNameRecords().nativesByName.at("pawn.stopwaiting");
    call(p, 500, Bytecode().vectorConst(900, 500, 22).end());
    set<float>(p, Actor::LatentFloat, 3);
    scratch->code = Bytecode().end().bytes();
    Frame frame;
    frame.object = p;
    frame.node = scratch;
    frame.code = scratch->code.data();
    stopWaiting(p, frame, nullptr);
    EXPECT_EQ(latent(p), 501);
    EXPECT_EQ(get<float>(p, Actor::LatentFloat), 3.0f) << "a move is no timed wait";
    // Written by hand to put the pawn into a timed wait; for this action the native sets
    // LatentFloat to -1.
    p->stateFrame->latentAction = 384;
    // The first call moved the code pointer past the end token, so it is set back before the
    // second.
    frame.code = scratch->code.data();
    stopWaiting(p, frame, nullptr);
    EXPECT_EQ(get<float>(p, Actor::LatentFloat), -1.0f);
}

// Compares text printed with nine significant digits, enough to tell any two floats apart, so the
// match with the oracle is exact.
TEST_F(PawnNatives, JumpVelocityMatchesTheOracle) {
    // python3 tests/runtime/ai/oracles/jump_velocity.py
    struct Case {
        const char* name;
        Vector velocity;
        Vector destination;
        float gravity;
        const char* expected;
    };
    // In the second case a rise at 325 under gravity 950 peaks near 325 * 325 / 1900 = 55.6, short
    // of 200, and the result is GroundSpeed, 400, along the ground. The last case is also held to
    // 400, split 2 to 1 like its destination.
    const Case cases[] = {
        {"reachable", {0, 0, 325}, {100, 50, 20}, -950, "179.159027 89.5795135 325"},
        {"too high", {0, 0, 325}, {300, 0, 200}, -950, "400 0 325"},
        {"no gravity", {0, 0, 100}, {100, 0, -20}, 0, "46.7955399 0 100"},
        {"tiny gravity", {0, 0, 325}, {100, 50, 0}, -1e-30f, "357.770874 178.885437 325"},
    };
    UObject* p = mover({0, 0, 0}, 2);
    for (const Case& c : cases) {
        set(levelInfo, ZoneInfo::ZoneGravity, Vector{0, 0, c.gravity});
        set(p, Actor::Velocity, c.velocity);
        set(p, Pawn::Destination, c.destination);
        // The result is a whole vector, more than call's own 32-bit word can hold, so its address
        // is passed in.
        Vector v;
        call(p, 523, Bytecode().end(), &v);
        char text[96];
        std::snprintf(text, sizeof text, "%.9g %.9g %.9g", static_cast<double>(v.x), static_cast<double>(v.y),
                      static_cast<double>(v.z));
        EXPECT_EQ(std::string(text), c.expected) << c.name;
        // 523 only computes a velocity; setting it on the pawn is left to the caller.
        EXPECT_EQ(velocityOf(p), c.velocity) << "the pawn is unchanged";
    }
    // Without a zone the gravity is -950.
    set<UObject*>(p, Actor::Region, nullptr);
    set(p, Actor::Velocity, Vector{0, 0, 325});
    set(p, Pawn::Destination, Vector{100, 50, 20});
    // Same velocity and offset as the first case, so the same x shows that the default gravity was
    // used.
    EXPECT_EQ(jumpVelocityTo(*p, {0, 0, 325}, {100, 50, 20}).x, 179.159027f);
}

// The two nodes point at each other, so each call below also has to get out of that ring.
TEST_F(PawnNatives, ACycleInTheNavigationListEndsCanReachActor) {
    UObject* a = test::makeScriptObject("Engine.NavigationPoint", "NodeA");
    UObject* b = test::makeScriptObject("Engine.NavigationPoint", "NodeB");
    set(a, Actor::Location, Vector{1500, 900, 22});
    set(b, Actor::Location, Vector{1600, 900, 22});
    set<UObject*>(a, NavigationPoint::nextNavigationPoint, b);
    set<UObject*>(b, NavigationPoint::nextNavigationPoint, a);
    set<UObject*>(levelInfo, LevelInfo::NavigationPointList, a);
    // The link's size limits are 50 and 50: the pawn with radius 10 and height 20 fits, and later,
    // with radius 60, it does not.
    level->reachSpecs.push_back(ReachSpec{100, a, b, 50, 50, 1, 0});
    UObject* p = mover({100, 100, 22}, 1);
    // Standing at no node, the reach test decides: 800 units is as far as a thing may be.
    EXPECT_EQ(call(p, 520, Bytecode().objectConst(b).end()), 0u);
    // Standing at A, with a link from A to B that fits.
    for (int i = 0; i < 16; ++i)
        set<int32_t>(a, NavigationPoint::Paths + 4 * static_cast<uint64_t>(i), i == 0 ? 0 : -1);
    // Cleared so that the answer comes from the node the pawn stands at and not from an earlier
    // target.
    set<UObject*>(p, Pawn::MoveTarget, nullptr);
    // Puts the pawn 10 units from A, close enough to count as standing there.
    world->farMoveActor(p, {1510, 900, 22}, true, true);
    EXPECT_EQ(call(p, 520, Bytecode().objectConst(b).end()), 1u);
    // A link the pawn is too big for: it stood at a node, so no.
    set<float>(p, Actor::CollisionRadius, 60);
    // B is only 90 units away, but a pawn at a node is judged by that node's links and does not
    // fall back to the reach test.
    EXPECT_EQ(call(p, 520, Bytecode().objectConst(b).end()), 0u);
}

} // namespace
} // namespace hv
