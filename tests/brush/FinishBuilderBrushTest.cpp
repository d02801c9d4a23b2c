/*
 * Checks the last stage of brush building, where finishBuilderBrush turns vertices and indexed
 * polys into the polys of a brush actor's model. It refuses bad input first, then splits long
 * polys, snaps the actor's location and rotation to the process-wide editor grid, folds the pivot
 * into the location, and links or merges coplanar polys. The tests take these steps one at a time,
 * and run linkCoplanarPolys on its own against a plain pairwise version.
 */
#include "BrushFixture.h"

#include "brush/CoplanarLinks.h"
#include "brush/EditorGrid.h"
#include "brush/FinishBuilderBrush.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace hv {
namespace {

class FinishBuilderBrush : public test::BrushFixture {
protected:
    // The grid is process-wide: each test starts from the one it found and leaves it so.
    void SetUp() override {
        test::BrushFixture::SetUp();
        // This copies the grid's values and not the pointer, so TearDown can write them back over
        // whatever the test changed.
        savedGrid = *editorGrid();
    }
    void TearDown() override { *editorGrid() = savedGrid; }

    // n corners of a circle of radius 100 in the XY plane, counter-clockwise seen from +Z.
    static std::vector<Vector> circle(int n) {
        std::vector<Vector> v;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            v.push_back({static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a)), 0});
        }
        return v;
    }
    // This makes one poly that uses the vertices 0 to n − 1 in order; the splitting into pieces is
    // left to the code under test.
    static BuilderPoly fan(int n, int32_t direction = 1) {
        BuilderPoly p;
        for (int i = 0; i < n; ++i)
            p.indices.push_back(i);
        p.direction = direction;
        return p;
    }
    // Two quads side by side in the plane z = 0: [0, 1] × [0, 1] and [1, 2] × [0, 1], the second facing
    // down when `flipSecond`.
    static std::vector<Vector> twoQuadVertices() {
        // The corners at x = 1 are stored twice, once for each quad, so linking and merging have
        // to work from positions and not from shared indices.
        return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
    }
    static std::vector<BuilderPoly> twoQuads(bool flipSecond) {
        // A direction of −1 turns the second quad over without any change to its indices.
        return {{{0, 1, 2, 3}, 1, Name(), 0}, {{4, 5, 6, 7}, flipSecond ? -1 : 1, Name(), 0}};
    }

    EditorGrid savedGrid;
};

TEST_F(FinishBuilderBrush, SplitsLongPolysIntoFans) {
    const struct {
        int corners;
        std::vector<std::vector<int>> pieces;
    } cases[] = {
        {16, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}},
        {17, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {0, 15, 16}}},
        {40,
         {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
          {0, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
          {0, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}}},
    };
    // A piece holds at most 16 corners. Each later piece begins with corner 0 and the last corner
    // of the piece before, so it adds up to 14 new ones: 40 corners give pieces ending at 15, 29
    // and 39, and 17 corners leave the triangle 0, 15, 16.
    for (const auto& c : cases) {
        UObject* brush = brushActor();
        const std::vector<Vector> v = circle(c.corners);
        ASSERT_TRUE(finishBuilderBrush(brush, v, {fan(c.corners)}, Name(), false));
        const std::vector<Poly>& polys = polysOf(brush);
        ASSERT_EQ(polys.size(), c.pieces.size()) << c.corners;
        for (size_t p = 0; p < polys.size(); ++p) {
            ASSERT_EQ(polys[p].vertices.size(), c.pieces[p].size()) << c.corners << " piece " << p;
            for (size_t i = 0; i < c.pieces[p].size(); ++i)
                EXPECT_EQ(polys[p].vertices[i], v[static_cast<size_t>(c.pieces[p][i])]) << c.corners;
            // Each piece keeps the first corner of the whole poly as its base, which is also its
            // own first corner.
            EXPECT_EQ(polys[p].base, v[0]);
            EXPECT_EQ(polys[p].brushPoly, -1);
            EXPECT_NEAR(polys[p].normal.z, 1.0f, 1e-6f);
            EXPECT_EQ(polys[p].link, 0) << "all pieces lie in one plane";
        }
    }
}

