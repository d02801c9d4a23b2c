// State code run both ways (support/DifferentialRun.h): a scene of actors whose classes have states, put in
// the demo map, ticked by the world with every tick's run of state code and every event compared at its
// latent points, the world going on from the fast way's values.
//
// The scene's package is compiled here against the game data: a sentry that idles, patrols between labels,
// is sent to an alert state by its timer (a label of a state the alert state extends, a probe it ignores)
// and hops between two states through state functions that change the state; a relay whose functions
// change its state in a loop, inside BeginState, to the state it is in, out of every state and to a state
// its class lacks; a pawn that flies round a square with latent moves and turns.
#include "BuildPaths.h"
#include "support/DifferentialRun.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/startup/Runtime.h"
#include "world/World.h"
#include "world/actors/ActorState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace hv {
namespace {

namespace fs = std::filesystem;

constexpr const char* sceneActorSource = R"(// What the scene's actors share: notes of the labels passed and of
// the states visited, and the functions the states override.
class SceneActor expands Actor;

var int Steps;
var int Visits[8];
var int Begins;
var int Ends;
var int Ticks;
var int Score;
var int Hops;
var float Waited;
var name Trail[4];
var int TrailNext;
var string Story;

native(259) final function PlayAnim(name Sequence, optional float Rate, optional float TweenTime);
native(261) final latent function FinishAnim();

function Mark(name Where, int Visit)
{
	Trail[TrailNext] = Where;
	TrailNext = (TrailNext + 1) & 3;
	Visits[Visit]++;
	Steps++;
}

function float Delay(int N)
{
	return 0.03 * float(N & 3) + 0.02;
}

function int Weigh(int A, int B)
{
	return A * 3 - B;
}

function Swap()
{
}

event SetInitialState()
{
	GotoState('Auto');
}

event Tick(float DeltaTime)
{
	Ticks++;
	Score += Weigh(Ticks & 7, 1);
}
)";

constexpr const char* sceneSentrySource = R"(// A sentry: idles, patrols between labels, is alerted by its timer
// and hops between two states.
class SceneSentry expands SceneActor;

auto state Idle
{
	function int Weigh(int A, int B)
	{
		return A + B;
	}

	event Tick(float DeltaTime)
	{
		Ticks++;
		if ((Ticks & 15) == 15)
		{
			GotoState('Patrol');
			Score += Weigh(Score & 15, 2);
		}
	}

Begin:
	Mark('Begin', 0);
	WaitSeconds(Delay(Steps));
	Score += Weigh(Steps, 2);
	if ((Steps & 7) == 5)
		GotoState('Ping');
	goto 'Begin';
}

state Patrol
{
	function BeginState()
	{
		Begins++;
		SetTimer(0.4, false);
	}

	function EndState()
	{
		Ends++;
	}

	event Timer()
	{
		GotoState('Alert', 'Spotted');
	}

	function int Weigh(int A, int B)
	{
		return A * B;
	}

Begin:
	Mark('Begin', 1);
Walk:
	Mark('Walk', 2);
	Score = Weigh(Score & 255, 3) + 1;
	Story = Left(Story $ "w", 12);
	WaitSeconds(0.1);
	if ((Score & 3) == 0)
		goto 'Turn';
	goto 'Walk';
Turn:
	Mark('Turn', 3);
	PlayAnim('Turn');
	FinishAnim();
	WaitSeconds(Delay(Score));
	if (IsInState('Alert') && Steps > 30)
		GotoState('Idle');
	goto 'Walk';
}

state Alert expands Patrol
{
	ignores Tick;

	function int Weigh(int A, int B)
	{
		return A - B;
	}

Spotted:
	Mark('Spotted', 4);
	Waited += Delay(Score);
	WaitSeconds(Delay(Score));
	goto 'Turn';
}

state Ping
{
	function Swap()
	{
		GotoState('Pong');
	}

Begin:
	Mark('Ping', 5);
Again:
	Hops++;
	if ((Hops & 3) != 0)
		Swap();
	WaitSeconds(0.05);
	GotoState('Idle');
}

state Pong
{
	function Swap()
	{
		GotoState('Ping', 'Again');
	}

Begin:
	Mark('Pong', 6);
	Swap();
}
)";

constexpr const char* sceneRelaySource = R"(// A relay: its state changes come from its functions, many in a
// loop, inside BeginState and EndState, to the state it is in, out of every state and to a state its class
// lacks.
class SceneRelay expands SceneActor;

