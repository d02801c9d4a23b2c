// Decals laid on the box room [0, 1024] × [0, 512] × [0, 512]: the square on a wall against corners
// worked out by hand, the clipped node polygons, refusals, the level cap with its probe traces, and the
// random orientations' generator.
#include "runtime/natives/ActorNativesWorld.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "geometry/DecalClip.h"
#include "natives/NativeTables.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/decals/DecalRandom.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace hv {
namespace {

using namespace offsets::Actor;

// The level trace seam: counts the traces and can put a made-up hit in their place.
class CountingWorld : public World {
public:
    bool traceLevel(TraceHit& hit, const Vector& start, const Vector& end, const Vector& extent,
                    uint32_t levelFlags) override {
        ++traces;
        if (fake)
            return fake(hit, start, end);
        return World::traceLevel(hit, start, end, extent, levelFlags);
    }

    int traces = 0;
    std::function<bool(TraceHit&, const Vector&, const Vector&)> fake;
};

class DecalAttach : public test::ActorNativesWorld {
protected:
    void SetUp() override {
        ActorNativesWorld::SetUp();
        world.reset();
        auto counting = std::make_unique<CountingWorld>();
        seam = counting.get();
        world = std::move(counting);
        world->levelInfo = levelInfo;
        world->actors.push_back(levelInfo);
        attachLevel();
        texture = test::makeObject<UTexture>("DecalTexture");
        texture->mips.push_back(MipMap{64, 64, 6, 6, {}});
        resetDecalRandom();
    }

    // A decal at `at` facing −x, toward the room, its back to the wall x = 1024.
    UObject* decalAt(Vector at, int32_t level = 0) {
        UObject* d = actorOf(test::scriptClass("Engine.Decal"), at);
        set<UObject*>(d, Texture, texture);
        set(d, DrawScale, 1.0f);
        set(d, Rotation, Rotator{0, 32768, 0});
        set(d, offsets::Decal::MultiDecalLevel, level);
        return d;
    }

    const std::vector<DecalPolygon>* records(const UObject* d) const {
        const auto found = world->decalAttachments.find(d);
        return found == world->decalAttachments.end() ? nullptr : &found->second;
    }

    Vector normalOf(int32_t surf) const {
        return model->vectors[static_cast<size_t>(model->surfs[static_cast<size_t>(surf)].normalVector)];
    }

    // The surface whose normal is `n`.
    int32_t surfaceFacing(const Vector& n) const {
        for (size_t s = 0; s < model->surfs.size(); ++s)
            if (normalOf(static_cast<int32_t>(s)) == n)
                return static_cast<int32_t>(s);
        return -1;
    }

