#include "GeometryFixtures.h"

#include "geometry/BspBuild.h"
#include "geometry/BuildContext.h"
#include "geometry/PolyFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace hv {
namespace {

using test::axisQuad;

Vector nodeNormal(const BspModel& model, size_t node) {
    const Plane& p = model.nodes.at(node).plane;
    return {p.x, p.y, p.z};
}

// A list where poly 1 is the best splitter: a large floor (z = 0) that every other poly's plane cuts,
// while the others (walls x = k above the floor) cut nothing but the floor.
std::vector<Poly> floorAmongWalls(size_t n, uint32_t floorFlags, uint32_t wallFlags) {
    std::vector<Poly> polys;
    for (size_t i = 0; i < n; ++i) {
        const float k = 10.0f + static_cast<float>(i);
        if (i == 1)
            polys.push_back(axisQuad(2, 0, 1, {-100, -100, 0}, {100, 100, 0}, floorFlags));
        else
            polys.push_back(axisQuad(0, k, 1, {0, 0, 1}, {0, 1, 2}, wallFlags));
    }
    return polys;
}

TEST(BspSplitter, SamplingFlagsAndModes) {
    BuildContext build;
    const uint32_t semi = PolyFlags::Semisolid, nonSolid = PolyFlags::NotSolid;
    struct Case {
        size_t n;
        BspSplitMode mode;
        uint32_t floorFlags, wallFlags;
        bool floorChosen;
    };
    const Case cases[] = {
        {39, Good, 0, 0, true},       // step 1: the floor is a candidate and is sampled
        {40, Good, 0, 0, false},      // step 2: odd indices are never candidates; the walls tie, the first wins
        {40, Optimal, 0, 0, true},
        {7, Lame, 0, 0, true},
        {8, Lame, 0, 0, false},
        {7, Lame, semi, 0, false},    // a flagged poly is no candidate while an unflagged one exists
        {7, Lame, semi, nonSolid, true}, // all flagged: they are candidates after all
    };
    for (const Case& c : cases) {
        std::vector<Poly> polys = floorAmongWalls(c.n, c.floorFlags, c.wallFlags);
        BspModel model;
        buildBsp(build, model, &polys, c.mode, 0, Fresh);
        ASSERT_FALSE(model.nodes.empty());
        EXPECT_EQ(nodeNormal(model, 0).z, c.floorChosen ? 1.0f : 0.0f) << c.n << " mode " << c.mode;
    }
}

TEST(BspSplitter, TiesGoToTheEarlierCandidate) {
    BuildContext build;
    // Two polys that cut nothing: either order, the first one becomes the root.
    const Poly a = axisQuad(0, 0, 1, {0, 10, 0}, {0, 11, 1});
    const Poly b = axisQuad(1, 0, 1, {10, 0, 0}, {11, 0, 1});
    for (const bool aFirst : {true, false}) {
        std::vector<Poly> polys = aFirst ? std::vector<Poly>{a, b} : std::vector<Poly>{b, a};
        BspModel model;
        buildBsp(build, model, &polys, Optimal, 50, Fresh);
        EXPECT_EQ(nodeNormal(model, 0).x, aFirst ? 1.0f : 0.0f);
    }
}

// Candidates A (plane y = 0, cutting `cutByA` flagged walls) and Z (plane x = 0, cutting two flagged
// slabs), all other polys non-solid so that only A and Z are candidates. With balance 0, A scores
// 100 × cutByA and Z 100 × 2 × (16 for a zone portal, else 1).
std::vector<Poly> portalScoring(int cutByA, bool portal) {
    const uint32_t flagged = PolyFlags::NotSolid;
    std::vector<Poly> polys;
    polys.push_back(axisQuad(1, 0, 1, {20, 0, 0}, {30, 0, 1}));
    polys.push_back(axisQuad(0, 0, 1, {0, 5, 0}, {0, 6, 1}, portal ? PolyFlags::ZonePortal : 0));
    polys.push_back(axisQuad(2, 100, 1, {-1, 10, 0}, {1, 11, 0}, flagged));
    polys.push_back(axisQuad(2, 110, 1, {-1, 10, 0}, {1, 11, 0}, flagged));
    for (int i = 0; i < cutByA; ++i)
        polys.push_back(axisQuad(0, 10.0f + static_cast<float>(i), 1, {0, -1, 0}, {0, 1, 1}, flagged));
    return polys;
}

TEST(BspSplitter, AZonePortalCountsEachSplitSixteenTimes) {
    BuildContext build;
    struct Case {
        int cutByA;
        bool portal;
        bool portalChosen;
    };
    const Case cases[] = {
        {3, false, true},  // 200 < 300
        {3, true, false},  // 3200 > 300
        {31, true, false}, // 3100 < 3200
        {32, true, false}, // a tie keeps A, the earlier
        {33, true, true},  // 3300 > 3200
    };
    for (const Case& c : cases) {
        std::vector<Poly> polys = portalScoring(c.cutByA, c.portal);
        BspModel model;
        buildBsp(build, model, &polys, Optimal, 0, Fresh);
        EXPECT_EQ(nodeNormal(model, 0).x, c.portalChosen ? 1.0f : 0.0f) << c.cutByA << " " << c.portal;
    }
}

TEST(BspSplitter, ScoringUsesTheFastClassification) {
    BuildContext build;
    // X spans z from −0.5 to exactly +0.25: the fast classification against C1's plane z = 0 counts it
    // back, so C1 scores 0 and beats C0, which cuts Y. Counted as a split, C1 would tie and lose.
    const uint32_t flagged = PolyFlags::NotSolid;
    std::vector<Poly> polys = {
        axisQuad(0, 0, 1, {0, 10, 10}, {0, 11, 11}),                     // C0: x = 0
        axisQuad(2, 0, 1, {100, 0, 0}, {101, 1, 0}),                     // C1: z = 0
        axisQuad(1, 50, 1, {200, 0, -0.5f}, {201, 0, 0.25f}, flagged),   // X
        axisQuad(1, -50, 1, {-1, 0, 10}, {1, 0, 11}, flagged),           // Y
    };
    BspModel model;
    buildBsp(build, model, &polys, Optimal, 0, Fresh);
    EXPECT_EQ(nodeNormal(model, 0).z, 1.0f);
}

TEST(BspBuild, OnePolyMakesOneNodeWhateverItsFlags) {
    BuildContext build;
    std::vector<Poly> polys = {axisQuad(2, 3, 1, {0, 0, 0}, {4, 4, 0}, PolyFlags::Semisolid | PolyFlags::Invisible)};
    BspModel model;
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    ASSERT_EQ(model.nodes.size(), 1u);
    const BspNode& node = model.nodes[0];
    EXPECT_EQ(node.vertexCount, 4);
    EXPECT_EQ(node.plane.w, 3.0f);
    EXPECT_EQ(node.zoneMask, ~uint64_t{0});
    EXPECT_EQ(node.leaf[0], -1);
    EXPECT_EQ(node.renderBound, -1);
    EXPECT_EQ(node.nodeFlags, NodeFlags::Passable);
    ASSERT_EQ(model.surfs.size(), 1u);
    EXPECT_EQ(polys[0].link, 0);
    EXPECT_EQ(model.points.size(), 4u); // the base point is the first corner, found again for the polygon
}

TEST(BspBuild, CoplanarPolysShareTheSplittersSurfaceInListOrder) {
    BuildContext build;
    std::vector<Poly> polys = {
        axisQuad(2, 0, 1, {0, 0, 0}, {1, 1, 0}),
        axisQuad(2, 0, 1, {5, 0, 0}, {6, 1, 0}, PolyFlags::Masked),
        axisQuad(2, 0, -1, {9, 0, 0}, {10, 1, 0}),
    };
    polys[1].texture = reinterpret_cast<UObject*>(0x10);
    BspModel model;
    buildBsp(build, model, &polys, Optimal, 0, Fresh);
    ASSERT_EQ(model.nodes.size(), 3u);
    EXPECT_EQ(model.surfs.size(), 1u);
    EXPECT_EQ(model.nodes[0].nextCoplanar, 1);
    EXPECT_EQ(model.nodes[1].nextCoplanar, 2);
    for (const Poly& poly : polys)
        EXPECT_EQ(poly.link, 0);
    EXPECT_EQ(model.nodes[1].nodeFlags, 0); // flags come from the shared surface
}

TEST(BspAddNode, PointSharingRepeatsAndDegenerates) {
    BuildContext build;
    BspModel model;
    Poly square = axisQuad(2, 0, 1, {0, 0, 0}, {10, 10, 0});
    square.link = 0;
    addNode(build, model, -1, Root, 0, square);
    ASSERT_EQ(model.points.size(), 4u); // the base point is the first corner

    // A neighbour sharing an edge reuses its two points through the tree search, even in fast mode.
    build.fastPointMode = true;
    Poly neighbour = axisQuad(2, 0, 1, {10, 0, 0}, {20, 10, 0});
    neighbour.link = 0;
    addNode(build, model, 0, Coplanar, 0, neighbour);
    build.fastPointMode = false;
    EXPECT_EQ(model.points.size(), 6u);
    EXPECT_EQ(model.nodes[0].nextCoplanar, 1);

    // A vertex within 0.015 of its predecessor is skipped; a closing vertex equal to the first dropped.
    Poly repeats = square;
    repeats.vertices = {{0, 0, 0}, {10, 0, 0}, {10.01f, 0, 0}, {10, 10, 0}, {0.01f, 0, 0}};
    const int32_t r = addNode(build, model, 0, Coplanar, 0, repeats);
    EXPECT_EQ(model.nodes[static_cast<size_t>(r)].vertexCount, 3);
    EXPECT_EQ(build.discardCount, 0u);

    Poly degenerate = square;
    degenerate.vertices = {{0, 0, 0}, {10, 0, 0}, {10.005f, 0, 0}, {0.005f, 0, 0}};
    const int32_t d = addNode(build, model, 0, Coplanar, 0, degenerate);
    EXPECT_EQ(model.nodes[static_cast<size_t>(d)].vertexCount, 0);
    EXPECT_EQ(build.discardCount, 1u);
}

TEST(BspAddNode, SeventeenVerticesBecomeTwoCoplanarNodes) {
    BuildContext build;
    Poly poly;
    for (int i = 0; i < 17; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 17.0f;
        poly.vertices.push_back({100 * std::cos(a), 100 * std::sin(a), 0});
    }
    poly.base = poly.vertices[0];
    poly.normal = {0, 0, 1};
    poly.link = 0;
    BspModel model;
    EXPECT_EQ(addNode(build, model, -1, Root, 0, poly), 0);
    ASSERT_EQ(model.nodes.size(), 2u);
    EXPECT_EQ(model.surfs.size(), 1u);
    EXPECT_EQ(model.nodes[0].vertexCount, 16);
    EXPECT_EQ(model.nodes[0].nextCoplanar, 1);
    ASSERT_EQ(model.nodes[1].vertexCount, 3);
    const auto pointOf = [&](size_t node, int k) {
        return model.verts[static_cast<size_t>(model.nodes[node].firstVert + k)].pointIndex;
    };
    EXPECT_EQ(pointOf(1, 0), pointOf(0, 0));
    EXPECT_EQ(pointOf(1, 1), pointOf(0, 15));
}

TEST(BspBuild, BigSplitHalvesAreCutInTwo) {
    BuildContext build;
    // An n-gon cut through its middle by the splitter's plane leaves halves of n / 2 + 2 vertices: 13
    // for a 22-gon, kept whole; 14 for a 24-gon, each cut in two before it is built.
    for (const int sides : {16, 22, 24}) {
        std::vector<Poly> polys;
        polys.push_back(axisQuad(0, 0, 1, {0, -1, 500}, {0, 1, 501})); // splitter x = 0, cuts nothing else first
        Poly ring;
        for (int i = 0; i < sides; ++i) {
            const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
            ring.vertices.push_back({100 * std::cos(a), 100 * std::sin(a), 0});
        }
        ring.base = ring.vertices[0];
        ring.normal = {0, 0, 1};
        polys.push_back(ring);
        BspModel model;
        buildBsp(build, model, &polys, Optimal, 100, Fresh);
        size_t polygons = 0;
        for (const BspNode& node : model.nodes)
            polygons += node.vertexCount != 0;
        EXPECT_EQ(polygons, sides == 24 ? 5u : 3u) << sides;
    }
}

// The plane values w of the nodes in the subtree from `node`, coplanar chains included.
void subtreePlanes(const BspModel& model, int32_t node, std::vector<float>& planes) {
    for (int32_t at = node; at >= 0; at = model.nodes.at(static_cast<size_t>(at)).nextCoplanar) {
        const BspNode& n = model.nodes.at(static_cast<size_t>(at));
        planes.push_back(n.plane.w);
        if (at == node) {
            subtreePlanes(model, n.front, planes);
            subtreePlanes(model, n.back, planes);
        }
    }
}

// Floors near the first one's plane (z = 0, facing up), far out along x: a floor within the split band of
// ±0.25 joins its coplanar chain, one on the band's edge or beyond goes to the side it lies on.
TEST(BspBuild, FloorsByTheSplitBandGoWhereTheirHeightsSendThem) {
    const float heights[] = {0.0f, 0.2499f, 0.25f, 0.3f, -0.2499f, -0.25f, -40.0f, 1e-6f};
    std::vector<Poly> polys;
    for (const float z : heights)
        polys.push_back(axisQuad(2, z, 1, {1e5f, 0, z}, {1e5f + 64, 64, z}));
    BuildContext build;
    BspModel model;
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    ASSERT_EQ(model.nodes.size(), polys.size());
    std::vector<float> chain;
    for (int32_t at = 0; at >= 0; at = model.nodes[static_cast<size_t>(at)].nextCoplanar)
        chain.push_back(model.nodes[static_cast<size_t>(at)].plane.w);
    std::vector<float> front, back;
    subtreePlanes(model, model.nodes[0].front, front);
    subtreePlanes(model, model.nodes[0].back, back);
    EXPECT_EQ(chain, (std::vector<float>{0.0f, 0.2499f, -0.2499f, 1e-6f}));
    EXPECT_EQ(front, (std::vector<float>{0.25f, 0.3f}));
    EXPECT_EQ(back, (std::vector<float>{-0.25f, -40.0f}));
}

TEST(BspBuild, EmptyPolysLeaveAnEmptyModel) {
    BuildContext build;
    std::vector<Poly> polys(3);
    BspModel model;
    model.points = {{1, 2, 3}};
    buildBsp(build, model, &polys, Good, 15, Fresh);
    EXPECT_TRUE(model.nodes.empty());
    EXPECT_TRUE(model.points.empty());
    EXPECT_EQ(model.sharedSideCount, 4);
    buildBsp(build, model, nullptr, Good, 15, Append);
    EXPECT_TRUE(model.nodes.empty());
}

TEST(BspBuild, AppendHangsANewTreeUnderNoParentAndLeavesBoundsToTheCaller) {
    BuildContext build;
    std::vector<Poly> first = test::boxFaces({-8, -8, -8}, {8, 8, 8});
    std::vector<Poly> second = test::boxFaces({20, 20, 20}, {30, 30, 30});
    BspModel model;
    buildBsp(build, model, &first, Good, 15, Fresh);
    ASSERT_EQ(model.nodes.size(), 6u);
    buildBsp(build, model, &second, Good, 15, Append);
    ASSERT_EQ(model.nodes.size(), 12u);
    EXPECT_EQ(model.surfs.size(), 12u);
    for (const Poly& poly : second) {
        EXPECT_GE(poly.link, 6);
        EXPECT_LT(poly.link, 12);
    }
    for (size_t i = 0; i < 6; ++i) {
        for (const int32_t link : {model.nodes[i].front, model.nodes[i].back, model.nodes[i].nextCoplanar})
            EXPECT_LT(link, 6); // nothing of the first tree points at the appended one
    }
    EXPECT_EQ(model.nodes[6].zoneMask, ~uint64_t{0}); // a root
    EXPECT_TRUE(model.bounds.empty());
    EXPECT_TRUE(model.leafHulls.empty());
}

TEST(BspBuild, RebuildKeepsSurfacesAndRefreshes) {
    BuildContext build;
    std::vector<Poly> polys = test::boxFaces({-8, -8, -8}, {8, 8, 8});
    BspModel model;
    buildBsp(build, model, &polys, Good, 15, Fresh);
    ASSERT_EQ(model.surfs.size(), 6u);
    const size_t surfaces = model.surfs.size();
    model.points.push_back({999, 999, 999}); // unused: the refresh drops it
    buildBsp(build, model, &polys, Lame, 0, Rebuild);
    EXPECT_EQ(model.surfs.size(), surfaces);
    EXPECT_EQ(model.points.size(), 8u);
    for (const BspNode& node : model.nodes) {
        const Vector& normal = model.vectors.at(static_cast<size_t>(model.surfs.at(static_cast<size_t>(node.surf)).normalVector));
        EXPECT_TRUE(normal == nodeNormal(model, static_cast<size_t>(&node - model.nodes.data())));
    }
    EXPECT_FALSE(model.bounds.empty()); // a rebuild ends with the bounds
}

// Random axis-aligned boxes, their faces built Fresh in each mode.
std::vector<Poly> boxSoup(uint32_t seed, int boxes) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coordinate(-40, 40);
    std::uniform_int_distribution<int> size(2, 20);
    std::vector<Poly> polys;
    for (int b = 0; b < boxes; ++b) {
        const Vector lo{static_cast<float>(coordinate(rng)), static_cast<float>(coordinate(rng)),
                        static_cast<float>(coordinate(rng))};
        const Vector hi = lo + Vector{static_cast<float>(size(rng)), static_cast<float>(size(rng)),
                                      static_cast<float>(size(rng))};
        for (Poly& face : test::boxFaces(lo, hi))
            polys.push_back(std::move(face));
    }
    return polys;
}

