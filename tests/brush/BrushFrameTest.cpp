/*
 * Checks the brush frame functions against a separate double-precision model of the same
 * transform. DoubleFrame does the arithmetic, and worldOf feeds it the actor's current properties,
 * so calling it before and after an edit shows whether world positions moved. The tests cover the
 * forward and inverse mapping, scale and rotation edits, pivot moves, baking the transform into
 * the vertices, and frames that have no inverse. Random cases use fixed seeds.
 */
#include "BrushFixture.h"

#include "brush/BrushFrame.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace hv {
namespace {

using test::expectNear;

// The brush frame worked out in double from its definition: scale, sheer, roll about X, pitch about Y,
// yaw about Z, scale, sheer. Angles go through the 16384-step table the engine uses.
struct DoubleFrame {
    using V = std::array<double, 3>;

    // A full turn is 65536 units. Dropping the low two bits and masking gives a table index that
    // also wraps for negative angles: 16384 gives index 4096 and sine 1, while -16384 gives index
    // 12288 and sine -1.
    static double tableSine(int32_t a) {
        return std::sin(2 * std::numbers::pi * ((a >> 2) & 16383) / 16384.0);
    }
    // Cosine is the sine a quarter turn (16384 units) further on. The sum is done unsigned because
    // signed overflow would be undefined for angles near the top of the range.
    static double tableCosine(int32_t a) {
        return tableSine(static_cast<int32_t>(static_cast<uint32_t>(a) + 16384u));
    }
    // The rate has two flat zones: up to 0.05 it counts as 0, and between 0.55 and 0.65 it sticks
    // at 0.5. The offsets join the pieces without a jump, so 0.3 becomes 0.25, 0.6 becomes 0.5 and
    // 0.7 becomes 0.55. The sign is put back at the end.
    static double quantisedSheer(float r) {
        const double a = std::fabs(r), s = r < 0 ? -1 : 1;
        if (a > 0.65)
            return s * static_cast<double>(a - 0.15f);
        if (a > 0.55)
            return s * 0.5;
        if (a > 0.05)
            return s * static_cast<double>(a - 0.05f);
        return 0;
    }
    // Scaling comes first, so the sheer works on scaled coordinates. With scale {2, 1, 1}, rate
    // 0.6 and axis 1, the point (10, 0, 0) becomes (20, 0, 0) and then gains 0.5 * 20 in Y, giving
    // (20, 10, 0).
    static void scaleAndSheer(V& p, const Scale& s) {
        p = {p[0] * s.scale.x, p[1] * s.scale.y, p[2] * s.scale.z};
        const double r = quantisedSheer(s.sheerRate);
        const V q = p;
        switch (s.sheerAxis) {
        case 1:
            p[1] += r * q[0];
            break;
        case 2:
            p[2] += r * q[0];
            break;
        case 3:
            p[0] += r * q[1];
            break;
        case 4:
            p[2] += r * q[1];
            break;
        case 5:
            p[0] += r * q[2];
            break;
        case 6:
            p[1] += r * q[2];
            break;
        // Axis 0 and anything above 6 mean no sheer, whatever the rate is.
        default:
            break;
        }
    }
    // The order of the steps matters because they don't commute. The signs fix the turning
    // directions: a quarter roll takes +Z to +Y, a quarter pitch takes +X to +Z and a quarter yaw
    // takes +X to +Y.
    static V apply(V p, const Scale& mainScale, const Rotator& rot, const Scale& postScale) {
        scaleAndSheer(p, mainScale);
        double c = tableCosine(rot.roll), s = tableSine(rot.roll);
        p = {p[0], p[1] * c + p[2] * s, -p[1] * s + p[2] * c};
        c = tableCosine(rot.pitch), s = tableSine(rot.pitch);
        p = {p[0] * c - p[2] * s, p[1], p[0] * s + p[2] * c};
        c = tableCosine(rot.yaw), s = tableSine(rot.yaw);
        p = {p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2]};
        scaleAndSheer(p, postScale);
        return p;
    }
};

