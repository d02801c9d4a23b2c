/*
 * Draws movers whose polygons have no lightmap and checks the vertices, colours and batches that
 * per-vertex lighting leaves in the mover's cache entry. A draw either relights, rewriting the
 * cached batches, or reuses them; in both cases the unsorted ones are merged into the renderer's
 * batches by key. Expected colours come from the mover's zone ambient or from a light that the
 * fixture puts straight into the renderer's list. The tests go from placement and normals through
 * polygon flags to the changes that force a relight, and end with the brushes that draw nothing.
 */
#include "geometry/PolyFlags.h"
#include "render/movers/MoverFixture.h"

#include <cmath>

namespace hv {
namespace {

class VertexLitMover : public test::MoverTest {
protected:
    // The mover stands in a zone of its own, so that lit vertices take its ambient and unlit ones white.
    UObject* inZone(UObject* a, uint8_t brightness = 64) {
        // The member is replaced on each call, so it belongs to the mover set up last; expected
        // ambients must be compared before the next call.
        zone = zoneInfo(brightness);
        test::setScriptValue(a, offsets::Actor::Region, zone);
        return a;
    }

    // The pointer leads into the cached vector, so it must not be kept across a draw that relights
    // the mover. Null means that no batch has the key.
    const ActorBatch* batchOf(UObject* a, uint64_t key) {
        for (const ActorBatch& b : record(a).batches)
            if (b.key == key)
                return &b;
        return nullptr;
    }

