// Native 724: the world box of a brush, a mesh at its animation frame, or the collision cylinder, against
// corners worked out by hand.
#include "ActorNativesWorld.h"

#include "runtime/world/BrushActors.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/UMesh.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <limits>

namespace hv {
namespace {

using namespace offsets::Actor;
using test::Bytecode;

class BoundsNative : public test::ActorNativesWorld {
protected:
    // Calls 724 on the actor into its Velocity (minimum) and Acceleration (maximum).
    bool bounds(UObject* actor, const Bytecode& rest = Bytecode().end()) {
        const Bytecode parameters = var("Velocity").append(var("Acceleration")).append(rest);
        return static_cast<uint32_t>(callNative(actor, 724, parameters)) == 1;
    }
    void expectBox(UObject* actor, const Vector& min, const Vector& max, float tolerance, const char* what) {
        const Vector gotMin = scriptValueAt<Vector>(*actor, Velocity);
        const Vector gotMax = scriptValueAt<Vector>(*actor, Acceleration);
        EXPECT_NEAR(gotMin.x, min.x, tolerance) << what;
        EXPECT_NEAR(gotMin.y, min.y, tolerance) << what;
        EXPECT_NEAR(gotMin.z, min.z, tolerance) << what;
        EXPECT_NEAR(gotMax.x, max.x, tolerance) << what;
        EXPECT_NEAR(gotMax.y, max.y, tolerance) << what;
        EXPECT_NEAR(gotMax.z, max.z, tolerance) << what;
    }
};

TEST_F(BoundsNative, ABareActorGivesItsCylinderGrownByOne) {
    UObject* a = walker({1, 2, 3}, 10, 20);
    EXPECT_TRUE(bounds(a));
    expectBox(a, {-10, -9, -18}, {12, 13, 24}, 0, "default location");
    EXPECT_TRUE(bounds(a, Bytecode().nothing().vectorConst(0, 0, 0).end()));
    expectBox(a, {-11, -11, -21}, {11, 11, 21}, 0, "the location given");
}

TEST_F(BoundsNative, ABrushIsScaledTurnedAndPivotedIntoTheWorld) {
    // Brush space [0, 10] × [0, 20] × [0, 30], PostScale z 3, a quarter yaw turn, MainScale x 2, PrePivot
    // x 5, at (100, 0, 0): a brush point p lands at (100 − p.y, 2 (p.x − 5), 3 p.z).
    UObject* brush = test::boxBrush("Engine.Brush", "Bounded", {0, 0, 0}, {10, 20, 30}, {100, 0, 0});
    UModel* model = test::brushModel(brush);
    model->boundingBox = {{0, 0, 0}, {10, 20, 30}, 1};
    test::setScale(brush, offsets::Brush::PostScale, {1, 1, 3});
    test::setScale(brush, offsets::Brush::MainScale, {2, 1, 1});
    test::setProperty(brush, Rotation, Rotator{0, 16384, 0});
    test::setProperty(brush, PrePivot, Vector{5, 0, 0});
    EXPECT_TRUE(bounds(brush));
    expectBox(brush, {80, -10, 0}, {100, 10, 90}, 1e-3f, "the bounding box's corners");

    // Exact mode reads the polygons: a bounding box that says otherwise is not used.
    model->boundingBox = {{-1000, -1000, -1000}, {1000, 1000, 1000}, 1};
    EXPECT_TRUE(bounds(brush, Bytecode().boolConst(true).end()));
    expectBox(brush, {80, -10, 0}, {100, 10, 90}, 1e-3f, "the polygons' vertices");

    model->polys->polys.clear();
    test::setProperty(brush, Velocity, Vector{7, 7, 7});
    EXPECT_FALSE(bounds(brush, Bytecode().boolConst(true).end())) << "no vertex: not valid";
    expectBox(brush, {0, 0, 0}, {0, 0, 0}, 0, "both written as zero");

    // Without a polygon list exact mode takes the box corners.
    model->polys = nullptr;
    model->boundingBox = {{0, 0, 0}, {10, 20, 30}, 1};
    EXPECT_TRUE(bounds(brush, Bytecode().boolConst(true).end()));
    expectBox(brush, {80, -10, 0}, {100, 10, 90}, 1e-3f, "no polygon list");
}

TEST_F(BoundsNative, AnotherActorsBrushIsOnlyTurned) {
    UObject* a = walker({0, 0, 0});
    auto* model = test::makeObject<UModel>("CarriedBrush");
    model->boundingBox = {{0, 0, 0}, {10, 20, 30}, 1};
    test::setProperty<UObject*>(a, Brush, model);
    test::setProperty(a, PrePivot, Vector{5, 0, 0});
    // A quarter yaw turn at (0, 0, 50): p lands at (−p.y, p.x, p.z + 50), PrePivot not used.
    EXPECT_TRUE(bounds(a, Bytecode().nothing().vectorConst(0, 0, 50).rotatorConst(0, 16384, 0).end()));
    expectBox(a, {-20, 0, 50}, {0, 10, 80}, 1e-3f, "turned");
}

TEST_F(BoundsNative, AMeshBoundsTheTwoFrameBoxesOrItsWholeBox) {
    auto* mesh = test::makeObject<UMesh>("BoundedMesh");
    mesh->boundingBox = {{-1, -1, -1}, {1, 1, 1}, 1};
    mesh->boxes = {{{0, 0, 0}, {1, 1, 1}, 1}, {{-2, 0, 0}, {0, 1, 1}, 1}, {{0, 0, 0}, {9, 9, 9}, 1}};
    mesh->sequences.push_back(MeshSequence{Name("Run"), Name("None"), 0, 2, 10.0f, {}});
    mesh->scale = {1, 1, 1};
    UObject* a = walker({100, 200, 300});
    test::setProperty<UObject*>(a, Mesh, mesh);
    test::setProperty(a, DrawScale, 2.0f);
    test::setProperty(a, AnimSequence, Name("Run"));
    const struct {
        float animFrame;
        Vector min;
        Vector max;
        const char* why;
    } cases[] = {
        // (0 + 1) × 2 − 0.5 = 1.5 rounds to 2, frame 0: boxes 0 and 1, union [−2, 0, 0]..[1, 1, 1], × 2 ± 1.
        {0.0f, {95, 199, 299}, {103, 203, 303}, "frames 0 and 1"},
        {1e30f, {97, 197, 297}, {103, 203, 303}, "a huge frame: the whole box"},
        {std::numeric_limits<float>::infinity(), {97, 197, 297}, {103, 203, 303}, "infinite: the whole box"},
        {-1.0f, {97, 197, 297}, {103, 203, 303}, "a negative frame: the whole box"},
    };
    for (const auto& c : cases) {
        test::setProperty(a, AnimFrame, c.animFrame);
        EXPECT_TRUE(bounds(a)) << c.why;
        expectBox(a, c.min, c.max, 0, c.why);
    }

    test::setProperty(a, AnimSequence, Name("Walk"));
    test::setProperty(a, AnimFrame, 0.0f);
    test::setProperty<uint32_t>(a, bParticles, 1);
    EXPECT_TRUE(bounds(a));
    expectBox(a, {97.5f, 197.5f, 297.5f}, {102.5f, 202.5f, 302.5f}, 0, "no such sequence; particles at 1.5");

    // The mesh's own origin and turn come before the actor's: origin (1, 0, 0), a quarter yaw turn.
    test::setProperty<uint32_t>(a, bParticles, 0);
    mesh->origin = {1, 0, 0};
    mesh->rotation = {0, 16384, 0};
    EXPECT_TRUE(bounds(a, Bytecode().nothing().vectorConst(0, 0, 0).end()));
    // Local x spans (−1 − 1) × 2 − 1 .. 0 + 1 = −5 .. 1, y and z −3 .. 3; the turn takes (x, y) to (−y, x).
    expectBox(a, {-3, -5, -3}, {3, 1, 3}, 1e-3f, "mesh origin and rotation");
}

} // namespace
} // namespace hv