class BrushFrameTest : public test::BrushFixture {
protected:
    // Computes Location + F(p - PrePivot), where F is the scale, sheer and rotation part. Widening
    // to double before the subtraction keeps rounding out of the reference until the final cast.
    static Vector worldOf(UObject* actor, const Vector& p) {
        const Vector pivot = get<Vector>(actor, offsets::Actor::PrePivot);
        const Vector loc = get<Vector>(actor, offsets::Actor::Location);
        const DoubleFrame::V d = DoubleFrame::apply(
            {double(p.x) - pivot.x, double(p.y) - pivot.y, double(p.z) - pivot.z},
            getScale(actor, offsets::Brush::MainScale), get<Rotator>(actor, offsets::Actor::Rotation),
            getScale(actor, offsets::Brush::PostScale));
        return {static_cast<float>(loc.x + d[0]), static_cast<float>(loc.y + d[1]),
                static_cast<float>(loc.z + d[2])};
    }

    // A random frame with factors of either sign in [0.5, 2], sheers, any rotation, pivot and location.
    void randomFrame(UObject* actor, std::mt19937& random) {
        // Factors stay at least 0.5 away from zero, which keeps the frame invertible and the
        // inverse from magnifying rounding errors much.
        std::uniform_real_distribution<float> factor(0.5f, 2.0f), rate(-1.0f, 1.0f), place(-500.0f, 500.0f);
        // Angles run past a full turn of 65536 in both directions to exercise the wrapping, and
        // axis 0 brings in frames without sheer.
        std::uniform_int_distribution<int> sign(0, 1), axis(0, 6), angle(-70000, 70000);
        const auto scaleOf = [&] {
            return Vector{factor(random) * (sign(random) ? 1 : -1), factor(random) * (sign(random) ? 1 : -1),
                          factor(random) * (sign(random) ? 1 : -1)};
        };
        setScale(actor, offsets::Brush::MainScale, scaleOf(), rate(random),
                 static_cast<uint8_t>(axis(random)));
        setScale(actor, offsets::Brush::PostScale, scaleOf(), rate(random),
                 static_cast<uint8_t>(axis(random)));
        set(actor, offsets::Actor::Rotation, Rotator{angle(random), angle(random), angle(random)});
        set(actor, offsets::Actor::PrePivot, Vector{place(random), place(random), place(random)});
        set(actor, offsets::Actor::Location, Vector{place(random), place(random), place(random)});
    }

    // The mean of the distinct corners of a baked tetrahedron: a point inside it.
    static Vector solidCentre(UObject* actor) {
        // The four faces hold twelve vertices, three for each corner. Vertices closer than 0.1
        // (squared distance 0.01) count as one corner, so rounding differences between faces don't
        // skew the mean.
        std::vector<Vector> corners;
        for (const Poly& p : polysOf(actor))
            for (const Vector& v : p.vertices)
                if (std::none_of(corners.begin(), corners.end(),
                                 [&](const Vector& c) { return sizeSquared(c - v) < 1e-2f; }))
                    corners.push_back(v);
        Vector sum{};
        for (const Vector& c : corners)
            sum = sum + c;
        // Divides by the number of corners, so the brush must have at least one vertex.
        return sum * (1.0f / static_cast<float>(corners.size()));
    }

    // The corners are wound so that the normals point out of the solid: the floor z = 0 faces -Z
    // and the face x = 0 faces -X. Tests rely on the floor being poly 0, the one given texture
    // axes here, and on x = 0 being poly 1.
    static std::vector<Poly> tetrahedron() {
        Poly t = test::polyOf({{0, 0, 0}, {0, 64, 0}, {64, 0, 0}});
        t.textureU = {1, 0, 0};
        t.textureV = {0, 1, 0};
        return {t, test::polyOf({{0, 0, 0}, {0, 0, 64}, {0, 64, 0}}),
                test::polyOf({{0, 0, 0}, {64, 0, 0}, {0, 0, 64}}),
                test::polyOf({{64, 0, 0}, {0, 64, 0}, {0, 0, 64}})};
    }
};