    CountingWorld* seam = nullptr;
    UTexture* texture = nullptr;
};

void expectNear(const Vector& got, const Vector& want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST_F(DecalAttach, ASquareFacingTheWallLandsWithItsCornersAndClippedNodes) {
    // Orientation up, wall normal −x: o = (0, 0, 1), c = N × o = (0, 1, 0); the half diagonal of the
    // 64-texel square is 32√2, so a = (0, 32, 32) and b = (0, −32, 32) about P = (1024, 20, 256).
    UObject* d = decalAt({924, 20, 256});
    ASSERT_TRUE(world->attachDecal(d, 200, {0, 0, 1}));
    const std::vector<DecalPolygon>* made = records(d);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->size(), 1u);
    const DecalPolygon& square = made->front();
    EXPECT_EQ(normalOf(square.surf), (Vector{-1, 0, 0}));
    expectNear(square.corners[0], {1024, 52, 288}, 1e-3f, "c0");
    expectNear(square.corners[1], {1024, -12, 288}, 1e-3f, "c1");
    expectNear(square.corners[2], {1024, -12, 224}, 1e-3f, "c2");
    expectNear(square.corners[3], {1024, 52, 224}, 1e-3f, "c3");

    // The square reaches 12 units past the wall's edge y = 0: its recorded nodes, clipped, cover
    // [0, 52] × [224, 288] of the wall and nothing beyond.
    ASSERT_FALSE(square.nodes.empty());
    Vector lo{1e9f, 1e9f, 1e9f};
    Vector hi{-1e9f, -1e9f, -1e9f};
    for (const int32_t node : square.nodes) {
        EXPECT_EQ(model->nodes[static_cast<size_t>(node)].surf, square.surf);
        std::vector<Vector> polygon(std::begin(square.corners), std::end(square.corners));
        clipDecalToNode(*model, node, polygon);
        EXPECT_GE(polygon.size(), 3u);
        for (const Vector& p : polygon) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    expectNear(lo, {1024, 0, 224}, 1e-3f, "clipped minimum");
    expectNear(hi, {1024, 52, 288}, 1e-3f, "clipped maximum");

    // Attaching again adds a square on the same surface; detaching forgets them all.
    ASSERT_TRUE(world->attachDecal(d, 200, {0, 0, 1}));
    EXPECT_EQ(records(d)->size(), 2u);
    world->detachDecal(d);
    EXPECT_EQ(records(d), nullptr);
}

TEST_F(DecalAttach, SurfacesThatTakeNoDecalsAndMadeUpHitsAreRefused) {
    UObject* d = decalAt({924, 256, 256});
    const int32_t wall = surfaceFacing({-1, 0, 0});
    ASSERT_GE(wall, 0);
    for (const uint32_t flag : {0x200u, 0x400u}) {
        model->surfs[static_cast<size_t>(wall)].polyFlags |= flag;
        EXPECT_FALSE(world->attachDecal(d, 200, {0, 0, 1})) << flag;
        model->surfs[static_cast<size_t>(wall)].polyFlags &= ~flag;
    }
    EXPECT_FALSE(world->attachDecal(d, 50, {0, 0, 1})) << "the wall out of reach";

    // A hit on the floor for a decal looking along it: the line never meets the floor's plane.
    const int32_t floor = surfaceFacing({0, 0, 1});
    ASSERT_GE(floor, 0);
    int32_t floorNode = -1;
    for (size_t i = 0; i < model->nodes.size() && floorNode < 0; ++i)
        if (model->nodes[i].surf == floor && model->nodes[i].vertexCount > 0)
            floorNode = static_cast<int32_t>(i);
    ASSERT_GE(floorNode, 0);
    seam->fake = [&](TraceHit& hit, const Vector&, const Vector&) {
        hit.actor = levelInfo;
        hit.time = 0.5f;
        hit.item = floorNode;
        return true;
    };
    EXPECT_FALSE(world->attachDecal(d, 200, {0, 0, 1})) << "grazing";
    seam->fake = [](TraceHit& hit, const Vector&, const Vector&) {
        hit.time = 0.5f;
        hit.item = 1 << 30;
        return true;
    };
    EXPECT_FALSE(world->attachDecal(d, 200, {0, 0, 1})) << "a node beyond the table";
    EXPECT_EQ(records(d), nullptr) << "nothing recorded";

    UObject* plain = decalAt({924, 256, 256});
    set<UObject*>(plain, Texture, nullptr);
    seam->fake = nullptr;
    EXPECT_FALSE(world->attachDecal(plain, 200, {0, 0, 1})) << "no texture";
}

TEST_F(DecalAttach, TheLevelIsCappedAtFourAndProbesAFourByFourGrid) {
    UObject* d = decalAt({924, 256, 256}, 7);
    seam->traces = 0;
    ASSERT_TRUE(world->attachDecal(d, 200, {0, 0, 1}));
    EXPECT_EQ(scriptValueAt<int32_t>(*d, offsets::Decal::MultiDecalLevel), 4);
    EXPECT_EQ(seam->traces, 1 + 16);
    EXPECT_EQ(records(d)->size(), 1u) << "the wall's neighbours meet it at right angles: no spread";

    UObject* low = decalAt({924, 256, 256}, -3);
    seam->traces = 0;
    ASSERT_TRUE(world->attachDecal(low, 200, {0, 0, 1}));
    EXPECT_EQ(scriptValueAt<int32_t>(*low, offsets::Decal::MultiDecalLevel), -3) << "lower levels stay";
    EXPECT_EQ(seam->traces, 1);
}

TEST_F(DecalAttach, ACornerSquareSpreadsOntoNoPerpendicularSurface) {
    // The square overlaps the floor and the side wall y = 0; both meet the wall at 90°.
    UObject* d = decalAt({924, 10, 10}, 4);
    ASSERT_TRUE(world->attachDecal(d, 200, {0, 0, 1}));
    EXPECT_EQ(records(d)->size(), 1u);
}

TEST_F(DecalAttach, ASquareSpreadsOntoASurfaceTurnedLessThanAbout45Degrees) {
    // A surface of its own in the plane through (1024, 600, 0) turned by `degrees` about z from the wall;
    // every probe trace after the first is made to hit its node.
    const auto turnedSurface = [&](double degrees) {
        const double t = degrees * 3.14159265358979 / 180.0;
        const Vector n{static_cast<float>(-std::cos(t)), static_cast<float>(std::sin(t)), 0};
        const auto xAt = [&](float y) { return 1024.0f + (y - 600.0f) * n.y / -n.x; };
        model->vectors.push_back(n);
        const auto base = static_cast<int32_t>(model->points.size());
        BspSurf surf;
        surf.basePoint = base;
        surf.normalVector = static_cast<int32_t>(model->vectors.size() - 1);
        model->surfs.push_back(surf);
        BspNode node;
        node.surf = static_cast<int32_t>(model->surfs.size() - 1);
        node.firstVert = static_cast<int32_t>(model->verts.size());
        node.vertexCount = 4;
        for (const Vector& p : {Vector{xAt(-100), -100, -100}, Vector{xAt(600), 600, -100},
                                Vector{xAt(600), 600, 600}, Vector{xAt(-100), -100, 600}}) {
            model->points.push_back(p);
            model->verts.push_back({static_cast<int32_t>(model->points.size() - 1), -1});
        }
        model->nodes.push_back(node);
        const auto nodeIndex = static_cast<int32_t>(model->nodes.size() - 1);
        seam->fake = [this, nodeIndex](TraceHit& hit, const Vector& start, const Vector& end) {
            if (seam->traces == 1)
                return seam->World::traceLevel(hit, start, end, Vector{}, 6);
            hit.actor = levelInfo;
            hit.time = 0.5f;
            hit.item = nodeIndex;
            return true;
        };
        return node.surf;
    };

    const int32_t steep = turnedSurface(50); // cos 0.643
    UObject* d = decalAt({924, 256, 256}, 2);
    seam->traces = 0;
    ASSERT_TRUE(world->attachDecal(d, 200, {0, 0, 1}));
    EXPECT_EQ(records(d)->size(), 1u) << "turned 50°: no spread";

    const int32_t mild = turnedSurface(40); // cos 0.766
    ASSERT_NE(mild, steep);
    UObject* e = decalAt({924, 256, 256}, 2);
    seam->traces = 0;
    ASSERT_TRUE(world->attachDecal(e, 200, {0, 0, 1}));
    ASSERT_EQ(records(e)->size(), 2u) << "turned 40°: one spread square, its surface used once";
    const DecalPolygon& main = records(e)->at(0);
    const DecalPolygon& spread = records(e)->at(1);
    EXPECT_EQ(spread.surf, mild);
    EXPECT_FALSE(spread.nodes.empty()) << "its node overlaps the carried square";
    const Vector n = normalOf(mild);
    const Vector b = model->points[static_cast<size_t>(model->surfs[static_cast<size_t>(mild)].basePoint)];
    for (int k = 0; k < 4; ++k) {
        // Both normals lie in the horizontal plane: a corner moves in its own height onto the new plane.
        EXPECT_NEAR(dot(spread.corners[k] - b, n), 0, 1e-2) << k;
        EXPECT_NEAR(spread.corners[k].z, main.corners[k].z, 1e-3) << k;
    }
}

TEST_F(DecalAttach, ABspRebuiltWithAsManySurfacesIsNotReadThroughTheOldNodeLists) {
    UObject* d = decalAt({924, 256, 256});
    ASSERT_TRUE(world->attachDecal(d, 200, {0, 0, 1}));
    const int32_t wall = surfaceFacing({-1, 0, 0});
    ASSERT_GE(wall, 0);

    // The rebuilt BSP, its surfaces as they were: the nodes of two other surfaces first, then the wall's,
    // chained as one coplanar list. The old list of the wall now names nodes of other surfaces.
    std::vector<BspNode> rebuilt;
    for (const int32_t other : {surfaceFacing({0, 0, 1}), surfaceFacing({0, 0, -1})})
        for (const BspNode& node : model->nodes)
            if (node.surf == other)
                rebuilt.push_back(node);
    const auto firstWallNode = static_cast<int32_t>(rebuilt.size());
    for (const BspNode& node : model->nodes)
        if (node.surf == wall && node.vertexCount > 0)
            rebuilt.push_back(node);
    ASSERT_GT(static_cast<int32_t>(rebuilt.size()), firstWallNode);
    for (size_t i = static_cast<size_t>(firstWallNode); i < rebuilt.size(); ++i)
        rebuilt[i].nextCoplanar = i + 1 < rebuilt.size() ? static_cast<int32_t>(i + 1) : -1;
    rebuilt.shrink_to_fit();
    model->nodes = std::move(rebuilt);
    const std::vector<int32_t>& cached = world->decalNodeLists[static_cast<size_t>(wall)];
    ASSERT_TRUE(std::any_of(cached.begin(), cached.end(), [&](int32_t node) {
        return static_cast<size_t>(node) >= model->nodes.size() || model->nodes[static_cast<size_t>(node)].surf != wall;
    })) << "the test needs a stale list";
    seam->fake = [this, firstWallNode](TraceHit& hit, const Vector&, const Vector&) {
        hit.actor = levelInfo;
        hit.time = 0.5f;
        hit.item = firstWallNode;
        return true;
    };

    UObject* e = decalAt({924, 256, 256});
    ASSERT_TRUE(world->attachDecal(e, 200, {0, 0, 1}));
    const DecalPolygon& square = records(e)->front();
    EXPECT_EQ(square.surf, wall);
    EXPECT_FALSE(square.nodes.empty()) << "the new nodes under the square are found";
    for (const int32_t node : square.nodes) {
        ASSERT_LT(static_cast<size_t>(node), model->nodes.size());
        EXPECT_EQ(model->nodes[static_cast<size_t>(node)].surf, wall);
    }
}

// The draws of a zero orientation, worked out from a generator of the standard library's own.
Vector firstRandomOrientation(std::mt19937& g) {
    const auto draw = [&g] {
        const float r = static_cast<float>(static_cast<uint32_t>(g())) * 0x1p-32f;
        return 2.0f * (r < 1.0f ? r : 0.99999994f) - 1.0f;
    };
    for (;;) {
        const float x = draw();
        const float y = draw();
        const float z = draw();
        if (x * x + y * y + z * z <= 1.0f)
            return {x, y, z};
    }
}

TEST_F(DecalAttach, RandomOrientationsRepeatAndRefusalsStillDraw) {
    std::mt19937 oracle(5150);
    const Vector o = firstRandomOrientation(oracle);

    UObject* d = decalAt({924, 256, 256});
    ASSERT_TRUE(world->attachDecal(d, 200, {0, 0, 0}));
    const DecalPolygon first = records(d)->front();
    // A random orientation takes O' itself: c0 − P lies along o's part in the wall, c1 − P across it.
    const Vector p{1024, 256, 256};
    const Vector a = first.corners[0] - p;
    const Vector b = first.corners[1] - p;
    const float h = 32.0f * std::sqrt(2.0f);
    EXPECT_NEAR(std::sqrt(sizeSquared(a)), h, 1e-3);
    EXPECT_NEAR(std::sqrt(sizeSquared(b)), h, 1e-3);
    EXPECT_NEAR(a.x, 0, 1e-4);
    const float oy = o.y / std::sqrt(o.y * o.y + o.z * o.z);
    const float oz = o.z / std::sqrt(o.y * o.y + o.z * o.z);
    EXPECT_NEAR(a.y / h, oy, 1e-4);
    EXPECT_NEAR(a.z / h, oz, 1e-4);
    EXPECT_NEAR(b.y / h, oz, 1e-4) << "b = N × a";
    EXPECT_NEAR(b.z / h, -oy, 1e-4);

    // A refused attach still caps the level and draws its orientation.
    UObject* refused = decalAt({924, 256, 256}, 9);
    const int32_t wall = surfaceFacing({-1, 0, 0});
    model->surfs[static_cast<size_t>(wall)].polyFlags |= 0x200;
    EXPECT_FALSE(world->attachDecal(refused, 200, {0, 0, 0}));
    EXPECT_EQ(scriptValueAt<int32_t>(*refused, offsets::Decal::MultiDecalLevel), 4);
    firstRandomOrientation(oracle);
    const float next = static_cast<float>(static_cast<uint32_t>(oracle())) * 0x1p-32f;
    EXPECT_EQ(decalRandom(), next < 1.0f ? next : 0.99999994f);

    // Started afresh, the generator gives the same square again.
    model->surfs[static_cast<size_t>(wall)].polyFlags &= ~0x200u;
    resetDecalRandom();
    world->detachDecal(d);
    ASSERT_TRUE(world->attachDecal(d, 200, {0, 0, 0}));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(records(d)->front().corners[k], first.corners[k]) << k;
}

TEST_F(DecalAttach, TheScriptNativesLayAndLiftTheSquareOnlyWithAWorld) {
    natives::registerRows(natives::levelNatives(), natives::levelNamedNatives());
    UObject* d = decalAt({924, 20, 256});
    const auto attach = [&] {
        return callNamed(d, "decal.attachdecal", test::Bytecode().floatConst(200).vectorConst(0, 0, 1).end()) & 1;
    };
    currentWorld = nullptr;
    EXPECT_EQ(attach(), 0u) << "no world";
    currentWorld = world.get();
    EXPECT_EQ(attach(), 1u);
    EXPECT_TRUE(records(d) != nullptr && records(d)->size() == 1u);
    // Out of reach of the wall: nothing laid, and the orientation left out turns the square at random.
    EXPECT_EQ(callNamed(d, "decal.attachdecal", test::Bytecode().floatConst(50).end()) & 1, 0u);
    callNamed(d, "decal.detachdecal", test::Bytecode().end());
    EXPECT_EQ(records(d), nullptr);
    currentWorld = nullptr;
}

} // namespace
} // namespace hv
