// Walking physics: 100 pawns walking about a room with 40 low blocks (stairs to climb) and 20 tall ones
// (walls to slide along), stepped at 60 Hz; each iteration is one tick of all 100.
#include "runtime/world/BrushActors.h"

#include "core/ScriptValues.h"
#include "geometry/Csg.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/actors/ActorState.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"
#include "world/physics/PhysicsModes.h"
#include "world/zones/ActorRegion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using hv::Vector;
namespace offsets = hv::offsets;

struct WalkingWorld {
    std::unique_ptr<hv::World> world;
    std::vector<hv::UObject*> pawns;
};

// Builds the scene on the first call and hands back the same one after that, with the world
// pointer doubling as the built mark. The pawns are not put back, so a later run carries on from
// where the last one left them.
WalkingWorld& walkingWorld() {
    static WalkingWorld walking;
    if (walking.world)
        return walking;
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::ClassOffsetResolver resolver;
    // Binding comes after the script classes are built and before the first property write below,
    // which finds its place through these offsets.
    hv::bindEngineOffsets(resolver);
    hv::EngineClasses& classes = hv::engineClasses();
    classes.brush = hv::test::scriptClass("Engine.Brush");
    classes.pawn = hv::test::scriptClass("Engine.Pawn");
    classes.playerPawn = hv::test::scriptClass("Engine.PlayerPawn");
    classes.zoneInfo = hv::test::scriptClass("Engine.ZoneInfo");
    classes.levelInfo = hv::test::scriptClass("Engine.LevelInfo");

    auto* level = hv::test::makeObject<hv::ULevel>("WalkingRoom");
    level->model = hv::test::makeObject<hv::UModel>("WalkingRoomModel");
    level->model->polys = hv::test::makeObject<hv::UPolys>("WalkingRoomPolys");
    hv::UObject* info = hv::test::makeScriptObject("Engine.LevelInfo", "WalkingRoomInfo");
    hv::test::setProperty(info, offsets::ZoneInfo::ZoneGravity, Vector{0, 0, -950});
    hv::test::setProperty<float>(info, offsets::ZoneInfo::ZoneGroundFriction, 8);
    hv::test::setProperty<float>(info, offsets::ZoneInfo::ZoneTerminalVelocity, 2500);
    level->actors.push_back(info);
    int made = 0;
    // Makes a box with its low corner at the origin and places it at lo: lo {200, 300, 0} and hi
    // {328, 428, 16} give a box of 128 by 128 by 16 at {200, 300, 0}. The running number keeps the
    // names distinct.
    auto brush = [&](Vector lo, Vector hi, int32_t operation) {
        hv::UObject* actor = hv::test::boxBrush("Engine.Brush", "WalkingBrush" + std::to_string(made++), {0, 0, 0},
                                                hi - lo, lo);
        hv::test::setProperty<uint32_t>(actor, offsets::Actor::bStatic, 1);
        hv::test::setProperty<uint8_t>(actor, offsets::Brush::CsgOper, static_cast<uint8_t>(operation));
        level->actors.push_back(actor);
    };
    brush({0, 0, 0}, {16, 16, 16}, hv::CsgSubtract); // the builder brush, left out
    brush({0, 0, 0}, {4096, 4096, 512}, hv::CsgSubtract);
    std::mt19937 rng(92);
    // A block that starts at 3800 ends at 3928, so the blocks stay clear of the far walls at 4096.
    // The pawns draw from the same range.
    std::uniform_real_distribution<float> place(128, 3800);
    for (int i = 0; i < 60; ++i) {
        const Vector lo{place(rng), place(rng), 0};
        // The first 40 blocks are 16 high, under the step height of 25 given to the pawns below;
        // the last 20, at 200, are far over it.
        brush(lo, {lo.x + 128, lo.y + 128, i < 40 ? 16.0f : 200.0f}, hv::CsgAdd);
    }
    hv::BuildContext build = hv::levelBuildContext();
    hv::csgRebuild(build, level);

    walking.world = std::make_unique<hv::World>();
    walking.world->level = level;
    walking.world->levelInfo = info;
    // The brushes stay in the level's list alone: the pawns meet the blocks as built level
    // geometry, and the world's list has just the level info and the pawns.
    walking.world->actors.push_back(info);
    std::uniform_real_distribution<float> turn(0, 6.2831853f);
    for (int i = 0; i < 100; ++i) {
        hv::UObject* pawn = hv::test::makeScriptObject("Engine.Pawn", "Walker" + std::to_string(i));
        const float heading = turn(rng);
        const Vector dir{std::cos(heading), std::sin(heading), 0};
        // At 300, with 39 of collision height below the centre, a pawn's underside starts at 261,
        // over the 200 of the tallest block, so none starts inside one.
        hv::test::setProperty(pawn, offsets::Actor::Location, Vector{place(rng), place(rng), 300});
        hv::test::setProperty(pawn, offsets::Actor::Acceleration, dir * 2000);
        hv::test::setProperty<float>(pawn, offsets::Actor::CollisionRadius, 17);
        hv::test::setProperty<float>(pawn, offsets::Actor::CollisionHeight, 39);
        for (const uint64_t flag : {offsets::Actor::bIsPawn, offsets::Actor::bCollideActors, offsets::Actor::bCollideWorld,
                                    offsets::Actor::bBlockActors, offsets::Actor::bBlockPlayers, offsets::Actor::bMovable,
                                    offsets::Pawn::bCanJump})
            hv::test::setProperty<uint32_t>(pawn, flag, 1);
        hv::test::setProperty<float>(pawn, offsets::Pawn::GroundSpeed, 320);
        hv::test::setProperty<float>(pawn, offsets::Pawn::AccelRate, 2000);
        hv::test::setProperty<float>(pawn, offsets::Pawn::DesiredSpeed, 1);
        hv::test::setProperty<float>(pawn, offsets::Pawn::MaxStepHeight, 25);
        hv::test::setProperty<float>(pawn, offsets::Pawn::MinHitWall, -1);
        hv::test::setProperty<uint8_t>(pawn, offsets::Actor::Physics, 2);
        // In the room's zone from the start: zone 0 is outside the level, where a falling pawn is destroyed.
        hv::setRegionAt(*pawn, offsets::Actor::Region, {info, -1, 1});
        walking.world->actors.push_back(pawn);
        walking.pawns.push_back(pawn);
    }
    walking.world->collisionHash.refresh(walking.world->actors);
    // Down to the floor first, then walking.
    for (hv::UObject* pawn : walking.pawns) {
        // A free fall of 261 units at 950 units per second squared takes about 0.74 seconds, some
        // 45 steps, so 120 leaves ample room. The limit also ends the loop for a pawn that does
        // not land; the benchmark goes on stepping it as falling.
        for (int i = 0; i < 120 && hv::actor::physics(*pawn) == 2; ++i)
            hv::physFalling(pawn, 1.0f / 60, 0);
    }
    return walking;
}