var int Laps;
var int Returns;

function Shuffle(int N)
{
	local int I;
	for (I = 0; I < N; I++)
	{
		if ((I & 1) == 0)
			GotoState('West', 'Mid');
		else
			GotoState('East');
	}
}

function Restart()
{
	if ((Laps & 3) == 0)
		GotoState('Start');
	else
		GotoState('West', 'Begin');
}

function Leave()
{
	GotoState('');
}

event Tick(float DeltaTime)
{
	Ticks++;
	if (GetStateName() == '')
	{
		if ((Ticks & 1) == 0)
			GotoState('Nowhere');
		else
		{
			Returns++;
			GotoState('Auto');
		}
	}
}

auto state Start
{
Begin:
	Laps++;
	Mark('Start', 0);
	Shuffle(Laps & 6);
	WaitSeconds(0.05);
	GotoState('Redirect');
}

state Redirect
{
	function BeginState()
	{
		Begins++;
		GotoState('West');
	}

	function EndState()
	{
		Ends++;
	}

Begin:
	Mark('Redirect', 7);
}

state West
{
Begin:
	Laps++;
	Mark('West', 1);
Mid:
	Mark('Mid', 2);
	WaitSeconds(Delay(Laps));
	Restart();
}

state East
{
Begin:
	Mark('East', 3);
Late:
	WaitSeconds(0.03);
	if ((Ticks & 2) == 0)
		Leave();
	Shuffle(Laps & 3);
	goto 'Late';
}
)";

constexpr const char* scenePawnSource = R"(// A pawn that flies the corners of a square round where it began,
// turning to the square's middle at each.
class ScenePawn expands Pawn;

var Vector Home;
var int Leg;
var int Arrivals;

native(500) final latent function MoveTo(Vector NewDestination, optional float Speed);
native(508) final latent function TurnTo(Vector NewFocus);

function Vector Corner(int N)
{
	local Vector V;
	V.X = 48.0 * float((N & 1) * 2 - 1);
	V.Y = 48.0 * float((N & 2) - 1);
	return V;
}

event SetInitialState()
{
	GotoState('Auto');
}

auto state Roam
{
Begin:
	Home = Location;
	SetPhysics(4);
Fly:
	Leg = (Leg + 1) & 3;
	MoveTo(Home + Corner(Leg));
	Arrivals++;
	TurnTo(Home);
	goto 'Fly';
}

defaultproperties
{
	AirSpeed=400.000000
	AccelRate=800.000000
	bCanFly=True
	bRotateToDesired=True
	RotationRate=(Pitch=30000,Yaw=30000,Roll=0)
	CollisionRadius=8.000000
	CollisionHeight=8.000000
}
)";

// The game data with the scene's package compiled into it, in a tree of its own.
fs::path sceneTree(const test::TempDir& dir) {
    const fs::path tree = dir.path() / "Game";
    const fs::path built(HV_GAME_DATA_TREE);
    for (const char* folder : {"System", "Maps", "Textures"}) {
        fs::create_directories(tree / folder);
        for (const auto& entry : fs::directory_iterator(built / folder))
            fs::copy_file(entry.path(), tree / folder / entry.path().filename());
    }
    dir.write("Game/StateScene/Classes/SceneActor.qc", sceneActorSource);
    dir.write("Game/StateScene/Classes/SceneSentry.qc", sceneSentrySource);
    dir.write("Game/StateScene/Classes/SceneRelay.qc", sceneRelaySource);
    dir.write("Game/StateScene/Classes/ScenePawn.qc", scenePawnSource);
    return tree;
}

// The int property's element of a scene actor; null when the class has none.
int32_t* sceneInt(const UObject& actor, const char* name, int32_t element = 0) {
    const UProperty* property = actor.objectClass->findProperty(Name(name));
    if (!property || property->kind != PropertyKind::Int || element >= property->arrayDim)
        return nullptr;
    return reinterpret_cast<int32_t*>(actor.propertyBlock + property->offset + element * property->elementSize());
}