TEST_F(FinishBuilderBrush, NegativeDirectionWalksBackwards) {
    UObject* brush = brushActor();
    const std::vector<Vector> v = circle(4);
    ASSERT_TRUE(finishBuilderBrush(brush, v, {fan(4, -1)}, Name("Group1"), false));
    const Poly& p = polysOf(brush).at(0);
    // A negative direction reads the indices from last to first, which reverses the winding and
    // turns the normal to −Z.
    EXPECT_EQ(p.vertices, (std::vector<Vector>{v[3], v[2], v[1], v[0]}));
    EXPECT_NEAR(p.normal.z, -1.0f, 1e-6f);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("Group1"));
}

TEST_F(FinishBuilderBrush, SnapsLocationAndRotationWhenAsked) {
    UObject* brush = brushActor();
    set(brush, offsets::Actor::Location, Vector{7.9f, 8, -8.1f});
    set(brush, offsets::Actor::Rotation, Rotator{1500, 1536, 2147483647});
    ASSERT_TRUE(finishBuilderBrush(brush, {}, {}, Name(), false));
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), (Vector{7.9f, 8, -8.1f})) << "snapping is off";

    // The grid is 16 units and 1024 rotation units, and a value halfway goes up: 7.9 goes to 0, 8
    // to 16 and −8.1 to −16, while a pitch of 1500 goes to 1024 and a yaw of 1536 to 2048.
    editorGrid()->snap = true;
    editorGrid()->rotationSnap = true;
    ASSERT_TRUE(finishBuilderBrush(brush, {}, {}, Name(), false));
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), (Vector{0, 16, -16}));
    const Rotator r = get<Rotator>(brush, offsets::Actor::Rotation);
    EXPECT_EQ(r.pitch, 1024);
    EXPECT_EQ(r.yaw, 2048);
    EXPECT_EQ(r.roll, std::numeric_limits<int32_t>::min()) << "2^31 wraps to the same angle";

    // A grid value of 0 (or one that is not finite) leaves its component alone.
    editorGrid()->gridSize = {0, 16, std::numeric_limits<float>::infinity()};
    editorGrid()->rotationGrid = {0, 1024, 1024};
    set(brush, offsets::Actor::Location, Vector{7.9f, 8.1f, 5});
    set(brush, offsets::Actor::Rotation, Rotator{1500, 1500, 0});
    // Each component is handled by itself: x has a grid of 0 and keeps 7.9, y snaps from 8.1 to
    // 16, and z keeps 5 because its grid is infinite.
    ASSERT_TRUE(finishBuilderBrush(brush, {}, {}, Name(), false));
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), (Vector{7.9f, 16, 5}));
    EXPECT_EQ(get<Rotator>(brush, offsets::Actor::Rotation).pitch, 1500);
}

TEST_F(FinishBuilderBrush, FoldsThePivotAfterTheSnap) {
    editorGrid()->snap = true;
    UObject* brush = brushActor();
    set(brush, offsets::Actor::Location, Vector{30, 0, 0});
    set(brush, offsets::Actor::PrePivot, Vector{4, 0, 2});
    set(brush, offsets::Actor::Rotation, Rotator{0, 16384, 0}); // the pivot's X turns into Y
    ASSERT_TRUE(finishBuilderBrush(brush, {}, {}, Name(), false));
    // The snap moves 30 to 32, then the quarter turn makes the pivot (0, 4, 2), which is
    // subtracted to give (32, −4, −2). Folding first would give (30, −4, −2), which snaps to (32,
    // 0, 0), so this result proves the order.
    test::expectNear(get<Vector>(brush, offsets::Actor::Location), {32, -4, -2}, 1e-5f);
    // The pivot is zeroed once it is part of the location; otherwise another call would subtract
    // it again.
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::PrePivot), Vector{});
}

TEST_F(FinishBuilderBrush, LinksCoplanarPolysFacingTheSameWay) {
    UObject* brush = brushActor();
    ASSERT_TRUE(finishBuilderBrush(brush, twoQuadVertices(), twoQuads(false), Name(), false));
    ASSERT_EQ(polysOf(brush).size(), 2u);
    // A link holds the index of the first poly in the group, so both quads carry 0.
    EXPECT_EQ(polysOf(brush)[1].link, 0);

    ASSERT_TRUE(finishBuilderBrush(brush, twoQuadVertices(), twoQuads(true), Name(), false));
    EXPECT_EQ(polysOf(brush)[0].link, 0);
    // The planes coincide, but the normals point opposite ways, so the second quad heads a group
    // of its own.
    EXPECT_EQ(polysOf(brush)[1].link, 1);

    // Merging joins the two quads into one.
    ASSERT_TRUE(finishBuilderBrush(brush, twoQuadVertices(), twoQuads(false), Name(), true));
    // The merged outline has four corners because the two on the shared edge lie in the middle of
    // straight sides and are dropped.
    ASSERT_EQ(polysOf(brush).size(), 1u);
    EXPECT_EQ(polysOf(brush)[0].vertices.size(), 4u);
}