void BM_WalkingPawnsAt60Hz(benchmark::State& state) {
    WalkingWorld& walking = walkingWorld();
    for (auto _ : state) {
        for (hv::UObject* pawn : walking.pawns) {
            // Landing leaves a unit acceleration: keep them walking at speed.
            const Vector acc = hv::scriptValueAt<Vector>(*pawn, offsets::Actor::Acceleration);
            // Just the horizontal part is measured: {0.6, 0.8, 0} has size 1 and is scaled to
            // {1200, 1600, 0}. A size of zero gives no direction and would divide by zero, so it
            // is left alone.
            const float size = std::sqrt(acc.x * acc.x + acc.y * acc.y);
            if (size > 0 && size < 2000)
                hv::test::setProperty(pawn, offsets::Actor::Acceleration, acc * (2000 / size));
            // Physics 1 is walking and 2 falling, and the mode is read afresh each tick because a
            // step can change it. A pawn in another mode is not moved, though it still counts as
            // an item below.
            switch (hv::actor::physics(*pawn)) {
            case 1:
                hv::physWalking(pawn, 1.0f / 60, 0);
                break;
            case 2:
                hv::physFalling(pawn, 1.0f / 60, 0);
                break;
            default:
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(walking.pawns.size()));
}
BENCHMARK(BM_WalkingPawnsAt60Hz)->Unit(benchmark::kMicrosecond);

} // namespace
