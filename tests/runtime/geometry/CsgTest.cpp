#include "GeometryFixtures.h"

#include "core/StopSignals.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"
#include "geometry/TreePolys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <random>
#include <utility>

namespace hv {
namespace {

struct BoxOp {
    Vector lo, hi;
    int32_t operation;
};

bool inBox(const Vector& p, const BoxOp& b) {
    return b.lo.x < p.x && p.x < b.hi.x && b.lo.y < p.y && p.y < b.hi.y && b.lo.z < p.z && p.z < b.hi.z;
}

// Random grid-aligned boxes added to and subtracted from a solid level: every lattice point away from the
// faces is solid exactly when the last box holding it was added (or none holds it).
TEST(Csg, RandomBoxSequencesMatchTheAnalyticSolid) {
    BuildContext build;
    std::mt19937 random(25);
    for (int round = 0; round < 6; ++round) {
        BspModel level;
        std::vector<BoxOp> ops;
        std::uniform_int_distribution<int> cell(0, 7), size(1, 4);
        for (int k = 0; k < 6; ++k) {
            Vector lo{static_cast<float>(16 * cell(random)), static_cast<float>(16 * cell(random)),
                      static_cast<float>(16 * cell(random))};
            Vector hi{lo.x + static_cast<float>(16 * size(random)),
                      lo.y + static_cast<float>(16 * size(random)),
                      lo.z + static_cast<float>(16 * size(random))};
            ops.push_back({lo, hi, k == 0 || random() % 3 != 0 ? CsgSubtract : CsgAdd});
        }
        for (const BoxOp& op : ops) {
            std::vector<Poly> faces = test::boxFaces(op.lo, op.hi);
            EXPECT_GT(csgBrushPolys(build, test::boxBrush(faces), level, 0, op.operation, false, {}), 0);
        }
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y)
                for (int z = 0; z < 12; ++z) {
                    const Vector p{16.0f * static_cast<float>(x) + 5.0f, 16.0f * static_cast<float>(y) + 7.0f,
                                   16.0f * static_cast<float>(z) + 9.0f};
                    bool solid = true;
                    for (const BoxOp& op : ops)
                        if (inBox(p, op))
                            solid = op.operation == CsgAdd;
                    ASSERT_EQ(pointInSolid(level, p), solid)
                        << round << " " << p.x << " " << p.y << " " << p.z;
                }
    }
}

TEST(Csg, FirstBrushInASolidLevel) {
    BuildContext build;
    std::vector<Poly> faces = test::boxFaces({0, 0, 0}, {64, 64, 64});
    BspModel added;
    csgBrushPolys(build, test::boxBrush(faces), added, 0, CsgAdd, false, {});
    EXPECT_TRUE(added.nodes.empty());
    BspModel carved;
    csgBrushPolys(build, test::boxBrush(faces), carved, 0, CsgSubtract, false, {});
    ASSERT_EQ(carved.nodes.size(), 6u);
    // Inside out: every face looks into the box.
    for (const BspNode& n : carved.nodes)
        EXPECT_EQ(planeDistance(n.plane, {32, 32, 32}), 32.0f);
    // One surface per face: each face is its own link group.
    EXPECT_EQ(carved.surfs.size(), 6u);

    // Faces 2 and 3 share a link group and so one surface; a link naming a later poly starts a group.
    faces[3].link = 2;
    faces[1].link = 4;
    BspModel linked;
    csgBrushPolys(build, test::boxBrush(faces), linked, 0, CsgSubtract, false, {});
    ASSERT_EQ(linked.nodes.size(), 6u);
    EXPECT_EQ(linked.surfs.size(), 5u);
    EXPECT_EQ(linked.nodes[2].surf, linked.nodes[3].surf);
    EXPECT_NE(linked.nodes[1].surf, linked.nodes[4].surf);
}

// A room, and a box lying on its floor; returns the level after the room is carved.
BspModel room() {
    BuildContext build;
    BspModel level;
    std::vector<Poly> faces = test::boxFaces({0, 0, 0}, {256, 256, 256});
    csgBrushPolys(build, test::boxBrush(faces), level, 0, CsgSubtract, false, {});
    return level;
}

TEST(Csg, SemiSolidBrushAddsFragmentsButRemovesNothing) {
    BuildContext build;
    struct Case {
        Vector lo, hi;
        size_t added;
    };
    // On the floor: five faces in the room; the bottom lies on the floor facing into solid (outcome 4).
    // Below the floor: the top lies on the floor facing out of solid (outcome 5), the rest is in solid.
    const Case cases[] = {{{64, 64, 0}, {128, 128, 64}, 5}, {{64, 64, -64}, {128, 128, 0}, 0}};
    for (const Case& c : cases) {
        BspModel level = room();
        const size_t before = level.nodes.size();
        std::vector<Poly> faces = test::boxFaces(c.lo, c.hi);
        // The rebuild passes the brush's own flags.
        csgBrushPolys(build, test::boxBrush(faces), level, PolyFlags::Semisolid, CsgAdd, false, {});
        EXPECT_EQ(level.nodes.size(), before + c.added);
        for (size_t i = 0; i < before; ++i)
            EXPECT_NE(level.nodes[i].vertexCount, 0) << i;
    }
}

TEST(Csg, SolidBrushOnTheFloorSkipsItsBottomAndCutsTheFloor) {
    BuildContext build;
    BspModel level = room();
    std::vector<Poly> faces = test::boxFaces({64, 64, 0}, {128, 128, 64});
    csgBrushPolys(build, test::boxBrush(faces), level, 0, CsgAdd, false, {});
    double floorArea = 0;
    size_t boxFacesAdded = 0;
    for (const BspNode& n : level.nodes) {
        const std::vector<Vector> corners = test::nodeCorners(level, n);
        if (corners.empty())
            continue;
        if (n.plane.z > 0.5f && n.plane.w == 0.0f)
            floorArea += test::polygonArea(corners);
        if (corners[0].x >= 64 && corners[0].x <= 128 && corners[0].y >= 64 && corners[0].y <= 128 &&
            n.plane.z < 0.5f)
            ++boxFacesAdded;
    }
    EXPECT_DOUBLE_EQ(floorArea, 256.0 * 256.0 - 64.0 * 64.0);
    EXPECT_GE(boxFacesAdded, 4u);
}

TEST(Csg, UncoveredLevelPolygonLeavesTheNodeArray) {
    BuildContext build;
    BspModel level = room();
    const size_t before = level.nodes.size();
    // A box away from every wall and floor: nothing of the room is covered.
    std::vector<Poly> faces = test::boxFaces({100, 100, 100}, {120, 120, 120});
    csgBrushPolys(build, test::boxBrush(faces), level, 0, CsgAdd, false, {});
    EXPECT_EQ(level.nodes.size(), before + 6);
    for (size_t i = 0; i < before; ++i)
        EXPECT_EQ(level.nodes[i].nextCoplanar, -1);
}

TEST(Csg, UnknownOperationAndZeroScaleChangeNothing) {
    BuildContext build;
    BspModel level = room();
    const size_t before = level.nodes.size();
    std::vector<Poly> faces = test::boxFaces({64, 64, 0}, {128, 128, 64});
    build.discardCount = 9;
    EXPECT_EQ(csgBrushPolys(build, test::boxBrush(faces), level, 0, 7, false, {}), 0);
    EXPECT_EQ(build.discardCount, 0u);
    CsgBrushInput flat = test::boxBrush(faces);
    flat.orientation = brushFrames(Scale{{1, 0, 1}, 0, 0}, Scale{}, {}, &flat.toWorld, &flat.toLocal);
    EXPECT_EQ(csgBrushPolys(build, flat, level, 0, CsgSubtract, false, {}), 0);
    EXPECT_EQ(level.nodes.size(), before);
    for (const BspNode& n : level.nodes)
        EXPECT_EQ(n.nodeFlags & NodeFlags::NewThisStep, 0);
}

// A brush reaching beyond the world extent, or with a coordinate that is no number, is not taken: cut on
// planes the build cannot place, it could empty the level. One that ends at the extent is.
TEST(Csg, ABrushBeyondTheWorldChangesNothing) {
    BuildContext build;
    const std::pair<Vector, Vector> boxes[] = {
        {{0, 0, 0}, {8193, 64, 64}}, {{0, 0, -1e30f}, {64, 64, 64}}, {{0, 0, 0}, {64, std::nanf(""), 64}}};
    for (const auto& [lo, hi] : boxes) {
        BspModel level = room();
        const size_t before = level.nodes.size();
        for (const int32_t operation : {CsgAdd, CsgSubtract})
            EXPECT_EQ(
                csgBrushPolys(build, test::boxBrush(test::boxFaces(lo, hi)), level, 0, operation, false, {}),
                0);
        EXPECT_EQ(level.nodes.size(), before);
    }
    BspModel level = room();
    EXPECT_GT(csgBrushPolys(build, test::boxBrush(test::boxFaces({64, 64, 64}, {8192, 128, 128})), level, 0,
                            CsgAdd, false, {}),
              0);
}

// A stop asked for by a signal ends the CSG between two polys.
TEST(Csg, AStopEndsTheFiltering) {
    BuildContext build;
    struct sigaction old {};
    sigaction(SIGTERM, nullptr, &old);
    BspModel level = room();
    installStopSignalHandlers();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_THROW(csgBrushPolys(build, test::boxBrush(test::boxFaces({64, 64, 64}, {128, 128, 128})), level, 0,
                               CsgSubtract, false, {}),
                 OperationStopped);
    clearStopSignal();
    sigaction(SIGTERM, &old, nullptr);
}

TEST(Csg, IntersectWithAnEmptyLevelKeepsEveryPoly) {
    BuildContext build;
    std::vector<Poly> brushPolys = test::boxFaces({0, 0, 0}, {32, 32, 32});
    const std::vector<int32_t> links{-1, 0, 5, 1, 5, 3};
    for (size_t i = 0; i < brushPolys.size(); ++i)
        brushPolys[i].link = links[i];
    const std::vector<Poly> original = brushPolys;
    BspModel brushModel, level;
    CsgBrushInput brush = test::boxBrush(original);
    brush.location = {100, 0, 0};
    EXPECT_EQ(csgBrushPolys(build, brush, level, 0, CsgIntersect, false, {&brushModel, &brushPolys}), 1);
    ASSERT_EQ(brushPolys.size(), 6u);
    EXPECT_EQ(brushModel.linked, 1);
    // Prepared links 0 0 2 1 4 3 (−1 and links to later polys become the poly's own), renumbered to first
    // occurrences.
    const std::vector<int32_t> expected{0, 0, 2, 3, 4, 5};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(brushPolys[i].link, expected[i]) << i;
        EXPECT_EQ(brushPolys[i].vertices.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(brushPolys[i].vertices[k], original[i].vertices[k]);
        EXPECT_EQ(brushPolys[i].actor, nullptr);
    }
    // Without a Polys list nothing happens.
    EXPECT_EQ(csgBrushPolys(build, brush, level, 0, CsgDeintersect, false, {&brushModel, nullptr}), 0);
}

} // namespace
} // namespace hv