TEST_F(FinishBuilderBrush, LinkingComparesTextureAndPlaneStrictly) {
    UObject* brush = brushActor();
    // Linking compares texture pointers only, so any second object will do here.
    UObject* texture = brushActor();
    Poly a = test::polyOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const auto shifted = [&](float dz, UObject* tex) {
        Poly p = test::polyOf({{0, 0, dz}, {1, 0, dz}, {1, 1, dz}});
        p.texture = tex;
        return p;
    };
    // Polys are compared with the head of a group, not with its other members. The one at 0.0009
    // is within 0.001 of poly 0 and joins it. The one at 0.0011 is too far from poly 0 and stays
    // alone, although it is only 0.0002 from poly 1. The two with a texture form their own group
    // under index 2.
    polysOf(brush) = {a, shifted(0.0009f, nullptr), shifted(0, texture), shifted(0.0011f, nullptr),
                      shifted(0, texture)};
    UModel& model = *modelOf(brush);
    linkCoplanarPolys(model, true);
    const std::vector<int32_t> expected = {0, 0, 2, 3, 2};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(polysOf(brush)[i].link, expected[i]) << i;
    EXPECT_EQ(model.linked, 1);

    // Without force an already linked model keeps its links, but its bounds are refreshed.
    polysOf(brush)[1].link = 7;
    polysOf(brush)[1].vertices.push_back({5, 6, 7});
    // The made-up link 7 would be overwritten if the groups were worked out again, and the added
    // corner at y = 6 shows up only if the bounds are.
    linkCoplanarPolys(model, false);
    EXPECT_EQ(polysOf(brush)[1].link, 7);
    EXPECT_EQ(model.boundingBox.max.y, 6);
}

// The grouping written out plainly: every head against every later poly.
std::vector<int32_t> plainLinks(const std::vector<Poly>& polys) {
    std::vector<int32_t> link(polys.size());
    // Each poly starts as the head of its own group; a link that differs from its index means that
    // it has joined another.
    for (size_t i = 0; i < polys.size(); ++i)
        link[i] = static_cast<int32_t>(i);
    for (size_t i = 0; i < polys.size(); ++i) {
        // A poly that has already joined a group cannot be a head, so groups never chain.
        if (link[i] != static_cast<int32_t>(i))
            continue;
        for (size_t j = i + 1; j < polys.size(); ++j) {
            // The distance is measured along the head's normal from the head's base, so the result
            // depends on the order of the polys.
            const float d = dot(polys[j].base - polys[i].base, polys[i].normal);
            // The first head that fits keeps the poly. A NaN normal fails these comparisons and
            // stays alone, as does a zero normal. Two equal normals of length 0.5 do not match
            // either, since their product is only 0.25.
            if (link[j] == static_cast<int32_t>(j) && polys[j].texture == polys[i].texture &&
                dot(polys[i].normal, polys[j].normal) > 0.9999f && -0.001f < d && d < 0.001f)
                link[j] = static_cast<int32_t>(i);
        }
    }
    return link;
}