    UObject* zone = nullptr;
};

TEST_F(VertexLitMover, PlacesTheBrushAndFansItsPolygons) {
    UTexture* t = texture(64, 32, 1.0f);
    Poly pentagon = poly({{0, 0, 0}, {10, 0, 0}, {15, 10, 0}, {5, 20, 0}, {-5, 10, 0}}, t);
    pentagon.panU = 8;
    UObject* a = inZone(mover({pentagon}, {100, 0, 0}));
    test::setScriptValue(a, offsets::Brush::MainScale, Vector{0, 0, 0});
    test::setScriptValue(a, offsets::Actor::PrePivot, Vector{5, 0, 0});
    // A full turn is 65536 units, so 16384 is a quarter.
    test::setScriptValue(a, offsets::Actor::Rotation, Rotator{0, 16384, 0});
    draw(a);

    // A quarter turn of yaw: brush x goes to world y, brush y to world −x; a scale of all zeros is 1.
    auto world = [](const Vector& p) { return Vector{100 - p.y, p.x - 5, p.z}; };
    const uint64_t key = uint64_t{draws->nameOf(t)} << 8;
    const ActorBatch* batch = batchOf(a, key);
    ASSERT_NE(batch, nullptr);
    // Five corners make three triangles, all starting at corner 0, hence nine vertices.
    const int fan[] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    ASSERT_EQ(batch->vertices.size(), 9u);
    const RgbColour ambient = zoneAmbientColour(zone);
    // A black ambient could not be told from vertices that were never lit.
    ASSERT_GT(ambient.r, 0.0f);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Vector& brushPoint = pentagon.vertices[static_cast<size_t>(fan[i])];
        const WorldVertex& v = batch->vertices[i];
        const Vector expected = world(brushPoint);
        EXPECT_NEAR(v.position[0], expected.x, 1e-3);
        EXPECT_NEAR(v.position[1], expected.y, 1e-3);
        EXPECT_NEAR(v.position[2], expected.z, 1e-3);
        // Texture coordinates are taken in brush space, so the turn and the location leave them
        // alone. The pan is added before dividing by the width: corner (15, 10) gives (15 + 8) /
        // 64 = 0.359 and 10 / 32 = 0.3125.
        EXPECT_FLOAT_EQ(v.uv[0], (brushPoint.x + 8) / 64);
        EXPECT_FLOAT_EQ(v.uv[1], brushPoint.y / 32);
        EXPECT_EQ(colour(v), ambient) << "no lights: the zone's ambient";
        EXPECT_EQ(v.color[3], 1.0f);
        EXPECT_EQ(v.normal[2], 1.0f);
    }
    EXPECT_EQ(batch->lightState.lightmap, 0u);
    EXPECT_FALSE(batch->bounds.isValid) << "the vertex-lit path leaves the box empty";
    EXPECT_EQ(probe().actorBatches.at(key).size(), 9u) << "merged into the mover batches";
}

TEST_F(VertexLitMover, NormalsFollowTheRotationAndScale) {
    // The brush polygon lies in the plane x = 0 facing +x; a quarter turn makes it face +y. A light 50
    // along +y of its first corner lights that corner by ((1 + 1)² − 1.5) × (1 − 50/100) × 0.1 × 1.4.
    UTexture* t = texture(64, 64, 1.0f);
    // Had the normal stayed at +x, the light would stand at a right angle to it and the first
    // factor would be (0 + 1)² − 1.5, below zero, instead of 2.5.
    UObject* a = mover({poly({{0, 0, 0}, {0, 10, 0}, {0, 0, 10}}, t, 0, -1, {1, 0, 0})});
    test::setScriptValue(a, offsets::Actor::Rotation, Rotator{0, 16384, 0});
    frameLight(actor(), {0, 50, 0});
    draw(a);
    const std::vector<ActorBatch>& batches = record(a).batches;
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NEAR(batches[0].vertices[0].color[0], 0.175f, 1e-5);

    // Scaling x by 2 halves a normal's x through the scale before normalising.
    SurfaceTransform transform = moverTransform(moverPlacement(*a));
    transform.scale = {2, 1, 1};
    // Dividing (1, 1, 0) by the scale gives (0.5, 1, 0), and the quarter turn makes that (−1, 0.5,
    // 0), of length √1.25.
    const Vector n = moverNormal(transform, {1, 1, 0});
    EXPECT_NEAR(n.x, -1 / std::sqrt(1.25f), 1e-5);
    EXPECT_NEAR(n.y, 0.5f / std::sqrt(1.25f), 1e-5);
    // A zero normal has no length to divide by and must come back as zero, not NaN.
    EXPECT_EQ(moverNormal(transform, {0, 0, 0}), (Vector{0, 0, 0}));
}

TEST_F(VertexLitMover, FlagsChooseBatchesAndColours) {
    struct Case {
        const char* what;
        uint32_t polyFlags;
        bool withTexture;
        bool drawn;
        uint64_t blendClass;
        uint32_t batchFlags;
        bool sorted;
        bool white;
    };
    // The low byte of the key is the blend class: 0 plain, 1 translucent, 2 modulated, 3 masked.
    // Translucent and modulated batches are the sorted ones, and they are white like the unlit
    // one, which shares class 0 with plain polygons.
    const Case cases[] = {
        {"plain", 0, true, true, 0, 0, false, false},
        {"masked", PolyFlags::Masked, true, true, 3, 0x2, false, false},
        {"translucent", PolyFlags::Translucent, true, true, 1, 0x4, true, true},
        {"modulated", PolyFlags::Modulated, true, true, 2, 0x40, true, true},
        {"unlit", PolyFlags::Unlit, true, true, 0, 0, false, true},
        {"two-sided is not kept", PolyFlags::TwoSided, true, true, 0, 0, false, false},
        {"no texture", 0, false, true, 0, 0, false, false},
        {"invisible", PolyFlags::Invisible, true, false, 0, 0, false, false},
        {"portal", PolyFlags::ZonePortal, true, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UTexture* t = c.withTexture ? texture(16, 16, 1.0f) : nullptr;
        UObject* a = inZone(mover({poly({{0, 0, 0}, {32, 0, 0}, {0, 32, 0}}, t, c.polyFlags)}));
        draw(a);
        if (!c.drawn) {
            // The mover still gets a cache entry, or record() would throw; the entry just holds no
            // batches.
            EXPECT_TRUE(record(a).batches.empty());
            continue;
        }
        // A polygon without a texture is drawn with the device's default texture, 7.
        const uint32_t name = t ? draws->nameOf(t) : 7;
        const ActorBatch* b = batchOf(a, uint64_t{name} << 8 | c.blendClass);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->texture, name);
        EXPECT_EQ(b->polyFlags, c.batchFlags);
        EXPECT_EQ(b->translucent != 0, c.sorted);
        EXPECT_EQ(probe().actorBatches.count(b->key) != 0, !c.sorted) << "sorted batches are queued instead";
        ASSERT_EQ(b->vertices.size(), 3u);
        EXPECT_EQ(colour(b->vertices[1]), (c.white ? RgbColour{1, 1, 1} : zoneAmbientColour(zone)));
        // Without an entry the texture counts as 64 wide.
        EXPECT_FLOAT_EQ(b->vertices[1].uv[0], t ? 2.0f : 0.5f);
    }

    // A degenerate polygon draws nothing; the texture's own flags count.
    UTexture* modulating = texture(16, 16, 1.0f);
    test::setScriptValue<uint32_t>(modulating, offsets::Texture::bModulate, 1);
    // Two corners make no triangle, so the six vertices are those of the square alone. Neither
    // polygon has flags; class 2 comes from bModulate on the texture.
    UObject* a = mover({poly({{0, 0, 0}, {1, 0, 0}}, modulating), poly(floor(8), modulating)});
    draw(a);
    ASSERT_EQ(record(a).batches.size(), 1u);
    EXPECT_EQ(record(a).batches[0].key & 0xFF, 2u);
    EXPECT_EQ(record(a).batches[0].vertices.size(), 6u);
}

TEST_F(VertexLitMover, RelightsOnlyWhenSomethingChanged) {
    UTexture* t = texture(16, 16, 1.0f);
    UObject* a = inZone(mover({poly(floor(32), t)}, {0, 0, 0}));
    UObject* lamp = actor();
    frameLight(lamp, {16, 16, 50});
    // A relight rewrites the batches, so a mark left in them survives only while they are reused.
    auto mark = [&] { record(a).batches.at(0).vertices.at(0).color[3] = 9.0f; };
    auto reused = [&] { return record(a).batches.at(0).vertices.at(0).color[3] == 9.0f; };
    draw(a);
    const uint64_t key = record(a).batches.at(0).key;

    mark();
    draw(a);
    EXPECT_TRUE(reused()) << "nothing changed";
    // Nothing empties the renderer's batches between the two draws, so the six vertices are there
    // twice.
    EXPECT_EQ(probe().actorBatches.at(key).size(), 12u) << "merged again on every call";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up on the same mover, each starting from the valid cache that the previous
    // round left. The rotation changes by a single unit, so even the smallest step must count.
    const Change changes[] = {
        {"moved",
         [&] {
             test::setScriptValue(a, offsets::Actor::Location, Vector{1, 0, 0});
         }},
        {"rotated",
         [&] {
             test::setScriptValue(a, offsets::Actor::Rotation, Rotator{0, 0, 1});
         }},
        {"scaled",
         [&] {
             test::setScriptValue(a, offsets::Brush::MainScale, Vector{2, 2, 2});
         }},
        {"pivot moved",
         [&] {
             test::setScriptValue(a, offsets::Actor::PrePivot, Vector{0, 1, 0});
         }},
        {"light moved", [&] { probe().lightRecords[0].location.z = 40; }},
        {"light colour", [&] { probe().lightColours[0].g = 0.5f; }},
        {"ambient", [&] { test::setScriptValue<uint8_t>(zone, offsets::ZoneInfo::AmbientBrightness, 10); }},
        {"texture turned masked", [&] { test::setScriptValue<uint32_t>(t, offsets::Texture::bMasked, 1); }},
        {"new brush",
         [&] {
             // The new brush has the same polygon and texture, so only the change of model can
             // cause the relight.
             test::setScriptValue(a, offsets::Actor::Brush,
                                  static_cast<UObject*>(brushModel({poly(floor(32), t)})));
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        // The mark is set after the change and just before the draw, so losing it can only be the
        // work of that draw.
        mark();
        draw(a);
        EXPECT_FALSE(reused());
        mark();
        draw(a);
        EXPECT_TRUE(reused()) << "cached again after the relight";
    }

    // A light of effect 5 or 6 relights on every call.
    for (uint8_t effect : {5, 6}) {
        probe().lightRecords[0].effect = effect;
        // Two calls are needed: the first could relight because the effect changed, the second
        // only because the entry was left invalid.
        for (int call = 0; call < 2; ++call) {
            mark();
            draw(a);
            EXPECT_FALSE(reused()) << int(effect);
            EXPECT_FALSE(record(a).valid);
        }
    }
}

TEST_F(VertexLitMover, DrawsOnlyFromABrushModelWithPolys) {
    UObject* a = mover({poly(floor(8))});
    // The brush is an object but not a model. The next cases have no brush, a model without
    // polygons, and no actor at all.
    test::setScriptValue(a, offsets::Actor::Brush, static_cast<UObject*>(texture(8, 8)));
    draw(a);
    UObject* b = mover({poly(floor(8))});
    test::setScriptValue<UObject*>(b, offsets::Actor::Brush, nullptr);
    draw(b);
    UObject* c = mover({poly(floor(8))});
    dynamic_cast<UModel*>(test::scriptValue<UObject*>(c, offsets::Actor::Brush))->polys = nullptr;
    draw(c);
    SceneRenderer::View v = view();
    scene->drawMover(nullptr, v);
    // Each of the four draws must give up before it makes a cache entry.
    EXPECT_TRUE(probe().moverCache.empty());

    UObject* d = mover({poly(floor(8))});
    draw(d);
    EXPECT_EQ(probe().moverCache.size(), 1u);
    // The entries are keyed by actor pointers, so they must not outlive the level.
    scene->releaseLevel();
    EXPECT_TRUE(probe().moverCache.empty());
}

} // namespace
} // namespace hv
