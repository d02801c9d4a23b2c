/*
 * Draws movers whose brush polygons point at lightmap records and checks what the renderer caches
 * and sends to the device. A test builds the mover, sets its properties by offset, draws it, then
 * reads three places: the mover's cache entry through record(), the renderer's own state through
 * probe(), and the device's log through draws. record() looks the actor up with at(), so a draw
 * must come first. Tests that need level zones, leaves or lights fill the level model and call
 * build() before drawing. Repeated draws of one mover show which changes rebuild its atlas and
 * which leave it alone.
 */
#include "geometry/PolyFlags.h"
#include "render/movers/MoverFixture.h"

#include <cmath>
#include <limits>

namespace hv {
namespace {

// Holds the level-side setup, the zone ambient and the lights; the movers, brushes and lightmap
// records come from the base fixture.
class LightmappedMover : public test::MoverTest {
protected:
    // Without nodes every point lies in zone 0: its table entry gives every polygon its ambient.
    void levelAmbient(uint8_t brightness) {
        zone = zoneInfo(brightness, 0);
        build();
    }

    // A dynamic light of reach 275 with full brightness.
    UObject* lamp(Vector at, bool specialLit = false) {
        // The reach of 275 comes from the radius byte: 25 × (10 + 1). A test that needs a light
        // built into the level clears bDynamicLight again after the call.
        UObject* l = actor();
        test::setScriptValue(l, offsets::Actor::Location, at);
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightType, 1);
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightBrightness, 255);
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightSaturation, 255);
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightRadius, 10);
        test::setScriptValue<uint32_t>(l, offsets::Actor::bDynamicLight, 1);
        test::setScriptValue<uint32_t>(l, offsets::Actor::bSpecialLit, specialLit ? 1 : 0);
        return l;
    }

    const ActorBatch& batchWithTexture(UObject* a, uint32_t texture) {
        // Returns the first match, so the callers give each polygon a texture of its own. On a
        // miss the failure is recorded without stopping the test, and the static empty batch keeps
        // the returned reference valid; callers must assert on its vertices before indexing them.
        for (const ActorBatch& b : record(a).batches)
            if (b.texture == texture)
                return b;
        ADD_FAILURE() << "no batch of texture " << texture;
        static const ActorBatch none;
        return none;
    }

    // A channel is cut down to whole steps of 1/64, and each step is worth 4/255. A full channel
    // would give 64 × 4/255 = 256/255, hence the cap at 1.
    static float quantised(float channel) {
        return std::min(1.0f, std::floor(channel * 64.0f) * (4.0f / 255.0f));
    }

    // Set by levelAmbient and null until then; tests pass it to zoneAmbientColour to get the
    // expected colour.
    UObject* zone = nullptr;
};

