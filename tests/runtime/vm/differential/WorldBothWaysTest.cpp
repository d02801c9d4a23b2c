// Frames of the demo map, every event the world starts from native code and every run of state code run
// both ways (support/DifferentialRun.h), the world going on from the fast way's values.
#include "BuildPaths.h"
#include "support/DifferentialRun.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "package/ObjectSystem.h"
#include "vm/startup/Runtime.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(WorldBothWays, TheDemoMapsFramesRunTheSameBothWays) {
    test::FakeHome home;
    {
        test::StderrCapture quiet;
        setEditorMode(false);
        startRuntime(HV_GAME_DATA_TREE);
    }
    World world;
    {
        test::StderrCapture quiet;
        ASSERT_TRUE(world.loadMap("01_NYC_TELMARIsland"));
    }
    test::DifferentialRun run;
    // The level's actors join every snapshot: an event reaches them through iterators too.
    run.watchCalls([&](const UObject&) { return *world.liveActors(); });
    constexpr int frames = 300;
    for (int frame = 0; frame < frames && run.differences().empty(); ++frame)
        world.tick(1.0f / 60.0f);
    for (const test::Difference& difference : run.differences())
        ADD_FAILURE() << test::describe(difference);
    EXPECT_GT(run.callsCompared(), 0u);
    std::printf("%llu calls compared, %llu native entries and events\n",
                static_cast<unsigned long long>(run.callsCompared()),
                static_cast<unsigned long long>(run.entriesSeen()));
}

} // namespace
} // namespace hv