// Two hundred frames with five points each. The inverse is fed the float result of the forward
// mapping, so the round trip has to absorb the rounding of both directions within 0.02.
TEST_F(BrushFrameTest, RandomFramesMatchTheDefinitionAndInvert) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
    UObject* brush = brushActor();
    for (int frame = 0; frame < 200; ++frame) {
        randomFrame(brush, random);
        ASSERT_TRUE(brushFrameInvertible(*brush));
        for (int i = 0; i < 5; ++i) {
            const Vector p{coordinate(random), coordinate(random), coordinate(random)};
            const Vector w = brushToWorld(*brush, p);
            expectNear(w, worldOf(brush, p), 0.02f, "forward");
            expectNear(worldToBrush(*brush, w), p, 0.02f, "round trip");
        }
    }
}

TEST_F(BrushFrameTest, QuarterTurnsCarryXOntoYAndZ) {
    UObject* brush = brushActor();
    set(brush, offsets::Actor::PrePivot, Vector{1, 2, 3});
    set(brush, offsets::Actor::Location, Vector{10, 20, 30});
    // Identity: a plain translation whose inverse is exact.
    EXPECT_EQ(brushToWorld(*brush, {5, 5, 5}), (Vector{14, 23, 32}));
    // From (5, 5, 5), subtracting the pivot (1, 2, 3) and adding the location (10, 20, 30) gives
    // (14, 23, 32). Floats hold these small integers exactly, so no tolerance is needed.
    EXPECT_EQ(worldToBrush(*brush, {14, 23, 32}), (Vector{5, 5, 5}));

    set(brush, offsets::Actor::PrePivot, Vector{});
    set(brush, offsets::Actor::Location, Vector{});
    set(brush, offsets::Actor::Rotation, Rotator{0, 16384, 0});
    // The Rotator fields are pitch, yaw, roll, so this is a quarter yaw. The cleared pivot and
    // location leave the rotation as the sole effect.
    expectNear(brushToWorld(*brush, {1, 0, 0}), {0, 1, 0}, 1e-6f);
    set(brush, offsets::Actor::Rotation, Rotator{16384, 0, 0});
    expectNear(brushToWorld(*brush, {1, 0, 0}), {0, 0, 1}, 1e-6f);
}

// Fills both scale records with distinct values, so that a write to the wrong field or the wrong
// record shows up in the comparisons.
TEST_F(BrushFrameTest, ScaleEditsTouchOnlyTheirFields) {
    UObject* brush = brushActor();
    setScale(brush, offsets::Brush::MainScale, {1, 2, 3}, 0.3f, 4);
    setScale(brush, offsets::Brush::PostScale, {4, 5, 6}, 0.7f, 2);
    setBrushScale(*brush, {7, 8, 9});
    EXPECT_EQ(brushScale(*brush), (Vector{7, 8, 9}));
    EXPECT_EQ(getScale(brush, offsets::Brush::MainScale).sheerRate, 0.3f);
    EXPECT_EQ(getScale(brush, offsets::Brush::MainScale).sheerAxis, 4);
    EXPECT_EQ(getScale(brush, offsets::Brush::PostScale).scale, (Vector{4, 5, 6}));

    // Axis 0 flips X and axis 1 flips Y; the other values tried, 3 and -1 included, flip Z just as
    // 2 does.
    const struct {
        int32_t axis;
        Vector expected;
    } mirrors[] = {{0, {-7, 8, 9}}, {1, {7, -8, 9}}, {2, {7, 8, -9}}, {3, {7, 8, -9}}, {-1, {7, 8, -9}}};
    for (const auto& m : mirrors) {
        // Mirroring changes the stored scale, so it is set again to keep one case from carrying
        // over into the next.
        setBrushScale(*brush, {7, 8, 9});
        mirrorBrushScale(*brush, m.axis);
        EXPECT_EQ(brushScale(*brush), m.expected) << m.axis;
    }

    set(brush, offsets::Actor::Rotation, Rotator{1, 2, 3});
    set(brush, offsets::Actor::Location, Vector{1, 2, 3});
    set(brush, offsets::Actor::PrePivot, Vector{4, 5, 6});
    // Clears both records, sheer included, but must leave the rotation alone, which the roll of 3
    // confirms below.
    resetBrushScale(*brush);
    for (const uint64_t offset : {offsets::Brush::MainScale, offsets::Brush::PostScale}) {
        const Scale s = getScale(brush, offset);
        EXPECT_EQ(s.scale, (Vector{1, 1, 1}));
        EXPECT_EQ(s.sheerRate, 0.0f);
        EXPECT_EQ(s.sheerAxis, 0);
    }
    EXPECT_EQ(get<Rotator>(brush, offsets::Actor::Rotation).roll, 3);
    // Clears the rotation and keeps the location.
    resetBrushRotation(*brush);
    EXPECT_EQ(get<Rotator>(brush, offsets::Actor::Rotation).pitch, 0);
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), (Vector{1, 2, 3}));

    // The earlier resets cleared these, so they are filled again; otherwise the full reset would
    // pass without doing anything.
    setScale(brush, offsets::Brush::PostScale, {4, 5, 6}, 0.7f, 2);
    set(brush, offsets::Actor::Rotation, Rotator{1, 2, 3});
    // The full reset goes further than the two partial ones: it clears Location and PrePivot as
    // well.
    resetBrushTransform(*brush);
    EXPECT_EQ(getScale(brush, offsets::Brush::PostScale).sheerAxis, 0);
    EXPECT_EQ(get<Rotator>(brush, offsets::Actor::Rotation).yaw, 0);
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), Vector{});
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::PrePivot), Vector{});
}