TEST_F(LightmappedMover, PolygonsTakeAtlasCoordinatesAndKeysOfTheirOwn) {
    UTexture* t = texture(64, 64, 2.0f);
    // The three polygons share the shape, the texture and lightmap record 0, so their flags alone
    // must keep them in separate batches.
    UObject* a = mover({poly(floor(32), t, 0, 0), poly(floor(32), t, PolyFlags::TwoSided, 0),
                        poly(floor(32), t, PolyFlags::SpecialLit | PolyFlags::Gouraud, 0)},
                       {500, 0, 0}, {lightMap(2, 2)});
    DeviceLight near, special, far;
    for (DeviceLight* l : {&near, &special}) {
        // The floor covers x 500 to 532 and y 0 to 32 in the world, so both lights hang 10 units
        // above its centre, well within their radius of 50.
        l->position[0] = 516;
        l->position[1] = 16;
        l->position[2] = 10;
        l->radius = 50;
    }
    // A nonzero rendererData ties the light to special-lit polygons: its bit shows up in the third
    // mask and in neither of the others.
    special.rendererData = 1;
    far.radius = 10;
    // The place in this list is the light's bit in lightMask: near is bit 0, special bit 1, and
    // far bit 2, which no polygon gets.
    probe().deviceLights = {near, special, far};
    draw(a);

    const uint32_t page = record(a).atlas->pageTexture(0);
    // Zero means "no lightmap" in the light state, so a real page must have another name.
    ASSERT_NE(page, 0u);
    const uint64_t name = draws->nameOf(t);
    // The texture name starts at bit 32 and the atlas page at bit 8. Bit 63 sets these keys apart
    // from the vertex-lit ones, which are a 32-bit name shifted by 8 and end far below it.
    const uint64_t base = name << 32 | uint64_t{page} << 8 | uint64_t{1} << 63;
    struct Expected {
        uint64_t key;
        uint32_t flags;
        uint8_t cull;
        uint32_t mask;
    };
    // Two-sidedness survives as key bit 4 and culling switched off, not as a polygon flag. Special
    // lighting keeps its flag and takes key bit 8, while Gouraud is dropped.
    const Expected expected[] = {
        {base, 0, 1, 0b001}, {base | 4, 0, 0, 0b001}, {base | 8, PolyFlags::SpecialLit, 1, 0b010}};
    const std::vector<ActorBatch>& batches = record(a).batches;
    ASSERT_EQ(batches.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ActorBatch& b = batches[i];
        EXPECT_EQ(b.key, expected[i].key);
        EXPECT_EQ(b.polyFlags, expected[i].flags);
        EXPECT_EQ(b.lightState.cull, expected[i].cull);
        EXPECT_EQ(b.lightState.lightmap, page);
        EXPECT_EQ(b.lightState.lightMask, expected[i].mask);
        EXPECT_EQ(b.texture, name);
        // The square becomes a fan of two triangles, corners 0, 1, 2 and 0, 2, 3, so vertex 2 is
        // the corner opposite vertex 0.
        ASSERT_EQ(b.vertices.size(), 6u);
        ASSERT_TRUE(b.bounds.isValid);
        EXPECT_EQ(b.bounds.min, (Vector{500, 0, 0}));
        EXPECT_EQ(b.bounds.max, (Vector{532, 32, 0}));
        // Corner (32, 32): half a sample in, two samples along, past the 2-pixel border; the texture is
        // 64 wide at DrawScale 2.
        const WorldVertex& corner = b.vertices[2];
        EXPECT_EQ(position(corner), (Vector{532, 32, 0}));
        // With samples 16 apart the corner lies 32 / 16 = 2 samples along, so 2 + 0.5 + 2 = 4.5
        // pixels on a page 256 wide. Vertex 0 stays at 2 + 0.5 = 2.5.
        EXPECT_FLOAT_EQ(corner.lightmapUv[0], 4.5f / 256);
        EXPECT_FLOAT_EQ(corner.lightmapUv[1], 4.5f / 256);
        EXPECT_FLOAT_EQ(b.vertices[0].lightmapUv[0], 2.5f / 256);
        // 32 units across a texture that spans 64 × 2 = 128 units.
        EXPECT_FLOAT_EQ(corner.uv[0], 0.25f);
        EXPECT_EQ(colour(corner), (RgbColour{1, 1, 1}));
        EXPECT_EQ(corner.normal[2], 1.0f);
        EXPECT_EQ(probe().actorBatches.at(b.key).size(), 6u);
    }
}

