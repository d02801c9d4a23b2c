/*
 * Checks the cull radius of an actor, the bounds taken from cached mesh geometry, the texture
 * chosen for a mesh slot or environment map, and the step from a zone to its sky zone. Each test
 * writes script properties straight into freshly made objects, calls the function under test and
 * compares the answer; no level is built and no frame is drawn. Properties keep their values
 * within a test, so later checks rest on what earlier ones set or cleared, and their order
 * matters.
 */
#include "package/resources/UMesh.h"
#include "render/meshes/MeshActors.h"
#include "render/scene/SceneFixture.h"
#include "support/ClassBuilder.h"

#include <cmath>

namespace hv {
namespace {

class MeshBounds : public test::SceneTest {
protected:
    UObject* actor(uint8_t drawType, float drawScale, const char* cls = "Engine.Actor") {
        UObject* a = makeScriptObject(cls, "Actor" + std::to_string(++actors_));
        test::setScriptValue<uint8_t>(a, offsets::Actor::DrawType, drawType);
        test::setScriptValue(a, offsets::Actor::DrawScale, drawScale);
        return a;
    }

    // A mesh whose box spans [−half, half] on every axis.
    UMesh* boxMesh(float half, Vector scale, bool valid = true) {
        auto* mesh = test::makeObject<UMesh>("Mesh" + std::to_string(++actors_));
        mesh->boundingBox = {{-half, -half, -half}, {half, half, half}, static_cast<uint8_t>(valid ? 1 : 0)};
        mesh->scale = scale;
        return mesh;
    }

    // The box is marked valid here, so brush cases differ in their corners, pivot and scale alone.
    UModel* boxModel(Vector lo, Vector hi) {
        auto* brush = test::makeObject<UModel>("Brush" + std::to_string(++actors_));
        brush->boundingBox = {lo, hi, 1};
        return brush;
    }

    // Lets the tests of this class make script objects without the namespace prefix.
    static UObject* makeScriptObject(const char* cls, const std::string& name) {
        return test::makeScriptObject(cls, name);
    }