TEST(BspBuild, RandomBoxSoupsBuildSoundTrees) {
    BuildContext build;
    for (const uint32_t seed : {1u, 2u, 3u}) {
        for (const BspSplitMode mode : {Lame, Good, Optimal}) {
            const std::vector<Poly> original = boxSoup(seed, 12);
            double inputArea = 0;
            for (const Poly& poly : original)
                inputArea += test::polygonArea(poly.vertices);

            std::vector<Poly> polys = original;
            BspModel model;
            buildBsp(build, model, &polys, mode, 15, Fresh);

            std::vector<int32_t> reached = test::reachedNodes(model);
            std::sort(reached.begin(), reached.end());
            ASSERT_EQ(reached.size(), model.nodes.size());
            for (size_t i = 0; i < reached.size(); ++i)
                ASSERT_EQ(reached[i], static_cast<int32_t>(i)) << "node reached twice or never";

            double nodeArea = 0;
            for (const BspNode& node : model.nodes) {
                ASSERT_LT(static_cast<size_t>(node.surf), model.surfs.size());
                ASSERT_LE(node.vertexCount, 16);
                ASSERT_LE(static_cast<size_t>(node.firstVert) + node.vertexCount, model.verts.size());
                for (const Vector& corner : test::nodeCorners(model, node))
                    EXPECT_NEAR(corner.x * node.plane.x + corner.y * node.plane.y + corner.z * node.plane.z,
                                node.plane.w, 0.05f);
                nodeArea += test::polygonArea(test::nodeCorners(model, node));
            }
            for (const BspSurf& surf : model.surfs) {
                ASSERT_LT(static_cast<size_t>(surf.basePoint), model.points.size());
                ASSERT_LT(static_cast<size_t>(surf.normalVector), model.vectors.size());
            }
            EXPECT_NEAR(nodeArea, inputArea, 1e-3 * inputArea) << "seed " << seed << " mode " << mode;

            std::vector<Poly> again = original;
            BspModel twice;
            buildBsp(build, twice, &again, mode, 15, Fresh);
            ASSERT_EQ(twice.nodes.size(), model.nodes.size());
            ASSERT_EQ(twice.points.size(), model.points.size());
            ASSERT_EQ(twice.verts.size(), model.verts.size());
            for (size_t i = 0; i < model.nodes.size(); ++i) {
                EXPECT_EQ(twice.nodes[i].front, model.nodes[i].front);
                EXPECT_EQ(twice.nodes[i].back, model.nodes[i].back);
                EXPECT_EQ(twice.nodes[i].firstVert, model.nodes[i].firstVert);
            }
            for (size_t i = 0; i < model.points.size(); ++i)
                EXPECT_TRUE(twice.points[i] == model.points[i]);
            for (size_t i = 0; i < model.verts.size(); ++i)
                EXPECT_EQ(twice.verts[i].pointIndex, model.verts[i].pointIndex);
        }
    }
}

} // namespace
} // namespace hv
