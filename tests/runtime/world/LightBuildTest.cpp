/*
 * Runs the light build on small rooms and checks what it leaves in the level model, the movers'
 * brush models and the actors. The fixture makes the room, lights and movers; a test then sets
 * properties by offset, calls buildLighting and reads back light map records, light lists and
 * bits. Shadows on the floor are compared with the fixture's segment tests. Further tests cover
 * where movers stand during and after the build, which lights are taken, and levels that have
 * nothing to light.
 */
#include "runtime/world/BrushActors.h"
#include "runtime/world/LightBuildFixture.h"

#include "geometry/LightingModel.h"
#include "geometry/PolyFlags.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/build/MoverKeyPlacement.h"
#include "world/lighting/LightBuild.h"
#include "world/lighting/LightingMovers.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

using test::Box3;
using test::setProperty;

// Nothing checks the type, so T must be the type stored at that offset.
template <class T> T property(const UObject* object, uint64_t offset) {
    return *reinterpret_cast<const T*>(object->propertyBlock + offset);
}

class LightBuild : public test::LightBuildFixture {};

// The light above the middle of the room; a box floats between it and the floor.
const Vector overhead{240, 240, 400};
// Seen from the light, the box's top edge shadows 64 × 396 / 240 = 105.6 units to each side at
// sample height, from about 134 to 346 in x and y. The floor around that stays lit.
const Box3 floating{{176, 176, 100}, {304, 304, 160}};

TEST_F(LightBuild, FloorBitmapMatchesSegmentTestsAgainstTheBox) {
    ULevel* level = roomLevel({floating});
    // A floor corner is about 525 units from the light and the middle of a floor edge about 466,
    // so the reach of 500 cuts off the corners alone.
    UObject* light = addLight(level, overhead, 19); // reach 500: the floor's corners are out of range
    const LightingStats stats = buildLighting(level, nullptr);
    const UModel& model = *level->model;
    EXPECT_EQ(stats.lights, 1u);
    EXPECT_EQ(stats.lightMaps, model.lightMaps.size());
    uint64_t texels = 0;
    for (const LightMapIndex& record : model.lightMaps)
        texels += static_cast<uint64_t>(record.samplesU * record.samplesV);
    EXPECT_EQ(stats.texels, texels);

    const int32_t floor = floorSurface(model);
    // An assertion, since the index is used right below and -1 would read outside the surfaces.
    ASSERT_GE(floor, 0);
    const LightMapIndex& record = model.lightMaps.at(static_cast<size_t>(model.surfs[floor].lightMap));
    // 480 units at 32 a texel: 15 samples a side, the second byte of a row holding one padding bit.
    EXPECT_EQ(record.samplesU, 15);
    EXPECT_EQ(record.samplesV, 15);
    // The ray to the floor's middle is blocked by the box; an inset corner ray gathers the light.
    EXPECT_FALSE(segmentClear(overhead, {240, 240, 1}, {floating}));
    const auto [lit, dark] = expectShadows(model, floor, light, {floating});
    EXPECT_GT(lit, 20);
    EXPECT_GT(dark, 20);
    // The floor's list holds the one light and then its closing null.
    EXPECT_EQ(model.lights.at(static_cast<size_t>(record.firstLight) + 1), nullptr);
    EXPECT_EQ(property<uint32_t>(light, offsets::Actor::bNoDelete), 1u);
}