// Moving the pivot changes Location, so something else has to make up for it if Location + F(v -
// PrePivot) is to stay put. With the vertices unmoved, PrePivot must shift by the inverse of F
// applied to the change in Location, which is why the call needs an invertible frame.
TEST_F(BrushFrameTest, PivotMovesKeepEveryWorldVertex) {
    std::mt19937 random(11);
    UObject* brush = brushActor(tetrahedron());
    for (int frame = 0; frame < 50; ++frame) {
        randomFrame(brush, random);
        // A flat list in poly and vertex order. The loops below walk the same order with one
        // running index, so the edits must not reorder vertices.
        std::vector<Vector> before;
        for (const Poly& p : polysOf(brush))
            for (const Vector& v : p.vertices)
                before.push_back(worldOf(brush, v));
        const Vector target{static_cast<float>(frame), -3, 40};
        ASSERT_TRUE(setBrushPivot(*brush, target));
        EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), target);
        size_t i = 0;
        for (const Poly& p : polysOf(brush))
            for (const Vector& v : p.vertices)
                expectNear(worldOf(brush, v), before[i++], 0.02f, "after setBrushPivot");
        // Zeroes PrePivot. Positions are compared with the list taken before both edits, so the
        // two calls together must leave the shape where it was.
        resetBrushPivot(*brush);
        EXPECT_EQ(get<Vector>(brush, offsets::Actor::PrePivot), Vector{});
        i = 0;
        for (const Poly& p : polysOf(brush))
            for (const Vector& v : p.vertices)
                expectNear(worldOf(brush, v), before[i++], 0.02f, "after resetBrushPivot");
    }
}

