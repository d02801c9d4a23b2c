// The BSP collision primitives on small models made by hand: slabs of solid space along x, chains of
// nodes, hulls with and without planes.
#include "geometry/BspModel.h"
#include "world/collision/BrushPlacement.h"
#include "world/collision/CollisionHulls.h"
#include "world/collision/ModelTraces.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <initializer_list>

namespace hv {
namespace {

constexpr uint8_t passStartSolid = 0x10;

// A solid node whose plane is x = at, facing +x (facing > 0) or −x.
BspNode wall(float at, float facing) {
    BspNode node;
    node.plane = {facing, 0, 0, facing * at};
    node.vertexCount = 4;
    node.collisionBound = -1;
    return node;
}

// Appends a hull of these node planes (entries as stored, the reversed bit included) with its box.
int32_t addHull(BspModel& model, std::initializer_list<int32_t> entries, Vector min, Vector max) {
    const auto start = static_cast<int32_t>(model.leafHulls.size());
    model.leafHulls.insert(model.leafHulls.end(), entries);
    model.leafHulls.push_back(-1);
    for (const float f : {min.x, min.y, min.z, max.x, max.y, max.z})
        model.leafHulls.push_back(std::bit_cast<int32_t>(f));
    return start;
}

// Solid slabs [lo, hi] along x, each two nodes: x = lo facing −x (open space in front), then x = hi
// facing +x (open space in front, the slab behind, with its hull). The next slab hangs in front of the
// second node.
BspModel slabs(std::initializer_list<std::pair<float, float>> spans) {
    BspModel model;
    model.rootOutside = 1;
    for (const auto& [lo, hi] : spans) {
        const auto first = static_cast<int32_t>(model.nodes.size());
        if (first > 0)
            model.nodes[static_cast<size_t>(first - 1)].front = first;
        model.nodes.push_back(wall(lo, -1));
        model.nodes.push_back(wall(hi, 1));
        model.nodes[static_cast<size_t>(first)].back = first + 1;
        model.nodes[static_cast<size_t>(first + 1)].collisionBound =
            addHull(model, {first, first + 1}, {lo, -1000, -1000}, {hi, 1000, 1000});
    }
    return model;
}

TEST(CollisionPrimitives, LineTraceStopsHalfAUnitBeforeTheWall) {
    const BspModel model = slabs({{100, 1000}});
    ModelHit hit;
    ASSERT_TRUE(modelTrace(model, nullptr, {0, 0, 0}, {200, 0, 0}, {}, 0, hit));
    EXPECT_FLOAT_EQ(hit.time, 0.5f - 0.5f / 200);
    EXPECT_EQ(hit.normal, (Vector{-1, 0, 0}));
    EXPECT_EQ(hit.node, 0);
    EXPECT_FALSE(modelTrace(model, nullptr, {0, 0, 0}, {99, 0, 0}, {}, 0, hit));
    // Starting in solid space is a hit at the start.
    ASSERT_TRUE(modelTrace(model, nullptr, {500, 0, 0}, {0, 0, 0}, {}, 0, hit));
    EXPECT_EQ(hit.time, 0.0f);
}

TEST(CollisionPrimitives, LevelFlag0x10PassesTheSolidSpaceTheLineStartsIn) {
    const BspModel model = slabs({{100, 200}, {300, 400}});
    ModelHit hit;
    ASSERT_TRUE(modelTrace(model, nullptr, {150, 0, 0}, {500, 0, 0}, {}, passStartSolid, hit));
    EXPECT_FLOAT_EQ(hit.time, (150.0f - 0.5f) / 350);
    EXPECT_EQ(hit.node, 2);
    ASSERT_TRUE(modelTrace(model, nullptr, {150, 0, 0}, {500, 0, 0}, {}, 0, hit));
    EXPECT_EQ(hit.time, 0.0f);
    // Nodes with a level flag do not block: the first slab's walls carry it.
    BspModel flagged = model;
    flagged.nodes[0].nodeFlags = 0x08;
    flagged.nodes[1].nodeFlags = 0x08;
    ASSERT_TRUE(modelTrace(flagged, nullptr, {0, 0, 0}, {500, 0, 0}, {}, 0x08, hit));
    EXPECT_EQ(hit.node, 2);
}

TEST(CollisionPrimitives, AZeroLengthLineInSolidSpaceHitsAtTimeZero) {
    const BspModel model = slabs({{100, 1000}});
    ModelHit hit;
    ASSERT_TRUE(modelTrace(model, nullptr, {500, 0, 0}, {500, 0, 0}, {}, 0, hit));
    EXPECT_EQ(hit.time, 0.0f);
    EXPECT_FALSE(modelTrace(model, nullptr, {50, 0, 0}, {50, 0, 0}, {}, 0, hit));
}

TEST(CollisionPrimitives, SweptBoxPullsBackATenthOfTheTraceOrAtLeastATenth) {
    struct Case {
        float wall; // the slab starts here; the box of half size 10 touches it at time 0.5
        float length;
        float time;
    };
    for (const Case& c : {Case{510, 1000, 0.4f}, Case{10.25f, 0.5f, 0.3f}}) {
        const BspModel model = slabs({{c.wall, 2000}});
        ModelHit hit;
        ASSERT_TRUE(modelTrace(model, nullptr, {0, 0, 0}, {c.length, 0, 0}, {10, 10, 10}, 0, hit)) << c.length;
        EXPECT_NEAR(hit.time, c.time, 1e-6) << c.length;
        EXPECT_EQ(hit.normal, (Vector{-1, 0, 0}));
        EXPECT_EQ(hit.node, 0);
    }
}

TEST(CollisionPrimitives, ASweptBoxLeavingAHullItStartsInIsNotBlocked) {
    const BspModel model = slabs({{510, 2000}});
    ModelHit hit;
    EXPECT_FALSE(modelTrace(model, nullptr, {600, 0, 0}, {0, 0, 0}, {10, 10, 10}, 0, hit));
    EXPECT_FALSE(modelTrace(model, nullptr, {0, 0, 0}, {450, 0, 0}, {10, 10, 10}, 0, hit));
    // Moving in at the last moment: 0.9 of the way, pulled back to 0.8.
    EXPECT_TRUE(modelTrace(model, nullptr, {0, 0, 0}, {500 / 0.9f, 0, 0}, {10, 10, 10}, 0, hit));
    EXPECT_NEAR(hit.time, 0.8f, 1e-5);
}

// The pull-back lets a box stop at a wall it meets only past the end of its trace, up to a tenth of the
// trace (or 0.1 units) ahead, when the walk's slack of a tenth of the box reaches the wall: such a hull
// must not be passed over because the trace itself ends short of it.
TEST(CollisionPrimitives, ASweptBoxFindsAWallJustPastTheEndOfItsTrace) {
    struct Case {
        float half;   // the box's half size
        float wall;   // the slab starts here; the box meets it at (wall − half) / length
        float length; // along +x from the origin
        bool hit;
        float time; // the meeting time less max(0.1 / length, 0.1)
    };
    const Case cases[] = {
        {10, 10.3f, 0.25f, true, 0.8f}, {10, 10.4f, 0.25f, false, 0}, {10, 1009, 1000, true, 0.899f},
        {10, 1111, 1000, false, 0},     {100, 205, 100, true, 0.95f}, {100, 209, 100, true, 0.99f},
        {100, 211, 100, false, 0},
    };
    for (const Case& c : cases) {
        const BspModel model = slabs({{c.wall, c.wall + 500}});
        ModelHit hit;
        const Vector extent{c.half, c.half, c.half};
        ASSERT_EQ(modelTrace(model, nullptr, {0, 0, 0}, {c.length, 0, 0}, extent, 0, hit), c.hit) << c.wall;
        if (c.hit) {
            EXPECT_NEAR(hit.time, c.time, 1e-5) << c.wall;
            EXPECT_EQ(hit.normal, (Vector{-1, 0, 0})) << c.wall;
        }
    }
}

// A wedge y ≤ −|x| along z, its apex edge on the z axis. Offsetting its two slanted planes by the box's
// support puts the apex 2 × 10 above the edge; the bevel along the edge, facing +y, stops the box at 10.
// Placed by a frame, the model gets no box planes.
TEST(CollisionPrimitives, AnEdgeBevelStopsABoxAtTheApex) {
    const float c = std::sqrt(0.5f);
    BspModel model;
    model.rootOutside = 1;
    model.nodes.push_back(wall(0, 1));
    model.nodes.push_back(wall(0, 1));
    model.nodes[0].plane = {c, c, 0, 0};
    model.nodes[1].plane = {-c, c, 0, 0};
    model.nodes[0].back = 1;
    model.nodes[1].collisionBound = addHull(model, {0, 1}, {-1000, -1000, -1000}, {1000, 0, 1000});
    BrushFrame identity;
    identity.xAxis = {1, 0, 0};
    identity.yAxis = {0, 1, 0};
    identity.zAxis = {0, 0, 1};
    ModelHit hit;
    ASSERT_TRUE(modelTrace(model, &identity, {0, 100, 0}, {0, -100, 0}, {10, 10, 10}, 0, hit));
    EXPECT_NEAR(hit.time, 0.45 - 0.1, 1e-6);
    EXPECT_NEAR(hit.normal.y, 1, 1e-6);
    EXPECT_EQ(hit.node, 1) << "a bevel entry gives the node above the leaf";
    // Beside the apex the slanted face x + y = 0 stops the box, at y = −60 + 20: the latest entry wins.
    ASSERT_TRUE(modelTrace(model, &identity, {60, 100, 0}, {60, -100, 0}, {10, 10, 10}, 0, hit));
    EXPECT_NEAR(hit.time, (100.0 - (20 - 60)) / 200 - 0.1, 1e-5);
    EXPECT_EQ(hit.node, 0);
    EXPECT_NEAR(hit.normal.x, c, 1e-6);
}

TEST(CollisionPrimitives, ASweptHullThatCannotBeReadIsSkipped) {
    BspModel model = slabs({{510, 2000}});
    model.leafHulls[0] = 7; // names no node
    ModelHit hit;
    EXPECT_FALSE(modelTrace(model, nullptr, {0, 0, 0}, {1000, 0, 0}, {10, 10, 10}, 0, hit));
    model = slabs({{510, 2000}});
    model.leafHulls.resize(model.leafHulls.size() - 1); // one box float short
    EXPECT_FALSE(modelTrace(model, nullptr, {0, 0, 0}, {1000, 0, 0}, {10, 10, 10}, 0, hit));
    Box box;
    EXPECT_FALSE(hullBounds(model, 0, box));
    EXPECT_FALSE(hullBounds(model, -1, box));
    EXPECT_FALSE(hullBounds(model, static_cast<int32_t>(model.leafHulls.size()), box));
}

TEST(CollisionPrimitives, PointCheckTestsHullBoxesThenPlanes) {
    BspModel model = slabs({{100, 200}});
    EXPECT_TRUE(modelPointCheck(model, {150, 0, 0}, {}));
    EXPECT_TRUE(modelPointCheck(model, {95, 0, 0}, {10, 10, 10}));
    EXPECT_FALSE(modelPointCheck(model, {85, 0, 0}, {10, 10, 10}));
    EXPECT_FALSE(modelPointCheck(model, {150, 0, 1020}, {10, 10, 10})) << "outside the hull's box";
    // A hull without planes holds whatever meets its box.
    BspModel bare;
    bare.nodes.push_back(wall(0, 1));
    bare.nodes[0].collisionBound = addHull(bare, {}, {10, 10, 10}, {20, 20, 20});
    EXPECT_TRUE(modelPointCheck(bare, {0, 0, 0}, {10, 10, 10}));
    EXPECT_FALSE(modelPointCheck(bare, {0, 0, 0}, {9, 9, 9}));
}

// A chain of `depth` nodes, each leading to the next through its front, the point always in front; the
// last one has a hull without planes around the origin.
BspModel pointChain(int depth) {
    BspModel model;
    for (int i = 0; i < depth; ++i) {
        BspNode node = wall(-1000, 1);
        node.front = i + 1 < depth ? i + 1 : -1;
        model.nodes.push_back(node);
    }
    model.nodes.back().collisionBound = addHull(model, {}, {-1, -1, -1}, {1, 1, 1});
    return model;
}

TEST(CollisionPrimitives, PointCheckPathsEndAt4096Steps) {
    EXPECT_TRUE(modelPointCheck(pointChain(4095), {}, {}));
    EXPECT_FALSE(modelPointCheck(pointChain(4096), {}, {}));
}

TEST(CollisionPrimitives, LineOfSightSidesBySignBit) {
    const BspModel model = slabs({{100, 200}});
    EXPECT_TRUE(modelLineOfSight(model, 0, true, {0, 0, 0}, {99, 0, 0}));
    EXPECT_FALSE(modelLineOfSight(model, 0, true, {0, 0, 0}, {300, 0, 0}));
    EXPECT_FALSE(modelLineOfSight(model, 0, true, {150, 5, 0}, {150, -5, 0}));
    EXPECT_TRUE(modelLineOfSight(model, 0, true, {250, 5, 0}, {300, -5, 0}));
    // Nodes with flag 0x01 change nothing: the walk stays outside.
    BspModel notCsg = model;
    notCsg.nodes[0].nodeFlags = 0x01;
    notCsg.nodes[1].nodeFlags = 0x01;
    EXPECT_TRUE(modelLineOfSight(notCsg, 0, true, {0, 0, 0}, {300, 0, 0}));
}

// On the plane itself the three walks part: a distance of −0.0 is behind for the line of sight, while a
// line trace counts anything within 0.001 of the plane on both sides.
TEST(CollisionPrimitives, APointOnThePlaneIsBehindForTheLineOfSightOnly) {
    BspModel model;
    model.rootOutside = 1;
    BspNode node = wall(0, -1);
    node.plane = {-1.0f, -0.0f, -0.0f, 0.0f}; // solid behind, at x > 0; distances on it come out −0.0
    model.nodes.push_back(node);
    EXPECT_FALSE(modelLineOfSight(model, 0, true, {0, 0, 0}, {0, 10, 0}));
    EXPECT_TRUE(modelLineOfSight(model, 0, true, {-1, 0, 0}, {-1, 10, 0}));
    ModelHit hit;
    EXPECT_FALSE(modelTrace(model, nullptr, {0, 0, 0}, {0, 10, 0}, {}, 0, hit));
}

// `depth` nodes that each cut the part of the segment x ∈ [0, 9] left before them: node i stands at
// x = 9 − 8i / depth, its back leading on.
BspModel crossingChain(int depth, uint8_t vertexCount, uint8_t flags) {
    BspModel model;
    model.rootOutside = 1;
    for (int i = 0; i < depth; ++i) {
        BspNode node = wall(9.0f - 8.0f * static_cast<float>(i) / static_cast<float>(depth), 1);
        node.vertexCount = vertexCount;
        node.nodeFlags = flags;
        node.back = i + 1 < depth ? i + 1 : -1;
        model.nodes.push_back(node);
    }
    return model;
}

TEST(CollisionPrimitives, WalksOfAHundredThousandNodesNeedNoDeepStack) {
    constexpr int depth = 100000;
    const BspModel open = crossingChain(depth, 0, 0x01);
    ModelHit hit;
    EXPECT_FALSE(modelTrace(open, nullptr, {0, 0, 0}, {10, 0, 0}, {}, 0, hit));
    EXPECT_FALSE(modelTrace(open, nullptr, {0, 0, 0}, {10, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, hit));
    EXPECT_TRUE(modelLineOfSight(open, 0, true, {0, 0, 0}, {10, 0, 0}));
    EXPECT_FALSE(modelLineOfSight(open, 0, false, {0, 0, 0}, {10, 0, 0}));

    // Solid nodes: the deepest back leaf is solid, reached at the start of the line.
    const BspModel solid = crossingChain(depth, 4, 0);
    ASSERT_TRUE(modelTrace(solid, nullptr, {0, 0, 0}, {10, 0, 0}, {}, 0, hit));
    EXPECT_EQ(hit.time, 0.0f);
    EXPECT_FALSE(modelLineOfSight(solid, 0, true, {0, 0, 0}, {10, 0, 0}));
}

} // namespace
} // namespace hv