    // Shared by actors, meshes and brushes, so that no two of them in one test end in the same
    // number.
    int actors_ = 0;
};

TEST_F(MeshBounds, CullRadiusByDrawType) {
    struct Case {
        const char* what;
        UObject* actor;
        float radius;
    };
    // The half-diagonal of the box is sqrt(3 × 32²) = 55.426. The scale of largest magnitude is
    // −2, which counts as 2, so the radius is 110.851 plus a margin of 32.
    UObject* mesh = actor(2, 1.0f);
    test::setScriptValue<UObject*>(mesh, offsets::Actor::Mesh, boxMesh(32, {1, 1, -2}));
    UObject* noDrawScale = actor(2, 0.0f); // no mesh: a plain actor of scale 0.01
    // A negative DrawScale counts by its magnitude: 2 × 256 = 512, without the margin of 32 that
    // the other mesh and sprite cases get.
    UObject* invalidBox = actor(2, -2.0f);
    test::setScriptValue<UObject*>(invalidBox, offsets::Actor::Mesh, boxMesh(32, {1, 1, 1}, false));
    UObject* sprite = actor(1, 3.0f);

    // MainScale is not set on this brush. The expected radius treats that as no scaling; taken
    // literally, the zeros would flatten the box to a point.
    UObject* unscaledBrush = actor(3, 1.0f, "Engine.Brush");
    test::setScriptValue<UObject*>(unscaledBrush, offsets::Actor::Brush,
                                   boxModel({-10, -10, -10}, {10, 10, 10}));
    test::setScriptValue(unscaledBrush, offsets::Actor::PrePivot, Vector{10, 10, 10});
    // A single non-zero component is enough for MainScale to be applied as it stands, zeros
    // included, unlike the brush above.
    UObject* scaledBrush = actor(3, 1.0f, "Engine.Brush");
    test::setScriptValue<UObject*>(scaledBrush, offsets::Actor::Brush, boxModel({0, 0, 0}, {1, 2, 3}));
    test::setScriptValue(scaledBrush, offsets::Brush::MainScale, Vector{2, 0, 0});
    UObject* noModel = actor(3, 1.0f, "Engine.Brush");
    UObject* notAModel = actor(3, 1.0f, "Engine.Brush");
    // A mesh in the Brush property has a box of its own, yet it must not be used: an object of the
    // wrong class gets the same fixed radius as no object.
    test::setScriptValue<UObject*>(notAModel, offsets::Actor::Brush, boxMesh(1, {1, 1, 1}));

    for (const Case& c : {
             Case{"mesh box 64 wide, largest scale 2", mesh, std::sqrt(3.0f * 32 * 32) * 2 + 32},
             Case{"DrawScale 0 counts as 0.01", noDrawScale, 0.01f * 128 + 32},
             Case{"invalid mesh box", invalidBox, 2 * 256.0f},
             Case{"sprite", sprite, 3 * 128.0f + 32},
             // The far corner from the pivot (10, 10, 10) is (−10, −10, −10), unscaled.
             Case{"MainScale (0, 0, 0)", unscaledBrush, std::sqrt(3.0f * 20 * 20) + 32},
             // x doubled, y and z flattened to 0: the corner (1, 2, 3) lies 2 from the pivot.
             Case{"MainScale (2, 0, 0)", scaledBrush, 2.0f + 32},
             Case{"brush without model", noModel, 4096.0f},
             Case{"brush that is no model", notAModel, 4096.0f},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(actorCullRadius(c.actor), c.radius, 1e-3);
    }
    // The table derives its radius by the formula; this literal pins the same case independently
    // of it.
    EXPECT_NEAR(actorCullRadius(mesh), 142.851f, 1e-3);
}

TEST_F(MeshBounds, PointBoundsAreTheBoxMiddleAndFarthestPointPlusOne) {
    // Non-zero starting values show that an empty point list overwrites both results instead of
    // leaving them alone.
    Vector centre{9, 9, 9};
    float radius = 5;
    pointBounds({}, centre, radius);
    EXPECT_EQ(centre, (Vector{0, 0, 0}));
    EXPECT_EQ(radius, 0.0f);
    // The box middle is (5, 0, 0), not the mean of the points.
    pointBounds({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {2, 0, 0}}, centre, radius);
    // The mean would be 13 / 4 = 3.25. From the box middle at 5 the farthest points lie 5 away,
    // and the extra 1 makes the radius 6.
    EXPECT_EQ(centre, (Vector{5, 0, 0}));
    EXPECT_EQ(radius, 6.0f);
}

TEST_F(MeshBounds, CachedBoundsNeedEnoughPositionsAtTheSameScale) {
    UObject* a = actor(2, 2.0f);
    auto* mesh = boxMesh(1, {1, 1, 1});
    test::setScriptValue<UObject*>(a, offsets::Actor::Mesh, mesh);
    test::setScriptValue(a, offsets::Actor::Location, Vector{100, 0, 0});
    test::setScriptValue(a, offsets::Actor::PrePivot, Vector{0, 0, 5});
    Vector centre;
    float radius = 0;
    EXPECT_FALSE(scene->cachedMeshBounds(a, centre, radius)) << "no entry";

    // The key names the actor twice, around the mesh. Indexing creates the entry, which is then
    // filled by hand through the reference to look like one left by an earlier draw.
    MeshRenderCache& entry = probe().meshCache[{a, mesh, a}];
    entry.geometryValid = true;
    entry.transform.origin = {100, 0, 5};
    entry.transform.xAxis = {0, 2, 0}; // length 2, the DrawScale
    entry.boundsCentre = {103, 4, 5};  // 5 from the origin
    entry.boundsRadius = 10;
    entry.positions.assign(63, Vector{});
    EXPECT_FALSE(scene->cachedMeshBounds(a, centre, radius)) << "63 positions";
    entry.positions.assign(64, Vector{});
    ASSERT_TRUE(scene->cachedMeshBounds(a, centre, radius));
    // The answer is centred on Location + PrePivot, which is also the cached origin, not on the
    // cached centre. The radius grows to cover the offset: (3, 4, 0) is 5 long, and 5 + 10 = 15.
    EXPECT_EQ(centre, (Vector{100, 0, 5}));
    EXPECT_EQ(radius, 15.0f);

    struct Case {
        float drawScale;
        bool answer;
    };
    // Within 1 % of the axis length either way (and by magnitude); 2 % off is another scale.
    for (const Case& c : {Case{2.019f, true}, {-1.99f, true}, {2.04f, false}, {1.96f, false}, {NAN, false}}) {
        // Against an axis length of 2, 2.019 is off by 0.95 % and −1.99 by 0.5 %, while 2.04 and
        // 1.96 are off by 2 %. NaN fails every ordered comparison, so the match has to be what is
        // tested for; testing for a mismatch would let NaN through.
        SCOPED_TRACE(c.drawScale);
        test::setScriptValue(a, offsets::Actor::DrawScale, c.drawScale);
        EXPECT_EQ(scene->cachedMeshBounds(a, centre, radius), c.answer);
    }
    // DrawScale and the axis are both zero here, so an absolute difference alone could call them
    // equal; the zero axis still has to be refused.
    test::setScriptValue(a, offsets::Actor::DrawScale, 0.0f);
    entry.transform.xAxis = {};
    EXPECT_FALSE(scene->cachedMeshBounds(a, centre, radius)) << "zero axis";
    // Axis and DrawScale agree again, along x this time, which leaves the cleared valid flag as
    // the reason for the refusal.
    entry.transform.xAxis = {2, 0, 0};
    test::setScriptValue(a, offsets::Actor::DrawScale, 2.0f);
    entry.geometryValid = false;
    EXPECT_FALSE(scene->cachedMeshBounds(a, centre, radius)) << "invalid entry";
}

TEST_F(MeshBounds, SkinsAndEnvironmentTextures) {
    UObject* a = actor(2, 1.0f);
    auto* mesh = boxMesh(1, {1, 1, 1});
    UTexture* own0 = texture(4, 4);
    UTexture* own1 = texture(4, 4);
    UTexture* skin = texture(4, 4);
    UTexture* multi = texture(4, 4);
    // Three slots: two with textures of their own and an empty one, to tell the order of
    // preference apart.
    mesh->textures = {own0, own1, nullptr};
    test::setScriptValue<UObject*>(a, offsets::Actor::Skin, skin);

    EXPECT_EQ(meshSkin(a, *mesh, 0), skin) << "slot 0 prefers Skin";
    EXPECT_EQ(meshSkin(a, *mesh, 1), own1) << "slot 1 prefers the mesh's texture";
    EXPECT_EQ(meshSkin(a, *mesh, 2), skin) << "an empty slot falls back on Skin";
    EXPECT_EQ(meshSkin(a, *mesh, 9), skin) << "a slot past the list and MultiSkins";
    // MultiSkins is an array of 8-byte object pointers, so an offset of 8 is its element 1, the
    // one for slot 1.
    test::setScriptValue<UObject*>(a, offsets::Actor::MultiSkins + 8, multi);
    EXPECT_EQ(meshSkin(a, *mesh, 1), multi) << "MultiSkins first";
    // From here on Skin holds an object that is no texture. It is passed over, and slot 0 falls
    // back on the mesh's own texture.
    test::setScriptValue<UObject*>(a, offsets::Actor::Skin, mesh); // not a texture
    EXPECT_EQ(meshSkin(a, *mesh, 0), own0);

    // Environment: the actor's Texture, the zone's map, the level's, the fallback, the last slot texture.
    UObject* zone = zoneInfo(0);
    UObject* level = levelInfo();
    UTexture* zoneMap = texture(4, 4);
    UTexture* levelMap = texture(4, 4);
    UTexture* fallback = texture(4, 4);
    // Neither map is set yet and no fallback is passed. Slot 2 has nothing, as Skin is unusable
    // and its own texture is null, so the search ends at slot 1, whose MultiSkins entry wins.
    EXPECT_EQ(environmentTexture(a, *mesh, zone, level, nullptr), multi) << "the last slot with a skin";
    test::setScriptValue<UObject*>(zone, offsets::ZoneInfo::EnvironmentMap, zoneMap);
    test::setScriptValue<UObject*>(level, offsets::ZoneInfo::EnvironmentMap, levelMap);
    EXPECT_EQ(environmentTexture(a, *mesh, nullptr, level, fallback), levelMap);
    EXPECT_EQ(environmentTexture(a, *mesh, zone, level, fallback), zoneMap);
    EXPECT_EQ(environmentTexture(a, *mesh, a, nullptr, fallback), fallback) << "an actor is no ZoneInfo";
    test::setScriptValue<UObject*>(a, offsets::Actor::Texture, own0);
    EXPECT_EQ(environmentTexture(a, *mesh, zone, level, fallback), own0);
    test::setScriptValue<UObject*>(a, offsets::Actor::Texture, nullptr);
    mesh->textures.clear();
    // Without texture slots the answer is null even though a fallback is passed.
    EXPECT_EQ(environmentTexture(a, *mesh, nullptr, nullptr, fallback), nullptr) << "no slots";

    float tu = 0, tv = 0;
    environmentMapUV({0, 0, -5}, {0, 0, 1}, tu, tv); // straight down onto a floor reflects straight up
    EXPECT_EQ(tu, 0.5f);
    EXPECT_EQ(tv, 0.5f);
    // A direction along the floor has no part along the normal and is reflected unchanged. Its
    // length of 2 does not carry over: u ends at 1, the edge of the map.
    environmentMapUV({2, 0, 0}, {0, 0, 1}, tu, tv);
    EXPECT_EQ(tu, 1.0f);
}

TEST_F(MeshBounds, SkyZoneOnlyFromAZoneInfoToALiveSkyZoneInfo) {
    UObject* zone = zoneInfo(0);
    UObject* sky = makeScriptObject("Engine.SkyZoneInfo", "Sky");
    EXPECT_EQ(skyZoneOf(zone), nullptr);
    test::setScriptValue<UObject*>(zone, offsets::ZoneInfo::SkyZone, sky);
    EXPECT_EQ(skyZoneOf(zone), sky);
    sky->pendingKill = 1;
    EXPECT_EQ(skyZoneOf(zone), nullptr);
    // Revived, so that the next refusal comes from the class of the linked object and not from the
    // pending kill.
    sky->pendingKill = 0;
    test::setScriptValue<UObject*>(zone, offsets::ZoneInfo::SkyZone, zone);
    EXPECT_EQ(skyZoneOf(zone), nullptr) << "a plain ZoneInfo is no sky zone";
    EXPECT_EQ(skyZoneOf(nullptr), nullptr);
}

} // namespace
} // namespace hv