TEST_F(LightmappedMover, PolygonsWithoutALightmapTakeTheQuantisedAmbient) {
    levelAmbient(90);
    const RgbColour ambient = zoneAmbientColour(zone);
    const float q = quantised(ambient.r);
    // An ambient that already sat on a quantisation step would let the test pass without any
    // rounding.
    ASSERT_NE(q, ambient.r) << "the fixture must tell the two apart";
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t lightMap;
        RgbColour colour;
    };
    // The brush has a single record, so 5 and -3 both miss it and fall back to the ambient. The
    // last two cases point at the valid record 0 and still get no lightmap, but stay white.
    const Case cases[] = {
        {"index past the records", 0, 5, {q, quantised(ambient.g), quantised(ambient.b)}},
        {"negative index", 0, -3, {q, quantised(ambient.g), quantised(ambient.b)}},
        {"unlit: asks for no lightmap", PolyFlags::Unlit, 0, {1, 1, 1}},
        {"modulated: asks for no lightmap", PolyFlags::Modulated, 0, {1, 1, 1}},
    };
    std::vector<Poly> polys;
    std::vector<UTexture*> textures;
    for (const Case& c : cases) {
        textures.push_back(texture(16, 16));
        polys.push_back(poly(floor(16), textures.back(), c.flags, c.lightMap));
    }
    UObject* a = mover(polys, {}, {lightMap(2, 2)});
    draw(a);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const ActorBatch& b = batchWithTexture(a, draws->nameOf(textures[i]));
        ASSERT_EQ(b.vertices.size(), 6u);
        EXPECT_EQ(colour(b.vertices[1]), cases[i].colour);
        EXPECT_EQ(b.lightState.lightmap, 0u);
        EXPECT_EQ(b.lightState.lightMask, 0u);
        EXPECT_EQ(b.vertices[1].lightmapUv[0], 0.0f);
    }

    // The worked example: an ambient of 0.5 holds 32 steps of 4/255.
    EXPECT_NEAR(quantised(0.5f), 0.50196f, 1e-5);
}

TEST_F(LightmappedMover, BadRecordsFromTheFileAreRefusedNotRead) {
    levelAmbient(90);
    // The lamp is turned from a dynamic light into a static one, standing over the middle of the
    // 16-unit floors.
    UObject* light = lamp({8, 8, 20});
    test::setScriptValue<uint32_t>(light, offsets::Actor::bDynamicLight, 0);
    test::setScriptValue<uint32_t>(light, offsets::Actor::bStatic, 1);
    test::setScriptValue<uint32_t>(light, offsets::Actor::bNoDelete, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        LightMapIndex record;
        bool placed;
    };
    LightMapIndex lightRunPastTheList = lightMap(2, 2);
    lightRunPastTheList.firstLight = 99;
    lightRunPastTheList.bitsOffset = -5;
    LightMapIndex bitsPastTheEnd = lightMap(2, 2);
    bitsPastTheEnd.firstLight = 0;
    bitsPastTheEnd.bitsOffset = 1 << 30;
    LightMapIndex unterminatedRun = lightMap(2, 2);
    // Entry 1 is the last in the brush's light list and no null follows it, so the end of the list
    // has to end the run.
    unterminatedRun.firstLight = 1;
    // A page is 256 wide, so 300 samples do not fit. In the huge case the product of the two sizes
    // overflows 32 bits.
    const Case cases[] = {
        {"zero spacing", lightMap(2, 2, 0.0f), false},
        {"NaN spacing", lightMap(2, 2, nan), false},
        {"wider than a page", lightMap(300, 2), false},
        {"huge", lightMap(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()), false},
        {"negative sizes: one sample", lightMap(-4, -4), true},
        {"light run past the list, negative bits offset", lightRunPastTheList, true},
        {"bits past the end: dark shadows", bitsPastTheEnd, true},
        {"run without a terminator", unterminatedRun, true},
    };
    std::vector<Poly> polys;
    std::vector<LightMapIndex> records;
    std::vector<UTexture*> textures;
    for (const Case& c : cases) {
        textures.push_back(texture(16, 16));
        // The index is taken before the record is pushed, which pairs polygon i with record i.
        polys.push_back(poly(floor(16), textures.back(), 0, static_cast<int32_t>(records.size())));
        records.push_back(c.record);
    }
    UObject* a = mover(polys, {}, records);
    dynamic_cast<UModel*>(test::scriptValue<UObject*>(a, offsets::Actor::Brush))->lights = {nullptr, light};
    draw(a);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const ActorBatch& b = batchWithTexture(a, draws->nameOf(textures[i]));
        EXPECT_EQ(b.lightState.lightmap != 0, cases[i].placed);
        ASSERT_FALSE(b.vertices.empty());
        // A placed polygon is white because its light comes from the lightmap; a refused one takes
        // the ambient. The level ambient must therefore stay below 1 in red.
        EXPECT_EQ(b.vertices[0].color[0] == 1.0f, cases[i].placed);
    }
}