// Baking moves scale, sheer and rotation into the vertices and leaves an identity frame, so
// worldOf must give the old positions from the new vertices.
TEST_F(BrushFrameTest, ApplyingTheTransformKeepsTheWorldShape) {
    std::mt19937 random(5);
    for (int frame = 0; frame < 30; ++frame) {
        // A new brush for each frame, because baking rewrites the vertices.
        UObject* brush = brushActor(tetrahedron());
        randomFrame(brush, random);
        std::vector<std::vector<Vector>> before;
        for (const Poly& p : polysOf(brush)) {
            before.emplace_back();
            for (const Vector& v : p.vertices)
                before.back().push_back(worldOf(brush, v));
        }
        // Both scales are read before the bake, which resets them.
        const float mainProduct = brushScale(*brush).x * brushScale(*brush).y * brushScale(*brush).z;
        const Vector post = getScale(brush, offsets::Brush::PostScale).scale;
        // Rotation and sheer keep handedness, so the signs of the two scale products decide. One
        // negative product mirrors the solid, while two cancel out.
        const bool mirrored = (mainProduct < 0) != (post.x * post.y * post.z < 0);
        applyBrushTransform(*brush);

        EXPECT_EQ(getScale(brush, offsets::Brush::MainScale).scale, (Vector{1, 1, 1}));
        EXPECT_EQ(getScale(brush, offsets::Brush::PostScale).sheerAxis, 0);
        EXPECT_EQ(get<Rotator>(brush, offsets::Actor::Rotation).yaw, 0);
        for (size_t p = 0; p < before.size(); ++p) {
            const Poly& poly = polysOf(brush)[p];
            ASSERT_EQ(poly.vertices.size(), before[p].size());
            for (size_t i = 0; i < before[p].size(); ++i) {
                // A mirrored poly has its corners in reverse order, so in a triangle new vertex 0
                // is compared with old vertex 2 and vertex 1 with itself.
                const size_t from = mirrored ? before[p].size() - 1 - i : i;
                expectNear(worldOf(brush, poly.vertices[i]), before[p][from], 0.05f, "baked vertex");
            }
            // The base has to follow the new first vertex, which after a reversal is the old last
            // corner.
            EXPECT_EQ(poly.base, poly.vertices[0]);
            EXPECT_NEAR(sizeSquared(poly.normal), 1.0f, 1e-4f);
        }
        // Every face still faces away from the solid, and the bounds hold the baked corners.
        const Box& box = modelOf(brush)->boundingBox;
        EXPECT_TRUE(box.isValid);
        for (const Poly& poly : polysOf(brush))
            for (const Vector& v : poly.vertices) {
                EXPECT_TRUE(box.min.x <= v.x && v.x <= box.max.x && box.min.z <= v.z && v.z <= box.max.z);
                // The vector from the face to the centre must point against the normal. A mirrored
                // face whose winding wasn't reversed would give a positive value here.
                EXPECT_LT(dot(solidCentre(brush) - poly.vertices[0], poly.normal), 0.0f) << frame;
            }
    }
}

TEST_F(BrushFrameTest, WindingFollowsTheSignOfTheScale) {
    // An odd number of negative factors reverses the corners and an even number doesn't. A zero
    // factor makes the product zero, which is not negative, so the order stays.
    const struct {
        Vector scale;
        bool reversed;
    } cases[] = {
        {{-1, 1, 1}, true}, {{-1, -1, 1}, false}, {{-1, -1, -1}, true},
        {{2, 1, 1}, false}, {{0, 1, 1}, false},
    };
    for (const auto& c : cases) {
        UObject* brush = brushActor(tetrahedron());
        // Copied, not referenced, since the bake changes the vertices in place.
        const std::vector<Vector> original = polysOf(brush)[0].vertices;
        setScale(brush, offsets::Brush::MainScale, c.scale);
        applyBrushTransform(*brush);
        const Poly& p = polysOf(brush)[0];
        // Corner 0 is the origin, which no scale moves: it stays first or ends last.
        EXPECT_EQ(p.vertices[c.reversed ? 2 : 0], original[0]) << c.scale.x << c.scale.y << c.scale.z;
        // The case with a zero factor flattens some faces to a segment, where a plain
        // normalisation would divide by zero and leave NaN.
        for (const Poly& q : polysOf(brush)) {
            EXPECT_TRUE(std::isfinite(q.normal.x) && std::isfinite(q.normal.y) && std::isfinite(q.normal.z));
            EXPECT_TRUE(std::isfinite(q.textureU.x) && std::isfinite(q.textureV.y));
        }
    }
}

