/*
 * Rebuilds small levels made of box brushes and checks the resulting model by its zones, by points
 * inside and outside the solid, and by the reported counts. A level starts out solid: subtracted
 * boxes open rooms and added ones fill them again, in actor order. Each case adds its brushes
 * first, then takes a build context and runs the CSG step, the BSP step or both. The context
 * carries state such as fastPointMode and the observer across the rebuild, so the cases inspect it
 * afterwards too.
 */
#include "LevelFixture.h"

#include "geometry/BspBuild.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "geometry/PolyFlags.h"
#include "geometry/TreePolys.h"
#include "package/EngineClass.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"

#include <algorithm>
#include <map>
#include <new>
#include <random>

namespace hv {
namespace {

using LevelRebuild = test::LevelFixture;

// Strict on every side, so a point on a face counts as outside.
bool inside(const Vector& p, const Vector& lo, const Vector& hi) {
    return lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y && lo.z < p.z && p.z < hi.z;
}

// Ties each reported count to the model or context it describes. Call it right after the rebuild,
// before another one changes them.
void expectCountsOfTheModel(const RebuildResult& result, const UModel& model, const BuildContext& build) {
    EXPECT_EQ(result.nodeCount, model.nodes.size());
    EXPECT_EQ(result.surfCount, model.surfs.size());
    EXPECT_EQ(result.leafCount, model.leaves.size());
    // Starting at -1 makes a model without leaves report 0 zones. Otherwise zone number 0 is
    // counted too, so a highest zone of 2 gives 3.
    int32_t largest = -1;
    for (const Leaf& leaf : model.leaves)
        largest = std::max(largest, leaf.zone);
    EXPECT_EQ(result.zoneCount, static_cast<uint64_t>(largest + 1));
    EXPECT_EQ(result.discardCount, build.discardCount);
}

// Two rooms joined by a hole in the wall between them, with and without a zone-portal sheet across the
// hole: two zones touching through the sheet, or one. The sheet's brush keeps its other flags and becomes
// not solid.
TEST_F(LevelRebuild, ZonePortalSheetMakesTwoZones) {
    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet);
        makeLevel();
        addBox({0, 0, 0}, {256, 256, 256}, CsgSubtract);
        addBox({272, 0, 0}, {528, 256, 256}, CsgSubtract);
        // Cuts through the 16 units of solid left between X 256 and 272; without it the rooms
        // would be sealed from each other.
        addBox({256, 112, 112}, {272, 144, 144}, CsgSubtract);
        const uint32_t flags = PolyFlags::ZonePortal | PolyFlags::Semisolid | PolyFlags::TwoSided;
        // The sheet stands at X 264, halfway through the wall, and spans the hole's full 32 by 32
        // opening. A gap beside it would let the two rooms run together into one zone.
        UObject* portal = sheet ? addBrush({test::axisQuad(0, 264, 1, {264, 112, 112}, {264, 144, 144})}, CsgAdd, flags)
                                : nullptr;
        BuildContext build = levelBuildContext();
        const RebuildResult result = csgRebuild(build, level);
        // The builder brush is not counted: three subtractions, plus the sheet when there is one.
        EXPECT_EQ(result.brushCount, sheet ? 4u : 3u);
        expectCountsOfTheModel(result, *model, build);
        const uint8_t a = zoneAtPoint(*model, {128, 128, 128});
        const uint8_t b = zoneAtPoint(*model, {400, 128, 128});
        ASSERT_EQ(model->zones.size(), 64u);
        if (sheet) {
            EXPECT_EQ(result.zoneCount, 3u);
            ASSERT_NE(a, b);
            // Each zone's mask has its own bit and its neighbour's; for zones 1 and 2 both masks
            // are 2 | 4 = 6.
            EXPECT_EQ(model->zones[a].connectivity, (1u << a) | (1u << b));
            EXPECT_EQ(model->zones[b].connectivity, (1u << a) | (1u << b));
            // The rebuild writes to the brush actor itself: Semisolid is replaced by NotSolid,
            // while ZonePortal and TwoSided remain.
            EXPECT_EQ(get<uint32_t>(portal, offsets::Brush::PolyFlags),
                      PolyFlags::ZonePortal | PolyFlags::NotSolid | PolyFlags::TwoSided);
        } else {
            EXPECT_EQ(result.zoneCount, 2u);
            EXPECT_EQ(a, 1);
            EXPECT_EQ(b, 1);
            // The joined rooms are zone 1, whose mask holds just its own bit, 1 << 1.
            EXPECT_EQ(model->zones[1].connectivity, 2u);
        }
        EXPECT_EQ(model->zones[3].connectivity, 0u);
        EXPECT_FALSE(build.fastPointMode);
    }
}