TEST_F(LightBuild, LightWhoseGatherRaysAreAllBlockedGetsNoBitmap) {
    // Small boxes over the floor's middle and over each corner's inset point (5% in from the corner).
    std::vector<Box3> caps;
    // The corner points lie 12 units in, 5% of the 240 from a corner to the middle along each
    // axis. A ray from the light to (12, 12, 0) is at x = 16.6 when it reaches the cap's underside
    // at z = 8, inside the cap's 4 to 20, so it is blocked.
    for (const auto& [x, y] :
         std::vector<std::pair<float, float>>{{240, 240}, {12, 12}, {468, 12}, {468, 468}, {12, 468}})
        caps.push_back({{x - 8, y - 8, 8}, {x + 8, y + 8, 20}});
    ULevel* level = roomLevel(caps);
    addLight(level, overhead, 19);
    buildLighting(level, nullptr);
    const UModel& model = *level->model;
    const int32_t floor = floorSurface(model);
    ASSERT_GE(floor, 0);
    // The floor still has its record with a grid; -1 says that no light was gathered for it.
    EXPECT_EQ(model.lightMaps.at(static_cast<size_t>(model.surfs[floor].lightMap)).firstLight, -1);
    // Yet a sample such as (120, 120) sees the light within its reach: the gather alone drops it.
    EXPECT_TRUE(segmentClear(overhead, {120, 120, 4}, caps));
    EXPECT_GT(model.lightBits.size(), 0u); // the caps themselves are lit
}