// With X scaled to 0 the floor's corners become (0, 0, 0), (0, 64, 0) and (0, 0, 0), which span no
// area. Its texture axes are expected to come through unchanged rather than be squashed or turned
// into NaN.
TEST_F(BrushFrameTest, AFlatteningScaleKeepsTextureAxesAndZeroesLostNormals) {
    UObject* brush = brushActor(tetrahedron());
    setScale(brush, offsets::Brush::MainScale, {0, 1, 1});
    applyBrushTransform(*brush);
    const Poly& floor = polysOf(brush)[0];
    EXPECT_EQ(floor.textureU, (Vector{1, 0, 0}));
    EXPECT_EQ(floor.textureV, (Vector{0, 1, 0}));
    // The face x = 0 keeps its shape, the floor collapses to a segment and loses its normal.
    expectNear(polysOf(brush)[1].normal, {-1, 0, 0}, 1e-6f);
    // An exact zero vector stands for a normal that can't be computed.
    EXPECT_EQ(floor.normal, Vector{});
}

// A null model and an empty poly list behave differently: the first leaves the scale as it was,
// the second still bakes the frame.
TEST_F(BrushFrameTest, ApplyWithoutPolysBakesOnlyTheFrame) {
    UObject* noModel = brushActor();
    set<UObject*>(noModel, offsets::Actor::Brush, nullptr);
    setScale(noModel, offsets::Brush::MainScale, {2, 2, 2});
    applyBrushTransform(*noModel);
    EXPECT_EQ(brushScale(*noModel), (Vector{2, 2, 2}));

    UObject* empty = brushActor();
    setScale(empty, offsets::Brush::MainScale, {2, 3, 4});
    set(empty, offsets::Actor::PrePivot, Vector{1, 1, 1});
    set(empty, offsets::Actor::Location, Vector{9, 9, 9});
    applyBrushTransform(*empty);
    // Location + F(v - P) equals Location + F(v) - F(P), so the pivot is baked as well: (1, 1, 1)
    // scaled by (2, 3, 4) is (2, 3, 4), and Location stays.
    EXPECT_EQ(get<Vector>(empty, offsets::Actor::PrePivot), (Vector{2, 3, 4}));
    EXPECT_EQ(get<Vector>(empty, offsets::Actor::Location), (Vector{9, 9, 9}));
    EXPECT_EQ(brushScale(*empty), (Vector{1, 1, 1}));
    // There are no vertices to enclose, so the box stays invalid.
    EXPECT_FALSE(modelOf(empty)->boundingBox.isValid);
}

TEST_F(BrushFrameTest, FramesWithoutAnInverse) {
    const float inf = std::numeric_limits<float>::infinity();
    UObject* brush = brushActor();
    set(brush, offsets::Actor::Location, Vector{10, 10, 10});
    // The factors are fine here; the infinite sheer rate alone makes the frame impossible to
    // invert.
    setScale(brush, offsets::Brush::MainScale, {1, 1, 1}, inf, 1);
    EXPECT_FALSE(brushFrameInvertible(*brush));
    // A refused pivot move has to report false and leave Location as it was.
    EXPECT_FALSE(setBrushPivot(*brush, {0, 0, 0}));
    EXPECT_EQ(get<Vector>(brush, offsets::Actor::Location), (Vector{10, 10, 10}));
    const Vector p = worldToBrush(*brush, {20, 30, 40});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

    // A zero factor's component comes back as 0; the others are inverted as usual.
    setScale(brush, offsets::Brush::MainScale, {2, 0, 4});
    EXPECT_FALSE(brushFrameInvertible(*brush));
    // Subtracting the location gives (10, 20, 40). X is 10 / 2 = 5, Z is 40 / 4 = 10, and Y comes
    // back as 0 instead of 20 / 0.
    EXPECT_EQ(worldToBrush(*brush, {20, 30, 50}), (Vector{5, 0, 10}));
    // Restores a good MainScale, so that the NaN in PostScale is the one reason left for the
    // refusal.
    setScale(brush, offsets::Brush::MainScale, {2, 2, 2});
    setScale(brush, offsets::Brush::PostScale, {1, std::nanf(""), 1});
    EXPECT_FALSE(brushFrameInvertible(*brush));
}

} // namespace
} // namespace hv