// 70 sealed rooms: zones 1 to 63, then 1 to 7 again; the count is 64 and the warning comes once.
TEST_F(LevelRebuild, SeventyRoomsWrapTheZoneNumbers) {
    for (int i = 0; i < 70; ++i) {
        const float x = 128.0f * static_cast<float>(i % 10);
        const float y = 128.0f * static_cast<float>(i / 10);
        // Rooms of 64 on a grid of 128 leave 64 units of solid between neighbours, so each is a
        // zone of its own.
        addBox({x, y, 0}, {x + 64, y + 64, 64}, CsgSubtract);
    }
    // Has to exist before the rebuild, which prints the warning.
    test::StderrCapture capture;
    BuildContext build = levelBuildContext();
    const RebuildResult result = csgRebuild(build, level);
    EXPECT_EQ(capture.text(), "warning: too many zones (70)\n");
    EXPECT_EQ(result.zoneCount, 64u);
    std::map<int, int> rooms;
    for (int i = 0; i < 70; ++i)
        ++rooms[zoneAtPoint(*model, {128.0f * static_cast<float>(i % 10) + 32,
                                     128.0f * static_cast<float>(i / 10) + 32, 32})];
    // Zone 0 goes to no room, which leaves 63 numbers. The 64th room gets 1 again and the 70th
    // gets 7, so zones 1 to 7 hold two rooms each.
    ASSERT_EQ(rooms.size(), 63u);
    for (const auto& [zone, count] : rooms) {
        EXPECT_GE(zone, 1);
        EXPECT_EQ(count, zone <= 7 ? 2 : 1) << zone;
    }
}

// Random boxes added to and subtracted from the solid level, as brush actors, through the full rebuild:
// every lattice point away from the faces is solid exactly when the last box holding it was added. The
// semi-solid boxes stand in a room of their own, clear of other geometry, and are solid inside. The
// builder brush and a brush that is not static carve nothing.
TEST_F(LevelRebuild, FullRebuildMatchesTheAnalyticSolid) {
    struct Box {
        Vector lo, hi;
        int32_t operation;
    };
    // The fixed seed repeats the same boxes on every run, and the generator carries on between
    // rounds, so the rounds draw on different parts of the sequence.
    std::mt19937 random(11);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        makeLevel();
        std::vector<Box> boxes;
        std::uniform_int_distribution<int> cell(0, 7), size(1, 4);
        // Corners are at most 7 * 16 = 112 and sizes at most 64, so these boxes end by 176, well
        // short of the room at X 400.
        for (int k = 0; k < 6; ++k) {
            const Vector lo{static_cast<float>(16 * cell(random)), static_cast<float>(16 * cell(random)),
                            static_cast<float>(16 * cell(random))};
            const Vector hi{lo.x + static_cast<float>(16 * size(random)), lo.y + static_cast<float>(16 * size(random)),
                            lo.z + static_cast<float>(16 * size(random))};
            // The first box is always subtracted, as adding to a solid level would change nothing.
            // Later ones are added when the draw divides by 3.
            boxes.push_back({lo, hi, k == 0 || random() % 3 != 0 ? CsgSubtract : CsgAdd});
            addBox(lo, hi, boxes.back().operation);
        }
        const Vector roomLo{400, 0, 0}, roomHi{700, 300, 300};
        const Vector semiLo{450, 50, 50}, semiHi{500, 100, 120};
        const Vector semi2Lo{560, 150, 40}, semi2Hi{640, 200, 90};
        // Comes before the room is subtracted, while the second semi-solid box comes after. Both
        // are expected to be solid, so the order relative to the room must not matter for them.
        addBox(semiLo, semiHi, CsgAdd, PolyFlags::Semisolid);
        addBox(roomLo, roomHi, CsgSubtract);
        addBox(semi2Lo, semi2Hi, CsgAdd, PolyFlags::Semisolid);
        UObject* moving = addBox({16, 16, 16}, {200, 200, 200}, CsgSubtract);
        // addBox marks every brush static, so the flag is cleared afterwards. If this box still
        // carved, points between 176 and 200 would turn out open.
        set<uint32_t>(moving, offsets::Actor::bStatic, 0);

        BuildContext build = levelBuildContext();
        const RebuildResult result = csgRebuild(build, level);
        // Six random boxes, the room and the two semi-solid ones.
        EXPECT_EQ(result.brushCount, 9u);
        expectCountsOfTheModel(result, *model, build);
        EXPECT_FALSE(build.fastPointMode);
        EXPECT_FALSE(model->polys->polys.empty());
        for (int x = 0; x < 44; ++x)
            for (int y = 0; y < 20; ++y)
                for (int z = 0; z < 20; ++z) {
                    // The offsets 5, 7 and 9 keep every point at least 1 unit away from all faces
                    // used here, where rounding could tip the answer. The lattice also reaches
                    // into the builder brush, which must stay solid.
                    const Vector p{16.0f * static_cast<float>(x) + 5.0f, 16.0f * static_cast<float>(y) + 7.0f,
                                   16.0f * static_cast<float>(z) + 9.0f};
                    // Each box holding the point overwrites the answer of the earlier ones, so the
                    // last one decides.
                    bool solid = true;
                    for (const Box& box : boxes)
                        if (inside(p, box.lo, box.hi))
                            solid = box.operation == CsgAdd;
                    // The room is not in `boxes`, so its inside is judged separately.
                    if (inside(p, roomLo, roomHi))
                        solid = inside(p, semiLo, semiHi) || inside(p, semi2Lo, semi2Hi);
                    ASSERT_EQ(pointInSolid(*model, p), solid) << p.x << " " << p.y << " " << p.z;
                }
    }
}