// Tells apart the places a mover can have: where it stood before, where it stands while the level
// is lit, and where it ends. Each is given different coordinates, so a mover left at the wrong one
// is noticed.
TEST_F(LightBuild, MoversShadowTheLevelAtTheirWorldKeysAndEndAtKeyNum) {
    ULevel* level = roomLevel();
    UObject* light = addLight(level, {216, 216, 400}, 19);
    // A door lit and shadowing at key 9 (stored back as 7), ending at key 1.
    UObject* door = addMover(level, "Door", 32, {200, 200, 100});
    setProperty<uint8_t>(door, offsets::Mover::WorldRaytraceKey, 9);
    setProperty<uint8_t>(door, offsets::Mover::BrushRaytraceKey, 9);
    setProperty<uint8_t>(door, offsets::Mover::KeyNum, 1);
    // Adding the size of one element addresses key 1 of the array. Keys not set here stay 0, so at
    // key 7 the door stands at its base position.
    setProperty(door, offsets::Mover::KeyPos + sizeof(Vector), Vector{-150, -150, 0});
    setProperty(door, offsets::Mover::KeyRot + sizeof(Rotator), Rotator{0, 16384, 0});
    // A place that belongs to none of the door's keys, so the build has to move the door both for
    // lighting and at the end.
    setProperty(door, offsets::Actor::Location, Vector{300, 300, 300});
    setProperty(door, offsets::Mover::SavedPos, Vector{1, 2, 3});
    setProperty(door, offsets::Mover::SavedRot, Rotator{4, 5, 6});
    test::brushModel(door)->polys->polys[1].polyFlags |= PolyFlags::Unlit;
    // A lift that stays where it stands while the level is lit, away from its key 0.
    UObject* lift = addMover(level, "Lift", 32, {100, 300, 50});
    // With 255 the lift is not moved for the level's lighting and shadows from (300, 100, 200).
    // Afterwards it goes to its key 0, the base position (100, 300, 50).
    setProperty<uint8_t>(lift, offsets::Mover::WorldRaytraceKey, 255);
    setProperty(lift, offsets::Actor::Location, Vector{300, 100, 200});

    // Static, so that the observer can reach them without capturing anything. The actors are
    // assigned anew on each run.
    static Vector doorDuringBuild, liftDuringBuild;
    static UObject *doorActor, *liftActor;
    doorActor = door;
    liftActor = lift;
    const BuildObserver atLevelSurfacesLit = [](BuildStage stage) {
        if (stage != BuildStage::LevelSurfacesLit)
            return;
        doorDuringBuild = property<Vector>(doorActor, offsets::Actor::Location);
        liftDuringBuild = property<Vector>(liftActor, offsets::Actor::Location);
    };
    const LightingStats stats = buildLighting(level, nullptr, nullptr, atLevelSurfacesLit);
    EXPECT_EQ(doorDuringBuild, (Vector{200, 200, 100}));
    EXPECT_EQ(liftDuringBuild, (Vector{300, 100, 200}));

    const UModel& model = *level->model;
    // The boxes the movers fill during the level's lighting. Their final places would give
    // different shadows, so a mover moved too early or too late fails the comparison.
    const std::vector<Box3> movers{{{200, 200, 100}, {232, 232, 132}}, {{300, 100, 200}, {332, 132, 232}}};
    const auto [lit, dark] = expectShadows(model, floorSurface(model), light, movers);
    EXPECT_GT(lit, 20);
    EXPECT_GT(dark, 2);

    // Key 9 is out of range and is written back as 7, the highest key, whereas 255 is left as it
    // is.
    EXPECT_EQ(property<uint8_t>(door, offsets::Mover::WorldRaytraceKey), 7);
    EXPECT_EQ(property<uint8_t>(door, offsets::Mover::BrushRaytraceKey), 7);
    EXPECT_EQ(property<uint8_t>(lift, offsets::Mover::WorldRaytraceKey), 255);
    // Base position (200, 200, 100) plus key 1's (-150, -150, 0). The yaw comes from the same key.
    EXPECT_EQ(property<Vector>(door, offsets::Actor::Location), (Vector{50, 50, 100}));
    EXPECT_EQ(property<Rotator>(door, offsets::Actor::Rotation).yaw, 16384);
    EXPECT_EQ(property<Vector>(door, offsets::Mover::SavedPos), Vector{});
    EXPECT_EQ(property<Rotator>(door, offsets::Mover::SavedRot).roll, 0);
    EXPECT_EQ(property<Vector>(lift, offsets::Actor::Location), (Vector{100, 300, 50}));

    // Every lit mover poly has a record in its brush model; the unlit one has none.
    const UModel& doorBrush = *test::brushModel(door);
    // A lit poly's brushPoly is the index of its light map record. Unlit polys take no index, so
    // poly 2 follows poly 0 with record 1.
    EXPECT_EQ(doorBrush.polys->polys[1].brushPoly, -1);
    EXPECT_EQ(doorBrush.polys->polys[2].brushPoly, 1);
    ASSERT_EQ(doorBrush.lightMaps.size(), 5u);
    // Five records for the door, whose second poly is unlit, and six for the lift.
    EXPECT_EQ(stats.lightMaps, model.lightMaps.size() + 5 + 6);
    for (const LightMapIndex& record : doorBrush.lightMaps) {
        EXPECT_EQ(record.samplesU, 2);
        EXPECT_EQ(record.spacingU, 32.25f);
    }
    // The door's top, facing the light, is lit by it: the door does not shadow itself.
    const Poly& top = doorBrush.polys->polys[4];
    ASSERT_EQ(top.normal, (Vector{0, 0, 1}));
    const LightMapIndex& topRecord = doorBrush.lightMaps[static_cast<size_t>(top.brushPoly)];
    ASSERT_GE(topRecord.firstLight, 0);
    EXPECT_EQ(doorBrush.lights.at(static_cast<size_t>(topRecord.firstLight)), light);
    // Both samples of the row are lit, and the six padding bits repeat the last of them, which
    // fills the byte.
    EXPECT_EQ(doorBrush.lightBits.at(static_cast<size_t>(topRecord.bitsOffset)), 0xFF);
}

