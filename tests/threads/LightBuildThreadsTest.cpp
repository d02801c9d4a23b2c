// The light build shared out to worker threads: the same bytes as on one thread, and a build that fails or
// is stopped on any thread leaves the level as it found it.
#include "runtime/world/BrushActors.h"
#include "runtime/world/LightBuildFixture.h"

#include "core/ScriptValues.h"
#include "core/StopSignals.h"
#include "core/WorkerPool.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "support/ClassBuilder.h"
#include "support/LightingState.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"
#include "world/lighting/LightBuild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <stdexcept>

namespace hv {
namespace {

using test::Box3;
using test::setProperty;

class ParallelLightBuild : public test::LightBuildFixture {
protected:
    // The room with `boxes` random boxes standing in it, `lights` lights above them and two movers, one of
    // them lit at another key than the one it stands at.
    ULevel* generatedLevel(int boxes, int lights) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> place(16.0f, 400.0f);
        std::uniform_real_distribution<float> size(8.0f, 64.0f);
        std::vector<Box3> solids;
        for (int i = 0; i < boxes; ++i) {
            const Vector lo{place(rng), place(rng), place(rng) / 2};
            solids.push_back({lo, {lo.x + size(rng), lo.y + size(rng), lo.z + size(rng)}});
        }
        ULevel* level = roomLevel(solids);
        std::uniform_int_distribution<int> radius(6, 14);
        for (int i = 0; i < lights; ++i)
            addLight(level, {place(rng), place(rng), 300 + place(rng) / 4},
                     static_cast<uint8_t>(radius(rng)));
        UObject* door = addMover(level, "Door", 48, {100, 300, 120});
        setProperty<uint8_t>(door, offsets::Mover::WorldRaytraceKey, 1);
        setProperty(door, offsets::Mover::KeyPos + sizeof(Vector), Vector{0, 0, 64});
        addMover(level, "Lift", 32, {300, 100, 200});
        return level;
    }
};

TEST_F(ParallelLightBuild, PoolsOfAnySizeBuildTheBytesOfOneThread) {
    struct Case {
        int boxes;
        int lights;
    };
    for (const Case& c : {Case{0, 1}, Case{12, 5}, Case{40, 9}}) {
        SCOPED_TRACE(testing::Message() << c.boxes << " boxes, " << c.lights << " lights");
        ULevel* level = generatedLevel(c.boxes, c.lights);
        const std::string before = test::lightingState(*level);
        const LightingStats single = buildLighting(level, nullptr);
        const std::string oneThread = test::lightingState(*level);
        ASSERT_NE(oneThread, before);
        ASSERT_GT(single.bitmaps, 0u);
        for (const size_t threads : {2, 3, 4, 7}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            WorkerPool pool(threads);
            // Each build appends its runs after the list's earlier ones: start from the same list.
            level->model->lights.clear();
            buildLighting(level, nullptr, nullptr);
            const std::string again = test::lightingState(*level);
            level->model->lights.clear();
            const LightingStats stats = buildLighting(level, nullptr, &pool);
            EXPECT_EQ(test::lightingState(*level), again);
            EXPECT_EQ(stats.bitmaps, single.bitmaps);
            EXPECT_EQ(stats.texels, single.texels);
            EXPECT_EQ(stats.lightMaps, single.lightMaps);
            EXPECT_EQ(stats.lights, single.lights);
        }
    }
}

TEST_F(ParallelLightBuild, MoversSharingABrushLayOutAndStoreOneAfterTheOther) {
    ULevel* level = generatedLevel(12, 5);
    UObject* door = level->actors.at(level->actors.size() - 2);
    UObject* lift = level->actors.back();
    // The lift takes the door's brush and comes after it, lit coarser and without bitmaps: the shared
    // records end with the lift's grids (bitsOffset 0) and the runs the door stored before (firstLight).
    setProperty(lift, offsets::Actor::Brush, scriptValueAt<UObject*>(*door, offsets::Actor::Brush));
    setProperty<uint32_t>(lift, offsets::Mover::bDynamicLightMover, 1);
    const UModel* brush = brushModelOf(*door);
    ASSERT_NE(brush, nullptr);
    std::string oneThread;
    for (const size_t threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        WorkerPool pool(threads);
        level->model->lights.clear();
        buildLighting(level, nullptr, &pool);
        ASSERT_FALSE(brush->lightMaps.empty());
        bool doorStored = false;
        for (const LightMapIndex& record : brush->lightMaps) {
            EXPECT_EQ(record.bitsOffset, 0);
            doorStored = doorStored || record.firstLight >= 0;
        }
        EXPECT_TRUE(doorStored);
        if (threads == 1)
            oneThread = test::lightingState(*level);
        else
            EXPECT_EQ(test::lightingState(*level), oneThread);
    }
}

// Restores the signal handlers and forgets the stop when a case ends.
class StopSignalScope {
public:
    StopSignalScope() {
        sigaction(SIGINT, nullptr, &old_);
        installStopSignalHandlers();
    }
    ~StopSignalScope() {
        clearStopSignal();
        sigaction(SIGINT, &old_, nullptr);
    }
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;

private:
    struct sigaction old_ {};
};

TEST_F(ParallelLightBuild, AFailedOrStoppedBuildLeavesTheLevelAsItFoundIt) {
    enum class When { StopBeforeBuild, StopBeforeMovers, ThrowBeforeMovers };
    for (const When when : {When::StopBeforeBuild, When::StopBeforeMovers, When::ThrowBeforeMovers}) {
        SCOPED_TRACE(static_cast<int>(when));
        ULevel* level = generatedLevel(12, 5);
        WorkerPool pool(4);
        buildLighting(level, nullptr, &pool);
        // A light moved and a mover's keys changed since: a finished build would change every part.
        UObject* light = level->actors[1];
        setProperty(light, offsets::Actor::Location, Vector{50, 60, 70});
        setProperty<uint32_t>(light, offsets::Actor::bNoDelete, 0);
        UObject* door = level->actors.at(level->actors.size() - 2);
        setProperty<uint8_t>(door, offsets::Mover::WorldRaytraceKey, 9);
        setProperty<uint8_t>(door, offsets::Mover::KeyNum, 1);
        setProperty(door, offsets::Mover::SavedPos, Vector{1, 2, 3});
        for (UObject* actor : level->actors)
            setProperty<uint32_t>(actor, offsets::Actor::bLightChanged, 1);
        const std::string before = test::lightingState(*level);

        StopSignalScope signals;
        BuildObserver beforeMovers;
        if (when == When::StopBeforeBuild) {
            ASSERT_EQ(std::raise(SIGINT), 0);
        } else if (when == When::StopBeforeMovers) {
            beforeMovers = [](BuildStage) { std::raise(SIGINT); };
        } else {
            beforeMovers = [](BuildStage) { throw std::runtime_error("failed"); };
        }
        if (when == When::ThrowBeforeMovers) {
            EXPECT_THROW(buildLighting(level, nullptr, &pool, beforeMovers), std::runtime_error);
        } else {
            EXPECT_THROW(buildLighting(level, nullptr, &pool, beforeMovers), OperationStopped);
        }
        EXPECT_EQ(test::lightingState(*level), before);
    }
}

} // namespace
} // namespace hv