TEST_F(LightmappedMover, OnlyADynamicMoverRebuildsItsLightmapsWhenMoved) {
    UTexture* t = texture(16, 16);
    UObject* a = mover({poly(floor(32), t, 0, 0)}, {}, {lightMap(2, 2)});
    draw(a);
    const LightmapAtlas* atlas = record(a).atlas.get();
    const uint32_t page = atlas->pageTexture(0);
    const size_t created = draws->created.size();

    test::setScriptValue(a, offsets::Actor::Location, Vector{10, 0, 0});
    draw(a);
    EXPECT_EQ(record(a).atlas.get(), atlas);
    EXPECT_EQ(draws->created.size(), created) << "a static mover's lightmaps stay in brush space";
    EXPECT_EQ(record(a).batches.at(0).vertices.at(0).position[0], 10.0f) << "but its vertices move";

    // Setting the flag rebuilds nothing by itself, because the mover still stands where it was
    // last drawn.
    test::setScriptValue<uint32_t>(a, offsets::Mover::bDynamicLightMover, 1);
    draw(a);
    EXPECT_EQ(draws->created.size(), created) << "not moved";
    test::setScriptValue(a, offsets::Actor::Location, Vector{20, 0, 0});
    draw(a);
    EXPECT_EQ(draws->created.size(), created + 1);
    // The whole deletion log is compared, so this also shows that the earlier draws freed no
    // texture.
    EXPECT_EQ(draws->deleted, std::vector<uint32_t>{page});
    const uint32_t newPage = record(a).atlas->pageTexture(0);
    EXPECT_EQ(record(a).batches.at(0).lightState.lightmap, newPage);

    // Another brush model: a copy and an atlas of its own.
    const BspModel* copy = record(a).modelCopy.get();
    test::setScriptValue(a, offsets::Actor::Brush,
                         static_cast<UObject*>(brushModel({poly(floor(32), t, 0, 0)}, {lightMap(2, 2)})));
    draw(a);
    EXPECT_NE(record(a).modelCopy.get(), copy);
    EXPECT_NE(record(a).atlas->pageTexture(0), newPage);
    EXPECT_EQ(record(a).modelCopy->surfs.size(), 1u);
}

TEST_F(LightmappedMover, DynamicMoverIsLitByItsLeafAndUpdatedOncePerTick) {
    UObject* plain = lamp({16, 16, 20});
    UObject* special = lamp({16, 16, 20}, true);
    Leaf leaf;
    leaf.firstPermeating = 0;
    model->leaves = {leaf};
    // The leaf's run starts at entry 0 and ends at the null. Both lamps are in it, so leaving out
    // the special one is the work of the bSpecialLit match.
    model->lights = {plain, special, nullptr};
    build();
    UObject* a = mover({poly(floor(32), texture(16, 16), 0, 0)}, {}, {lightMap(2, 2)});
    test::setScriptValue<uint32_t>(a, offsets::Mover::bDynamicLightMover, 1);
    // Region begins with the zone pointer, and the leaf index follows 8 bytes in.
    test::setScriptValue<int32_t>(a, offsets::Actor::Region + 8, 0);
    probe().frameCounter = 1;
    draw(a);
    const std::vector<AnimatedLightmap>& animated = record(a).atlas->animated();
    ASSERT_EQ(animated.size(), 1u);
    ASSERT_EQ(animated[0].lightmap.lights.size(), 1u);
    EXPECT_EQ(animated[0].lightmap.lights[0].light, plain) << "only lights as special-lit as the mover";

    const size_t updates = draws->updates.size();
    // The brightness changes while the frame counter stands still, so the next draw must not
    // upload; only the step of the counter lets the change through.
    test::setScriptValue<uint8_t>(plain, offsets::Actor::LightBrightness, 100);
    draw(a);
    EXPECT_EQ(draws->updates.size(), updates) << "the same frame tick";
    ++probe().frameCounter;
    draw(a);
    EXPECT_EQ(draws->updates.size(), updates + 1) << "a new tick evaluates the changed light";
    EXPECT_EQ(record(a).lightmapTick, 2);
}