TEST_F(FinishBuilderBrush, LinkingManyPolysGroupsAsThePlainWalkDoes) {
    // Normals clustered around a few directions (some just past the direction test), a few of other
    // lengths, zero and NaN; bases on a few planes; two textures and none.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> pick(0, 5), texturePick(0, 2), plane(0, 3);
    std::normal_distribution<float> jitter(0.0f, 0.01f);
    const Vector directions[] = {
        {0, 0, 1}, {0, 0, -1}, {0.6f, 0.8f, 0}, {1, 0, 0}, {0.57735f, 0.57735f, 0.57735f}};
    UObject* textures[] = {nullptr, brushActor(), brushActor()};
    std::vector<Poly> polys;
    for (int i = 0; i < 3000; ++i) {
        Poly p;
        const int kind = pick(random);
        if (kind < 5) {
            const Vector d = directions[kind];
            // The direction test allows an angle of about 0.014 radians, and a jitter of 0.01 per
            // axis puts pairs on both sides of it.
            p.normal = safeNormal(Vector{d.x + jitter(random), d.y + jitter(random), d.z + jitter(random)});
        } else {
            const float odd[] = {0.0f, 1.5f, 0.5f, std::numeric_limits<float>::quiet_NaN()};
            // The picker for the four planes is used again here to choose one of the four odd
            // lengths.
            p.normal = Vector{0, 0, 1} * odd[static_cast<size_t>(plane(random))];
        }
        // The offset from a whole-numbered plane has a spread of 0.0005, so distances fall both
        // inside and outside the 0.001 limit.
        p.base = p.normal * (static_cast<float>(plane(random)) + jitter(random) * 0.05f);
        p.texture = textures[texturePick(random)];
        p.vertices = {p.base};
        polys.push_back(p);
    }
    // The expected links are worked out from the list before the brush gets it, so both versions
    // see the same input.
    const std::vector<int32_t> expected = plainLinks(polys);
    UObject* brush = brushActor(polys);
    linkCoplanarPolys(*modelOf(brush), true);
    size_t grouped = 0;
    for (size_t i = 0; i < polys.size(); ++i) {
        ASSERT_EQ(polysOf(brush)[i].link, expected[i]) << i;
        grouped += expected[i] != static_cast<int32_t>(i) ? 1 : 0;
    }
    // These two bounds guard the test data: if nearly all polys joined, or nearly none, equal
    // results would prove little.
    EXPECT_GT(grouped, 100u) << "the fixture should form groups";
    EXPECT_LT(grouped, 2900u) << "and leave polys apart";
}

// No output at all is valid input: the old triangle goes and the bounding box becomes invalid, yet
// the group is set and the pivot is folded as usual.
TEST_F(FinishBuilderBrush, EmptyOutputStillSetsTheFrame) {
    UObject* brush = brushActor({test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
    set(brush, offsets::Actor::PrePivot, Vector{1, 2, 3});
    ASSERT_TRUE(finishBuilderBrush(brush, {}, {}, Name("Empty"), false));
    EXPECT_TRUE(polysOf(brush).empty());
    EXPECT_FALSE(modelOf(brush)->boundingBox.isValid);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("Empty"));
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), (Vector{-1, -2, -3}));
}

TEST_F(FinishBuilderBrush, RefusesBadOutputBeforeChangingAnything) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::vector<Vector> vertices;
        std::vector<int32_t> indices;
        BuilderRefusal why;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}, BuilderRefusal::IndexOutOfRange},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, -1, 2}, BuilderRefusal::IndexOutOfRange},
        {{{0, 0, 0}, {1, nan, 0}, {0, 1, 0}}, {0, 1, 2}, BuilderRefusal::NonFiniteVertex},
    };
    // With snapping on, a location of (3, 3, 3) would move to (0, 0, 0), so an unchanged location
    // shows that the checks ran before the snap.
    editorGrid()->snap = true;
    for (const auto& c : cases) {
        UObject* brush = brushActor({test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
        set(brush, offsets::Actor::Location, Vector{3, 3, 3});
        BuilderRefusal why = BuilderRefusal::None;
        EXPECT_FALSE(
            finishBuilderBrush(brush, c.vertices, {{c.indices, 1, Name(), 0}}, Name("G"), false, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(polysOf(brush).size(), 1u);
        EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), (Vector{3, 3, 3}));
        EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name());
    }
    // An unused non-finite vertex is harmless.
    UObject* brush = brushActor();
    // Only vertices that a poly refers to are checked, so the NaN at index 3 does not matter here.
    EXPECT_TRUE(finishBuilderBrush(brush, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {nan, 0, 0}},
                                   {{{0, 1, 2}, 1, Name(), 0}}, Name(), false));

    BuilderRefusal why = BuilderRefusal::None;
    EXPECT_FALSE(finishBuilderBrush(nullptr, {}, {}, Name(), false, &why));
    EXPECT_EQ(why, BuilderRefusal::NoModel);
    UObject* noModel = brushActor();
    // An actor whose model pointer is null is refused like a null actor, and its group is not
    // touched.
    set<UObject*>(noModel, offsets::Actor::Brush, nullptr);
    EXPECT_FALSE(finishBuilderBrush(noModel, {}, {}, Name("G"), false));
    EXPECT_EQ(get<Name>(noModel, offsets::Actor::Group), Name());
}

} // namespace
} // namespace hv