TEST_F(LightBuild, MoverPolysFollowTheMoversLightingFlags) {
    struct Case {
        uint32_t dynamicLight;
        uint32_t specialMover;
        uint32_t specialLight;
        int32_t topSamples;
        bool bitmaps;
    };
    // A box of 256: 8 samples at 32 a texel, 4 at the coarser 64. Special lighting must match both ways.
    const std::vector<Case> cases{{0, 0, 0, 8, true},
                                  {1, 0, 0, 4, false},
                                  {0, 1, 0, 8, false},
                                  {0, 1, 1, 8, true},
                                  {0, 0, 1, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dynamic " << c.dynamicLight << ", special mover "
                                        << c.specialMover << ", special light " << c.specialLight);
        // A new level for each case, so flags and bitmaps of one case cannot reach the next.
        ULevel* level = roomLevel();
        UObject* light = addLight(level, overhead, 19);
        setProperty(light, offsets::Actor::bSpecialLit, c.specialLight);
        UObject* block = addMover(level, "Block", 256, {20, 20, 50});
        setProperty(block, offsets::Mover::bDynamicLightMover, c.dynamicLight);
        setProperty(block, offsets::Actor::bSpecialLit, c.specialMover);
        buildLighting(level, nullptr);
        const UModel& brush = *test::brushModel(block);
        ASSERT_EQ(brush.lightMaps.size(), 6u);
        // The top face (the fifth of the box) faces the light.
        const LightMapIndex& top = brush.lightMaps[4];
        EXPECT_EQ(top.samplesU, c.topSamples);
        // A mover with dynamic light, or one that does not match the light's special flag, still
        // gets its grid, but no light and no bits.
        EXPECT_EQ(!brush.lights.empty(), c.bitmaps);
        EXPECT_EQ(top.firstLight >= 0, c.bitmaps);
        // The level's floor is not special lit.
        const UModel& model = *level->model;
        const int32_t floor = floorSurface(model);
        EXPECT_EQ(model.lightMaps.at(static_cast<size_t>(model.surfs[floor].lightMap)).firstLight >= 0,
                  c.specialLight == 0);
    }
}

// The zero in the scale flattens the mover along y. It stands right below the light, so a shadow
// would fall on the middle of the floor; the empty occluder list demands that there is none.
TEST_F(LightBuild, MoverWithADegenerateScaleGetsGridsButCastsNoShadow) {
    ULevel* level = roomLevel();
    UObject* light = addLight(level, overhead, 19);
    UObject* flat = addMover(level, "Flat", 32, {224, 224, 200});
    test::setScale(flat, offsets::Brush::MainScale, {1, 0, 1});
    buildLighting(level, nullptr);
    const UModel& model = *level->model;
    const auto [lit, dark] = expectShadows(model, floorSurface(model), light, {});
    EXPECT_GT(lit, 20);
    const UModel& brush = *test::brushModel(flat);
    ASSERT_EQ(brush.lightMaps.size(), 6u);
    for (const LightMapIndex& record : brush.lightMaps)
        EXPECT_EQ(record.samplesU, 2);
}

TEST_F(LightBuild, AddingAMoverLeavesNoNodeMarkedNew) {
    ULevel* level = roomLevel();
    UObject* door = addMover(level, "Door", 32, {200, 200, 100});
    LightingModel model(*level->model);
    // Marks one of the level's own nodes beforehand, so the loop below shows that old marks are
    // cleared as well as those of the six nodes just added.
    model.nodes[0].nodeFlags |= NodeFlags::NewThisStep;
    // Qualified with hv because the fixture's own addMover would otherwise hide this function.
    hv::addMover(model, *door, true);
    EXPECT_EQ(model.nodes.size(), level->model->nodes.size() + 6);
    EXPECT_EQ(model.polyMap.size(), 6u);
    for (const BspNode& node : model.nodes)
        EXPECT_EQ(node.nodeFlags & NodeFlags::NewThisStep, 0);
    // Surfaces only: the mover's own pass does not let it shadow itself.
    LightingModel surfacesOnly(*level->model);
    hv::addMover(surfacesOnly, *door, false);
    EXPECT_EQ(surfacesOnly.nodes.size(), level->model->nodes.size());
    EXPECT_EQ(surfacesOnly.surfs.size(), level->model->surfs.size() + 6);
}