TEST(StateCodeBothWays, AStateSceneInTheDemoMapRunsTheSameBothWays) {
    test::FakeHome home;
    test::TempDir dir;
    const fs::path tree = sceneTree(dir);
    const std::string log = (dir.path() / "compile.log").string();
    const std::string command = "XDG_DATA_HOME='" + (dir.path() / "data").string() + "' '" HV_GAMEDATA_COMPILE
                                "' '" + tree.string() + "' '" + tree.string() + "' StateScene Engine > '" + log +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(log);

    World world;
    UClass* sentryClass = nullptr;
    UClass* pawnClass = nullptr;
    UClass* relayClass = nullptr;
    {
        test::StderrCapture quiet;
        setEditorMode(false);
        startRuntime(tree.string());
        ASSERT_TRUE(world.loadMap("01_NYC_TELMARIsland"));
        ASSERT_NE(loadPackage(Name("StateScene")), nullptr);
        sentryClass = dynamic_cast<UClass*>(loadObject("StateScene.SceneSentry", nullptr));
        pawnClass = dynamic_cast<UClass*>(loadObject("StateScene.ScenePawn", nullptr));
        relayClass = dynamic_cast<UClass*>(loadObject("StateScene.SceneRelay", nullptr));
    }
    ASSERT_NE(sentryClass, nullptr);
    ASSERT_NE(pawnClass, nullptr);
    ASSERT_NE(relayClass, nullptr);
    ASSERT_NE(world.player(), nullptr);

    test::DifferentialRun run;
    // The level's actors join the snapshots of the level's own code, which reaches them through iterators
    // too; the scene's code uses none.
    std::vector<UObject*> scene;
    run.watchCalls([&](const UObject& object) {
        return std::find(scene.begin(), scene.end(), &object) != scene.end() ? scene : *world.liveActors();
    });
    const Vector start = actor::location(*world.player());
    for (int i = 0; i < 2; ++i) {
        const Vector at{start.x + 40.0f * static_cast<float>(i), start.y + 40.0f, start.z};
        UObject* sentry = world.spawnActor(sentryClass, nullptr, Name(), at, Rotator{}, nullptr, true, nullptr);
        ASSERT_NE(sentry, nullptr);
        scene.push_back(sentry);
    }
    // The second sentry keeps a time of its own: its waits and hops come at other ticks.
    ASSERT_NE(sceneInt(*scene[1], "Steps"), nullptr);
    *sceneInt(*scene[1], "Steps") = 3;
    UObject* pawn = world.spawnActor(pawnClass, nullptr, Name(), {start.x, start.y - 60.0f, start.z}, Rotator{},
                                     nullptr, true, nullptr);
    ASSERT_NE(pawn, nullptr);
    scene.push_back(pawn);
    UObject* relay = world.spawnActor(relayClass, nullptr, Name(), {start.x - 40.0f, start.y + 40.0f, start.z},
                                      Rotator{}, nullptr, true, nullptr);
    ASSERT_NE(relay, nullptr);
    scene.push_back(relay);

    constexpr int ticks = 150;
    for (int tick = 0; tick < ticks && run.differences().empty(); ++tick)
        world.tick(1.0f / 20.0f);
    for (const test::Difference& difference : run.differences())
        ADD_FAILURE() << test::describe(difference);
    if (!run.differences().empty())
        return;

    // The scene went through every state and label, and its waits were compared.
    for (int visit = 0; visit < 7; ++visit) {
        for (size_t i = 0; i < 2; ++i) {
            const int32_t* visits = sceneInt(*scene[i], "Visits", visit);
            ASSERT_NE(visits, nullptr);
            EXPECT_GT(*visits, 0) << "sentry " << i << ", mark " << visit;
        }
    }
    // The relay's Redirect hands over in BeginState: its code never runs.
    for (int visit = 0; visit < 8; ++visit) {
        const int32_t* visits = sceneInt(*relay, "Visits", visit);
        ASSERT_NE(visits, nullptr);
        EXPECT_EQ(*visits > 0, visit < 4) << "relay, mark " << visit;
    }
    // It left every state and came back.
    const int32_t* returns = sceneInt(*relay, "Returns");
    ASSERT_NE(returns, nullptr);
    EXPECT_GT(*returns, 0);
    const int32_t* arrivals = sceneInt(*pawn, "Arrivals");
    ASSERT_NE(arrivals, nullptr);
    EXPECT_GT(*arrivals, 1);
    EXPECT_GT(run.latentWaitsCompared(), 100u);
    std::printf("%llu runs of state code compared (%llu stopping at a latent wait), %llu calls, %llu native "
                "entries and events\n",
                static_cast<unsigned long long>(run.stateRunsCompared()),
                static_cast<unsigned long long>(run.latentWaitsCompared()),
                static_cast<unsigned long long>(run.callsCompared()),
                static_cast<unsigned long long>(run.entriesSeen()));
}

} // namespace
} // namespace hv