// The observers capture nothing and reach the build through these two variables, so probedBuild is
// set before the rebuild runs.
bool fastPointsSeen = false;
const BuildContext* probedBuild = nullptr;

TEST_F(LevelRebuild, FastPointModeIsClearedHoweverTheRebuildEnds) {
    addBox({0, 0, 0}, {256, 256, 256}, CsgSubtract);
    BuildContext build = levelBuildContext();
    probedBuild = &build;
    // Sees the mode switched on during the rebuild; without that, finding it off afterwards would
    // prove nothing.
    build.observer = [](BuildStage stage) {
        if (stage == BuildStage::ZonesBuilt)
            fastPointsSeen = probedBuild->fastPointMode;
    };
    csgRebuild(build, level);
    EXPECT_TRUE(fastPointsSeen);
    EXPECT_FALSE(build.fastPointMode);
    // Throws at the stage where the mode was just seen to be on, so the exception has to pass
    // through the code that clears it.
    build.observer = [](BuildStage stage) {
        if (stage == BuildStage::ZonesBuilt)
            throw std::bad_alloc();
    };
    EXPECT_THROW(csgRebuild(build, level), std::bad_alloc);
    EXPECT_FALSE(build.fastPointMode);
}

// With both steps the brushes come from the CSG step and the rest from the BSP step, which ends with an
// empty Polys list; without zones the BSP step leaves no leaves and so no zones.
TEST_F(LevelRebuild, CombinedEntryTakesTheBrushCountFromTheCsgStep) {
    addBox({0, 0, 0}, {256, 256, 256}, CsgSubtract);
    addBox({64, 64, 0}, {128, 128, 64}, CsgAdd);
    const uint32_t revision = model->revision;
    RebuildOptions options;
    options.csg = true;
    options.bsp = true;
    options.splitMode = Optimal;
    options.balance = 50;
    options.optimize = true;
    BuildContext build = levelBuildContext();
    const RebuildResult both = rebuildGeometry(build, level, options);
    EXPECT_EQ(both.brushCount, 2u);
    expectCountsOfTheModel(both, *model, build);
    EXPECT_EQ(both.leafCount, 0u);
    EXPECT_EQ(both.zoneCount, 0u);
    EXPECT_TRUE(model->polys->polys.empty());
    // The combined call raises the revision by 2 in all.
    EXPECT_EQ(model->revision, revision + 2);
    // The first point lies in the added box from 64 to 128, the second in the open room beside it.
    EXPECT_TRUE(pointInSolid(*model, {96, 96, 32}));
    EXPECT_FALSE(pointInSolid(*model, {32, 32, 32}));

    // The Polys list is empty by now, yet the BSP step alone still finds the open room as zone 1,
    // for a count of 2. It reports no brushes, since it reads none.
    const RebuildResult zoned = bspRebuild(build, level, Good, 12, true, false);
    EXPECT_EQ(zoned.brushCount, 0u);
    EXPECT_EQ(zoned.zoneCount, 2u);
    EXPECT_GT(zoned.leafCount, 0u);

    // A null level and a level without a model both give zero counts instead of failing.
    const RebuildResult none = rebuildGeometry(build, nullptr, options);
    EXPECT_EQ(none.nodeCount, 0u);
    level->model = nullptr;
    EXPECT_EQ(csgRebuild(build, level).brushCount, 0u);
}

TEST_F(LevelRebuild, BrushBspAndEngineClasses) {
    UObject* brush = addBox({0, 0, 0}, {32, 32, 32}, CsgAdd);
    rebuildBrushBsp(brush);
    auto* own = dynamic_cast<UModel*>(get<UObject*>(brush, offsets::Actor::Brush));
    ASSERT_NE(own, nullptr);
    // One node for each face of the box. Unlike the level, a brush's own model is empty outside,
    // so the point 16 units past its face is not solid.
    EXPECT_EQ(own->nodes.size(), 6u);
    EXPECT_EQ(own->boundingBox.max.x, 32.0f);
    EXPECT_TRUE(pointInSolid(*own, {16, 16, 16}));
    EXPECT_FALSE(pointInSolid(*own, {48, 16, 16}));
    // A null brush must be accepted and do nothing.
    rebuildBrushBsp(nullptr);

    // The lookup takes the bare class name, while the script class is found by its name with the
    // package.
    EXPECT_EQ(findEngineClass("Brush"), test::scriptClass("Engine.Brush"));
}

} // namespace
} // namespace hv