TEST_F(LightmappedMover, LeafLightRunsStayInsideTheLightList) {
    UObject* l0 = lamp({});
    UObject* l1 = lamp({}, true);
    UObject* l2 = lamp({});
    BspModel m;
    m.lights = {l0, l1, nullptr, l2};
    // Start 3 runs to the end of the list without a null, 4 is exactly one past the end, and the
    // last two lie far outside on either side.
    const int32_t firsts[] = {0, 3, 4, 1000000, -1};
    for (int32_t first : firsts) {
        Leaf leaf;
        leaf.firstPermeating = first;
        m.leaves.push_back(leaf);
    }
    struct Case {
        int32_t leaf;
        bool specialLit;
        std::vector<UObject*> run;
    };
    const Case cases[] = {
        {0, false, {l0}}, {0, true, {l1}}, {1, false, {l2}}, {2, false, {}},
        {3, false, {}},   {4, false, {}},  {5, false, {}},   {-1, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leafLightRun(m, c.leaf, c.specialLit), c.run) << c.leaf << " " << c.specialLit;

    // A dynamic mover in a leaf whose run starts past the level's light list draws unlit by any light.
    model->leaves = {m.leaves[3]};
    model->lights = m.lights;
    build();
    UObject* a = mover({poly(floor(32), texture(16, 16), 0, 0)}, {}, {lightMap(2, 2)});
    test::setScriptValue<uint32_t>(a, offsets::Mover::bDynamicLightMover, 1);
    test::setScriptValue<int32_t>(a, offsets::Actor::Region + 8, 0);
    draw(a);
    EXPECT_TRUE(record(a).atlas->animated().empty());
    test::setScriptValue<int32_t>(a, offsets::Actor::Region + 8, 7);
    // The move is needed to make the dynamic mover rebuild its lightmaps; without it the atlas of
    // the previous draw would be kept and leaf 7 never looked up.
    test::setScriptValue(a, offsets::Actor::Location, Vector{1, 0, 0});
    draw(a);
    EXPECT_TRUE(record(a).atlas->animated().empty()) << "a leaf past the list";
}

TEST_F(LightmappedMover, ThePlayerSpriteReplacesEveryTextureOnBothPaths) {
    UTexture* own = texture(16, 16);
    UTexture* sprite = texture(32, 32, 1.0f);
    UObject* lightmapped = mover({poly(floor(32), own, 0, 0)}, {}, {lightMap(2, 2)});
    UObject* vertexLit = mover({poly(floor(32), own)});
    draw(lightmapped);
    EXPECT_EQ(record(lightmapped).batches.at(0).texture, draws->nameOf(own));

    // The lightmapped mover already has batches with its own texture, so setting a player must
    // replace them although the mover has not moved.
    world = std::make_unique<test::FakeWorld>();
    UObject* pawn = actor("Engine.PlayerPawn");
    test::setScriptValue(pawn, offsets::Actor::Sprite, static_cast<UObject*>(sprite));
    world->setPlayer(pawn);
    for (UObject* a : {lightmapped, vertexLit}) {
        draw(a);
        const ActorBatch& b = record(a).batches.at(0);
        EXPECT_EQ(b.texture, draws->nameOf(sprite));
        // 32 units over the 32-wide sprite give 1.
        EXPECT_FLOAT_EQ(b.vertices.at(2).uv[0], 1.0f) << "sized by the sprite";
    }
}

} // namespace
} // namespace hv