// A light can be selected by itself or through the zone in its Region. Three of the six lights can
// be taken; the others have type 0, are not static or are marked for deletion.
TEST_F(LightBuild, SelectionTakesLightsByActorOrZone) {
    ULevel* level = roomLevel();
    UObject* levelInfo = level->actors.front();
    UObject* zone = test::makeScriptObject("Engine.ZoneInfo", "Zone");
    level->actors.push_back(zone);
    UObject* inZone = addLight(level, overhead, 19);
    setProperty<UObject*>(inZone, offsets::Actor::Region, zone);
    UObject* plain = addLight(level, {100, 100, 100}, 19);
    UObject* inLevelInfo = addLight(level, {300, 300, 100}, 19);
    setProperty<UObject*>(inLevelInfo, offsets::Actor::Region, levelInfo);
    UObject* typeless = addLight(level, overhead, 19);
    setProperty<uint8_t>(typeless, offsets::Actor::LightType, 0);
    UObject* dynamic = addLight(level, overhead, 19);
    setProperty<uint32_t>(dynamic, offsets::Actor::bStatic, 0);
    UObject* dying = addLight(level, overhead, 19);
    dying->pendingKill = 1;
    // Set on all actors, zones included, since the build clears both flags on lights it does not
    // take and on actors that are no lights.
    for (UObject* actor : level->actors) {
        setProperty<uint32_t>(actor, offsets::Actor::bLightChanged, 1);
        setProperty<uint32_t>(actor, offsets::Actor::bDynamicLight, 1);
    }

    struct Case {
        std::vector<const UObject*> selected;
        bool all;
        uint64_t lights;
    };
    // Selecting the level info takes nothing, although one light has it as its region. Of plain
    // and dying, plain alone counts.
    const std::vector<Case> cases{{{}, false, 0},
                                  {{zone}, false, 1},
                                  {{levelInfo}, false, 0},
                                  {{plain, dying}, false, 1},
                                  {{}, true, 3}};
    for (const Case& c : cases) {
        const std::unordered_set<const UObject*> selected(c.selected.begin(), c.selected.end());
        // A null pointer takes all usable lights, whereas a pointer to an empty set takes none.
        const LightingStats stats = buildLighting(level, c.all ? nullptr : &selected);
        EXPECT_EQ(stats.lights, c.lights);
        EXPECT_EQ(stats.lightMaps, 6u); // records are laid out whatever is taken
        if (c.lights == 0) {
            EXPECT_EQ(stats.bitmaps, 0u);
        }
    }
    for (UObject* actor : level->actors) {
        EXPECT_EQ(property<uint32_t>(actor, offsets::Actor::bLightChanged), 0u) << actor->name.c_str();
        EXPECT_EQ(property<uint32_t>(actor, offsets::Actor::bDynamicLight), 0u) << actor->name.c_str();
    }
    // bNoDelete is set on a light that was taken and stays clear on lights that were passed over.
    EXPECT_EQ(property<uint32_t>(inZone, offsets::Actor::bNoDelete), 1u);
    EXPECT_EQ(property<uint32_t>(dynamic, offsets::Actor::bNoDelete), 0u);
    EXPECT_EQ(property<uint32_t>(dying, offsets::Actor::bNoDelete), 0u);
}

// Covers no level, a level without a model and a model without nodes in turn. Each must return
// empty counts without a crash.
TEST_F(LightBuild, NothingWithoutALevelModelOrNodes) {
    EXPECT_EQ(buildLighting(nullptr, nullptr).lightMaps, 0u);
    auto* level = test::makeObject<ULevel>("Empty");
    EXPECT_EQ(buildLighting(level, nullptr).lights, 0u);
    level->model = test::makeObject<UModel>("EmptyModel");
    UObject* light = addLight(level, overhead, 19);
    setProperty<uint32_t>(light, offsets::Actor::bLightChanged, 1);
    const LightingStats stats = buildLighting(level, nullptr);
    EXPECT_EQ(stats.lights, 0u);
    EXPECT_EQ(stats.lightMaps, 0u);
    // The flag is still set: with nothing to light, the build returns before it touches the
    // actors.
    EXPECT_EQ(property<uint32_t>(light, offsets::Actor::bLightChanged), 1u);
}

} // namespace
} // namespace hv
