/*
 * Checks which device draws the scene renderer makes from prepared level geometry, in what order
 * and with which state. A recording device stands in place of a real one: state calls overwrite
 * one current state, and a draw call stores a copy of it together with its ranges. The fixture
 * writes batches, node ranges and the list of visible nodes by hand, runs both geometry passes and
 * lets a test read the stored draws. A test that loops over cases calls SetUp again for each, so
 * that render mode, lights and recorded state don't carry over.
 */
#include "render/scene/SceneFixture.h"
#include "world/World.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace hv {
namespace {

using test::setScriptValue;

// An arbitrary non-zero handle, unlike those given to the mirror buffer (44) and the detail buffer
// (43), so that a recorded draw shows which buffer it read.
constexpr StaticBufferHandle surfaceBuffer = 42;
// What the recorder answers as the default texture. It differs from the ids put into `entries`
// (55, 66, 77), so a draw that fell back to it can be told from one with its own texture.
constexpr uint32_t whiteTexture = 900;

// A recording device that snapshots the draw state at every static draw.
class DrawRecorder : public test::RecordingRenderDevice {
public:
    // The state at one draw call plus what was drawn. The initial values are what a test reads
    // when the renderer has not made the matching state call yet.
    struct Draw {
        StaticBufferHandle buffer = 0;
        std::vector<std::pair<int, int>> ranges;
        uint8_t blend = 0;
        uint32_t flags = 0;
        bool colour = true;
        bool culling = false;
        float tint = 1.0f;
        float tintAlpha = 1.0f;
        uint32_t texture = 0;
        uint32_t lightmap = 0;
        float scale[2]{};
        float pan[2]{};
        uint8_t occlusion = 0;
        uint8_t depthFunc = 0;
        float depthRange[2]{0.0f, 1.0f};
        size_t streamed = 0; // vertices of a streamed draw
    };
    // In the order of the device calls. Both geometry passes append here, so an index also tells
    // which draw came first.
    std::vector<Draw> draws;
    // One entry per upload call, not per light. The fixture's draw() leaves it alone, so it
    // gathers uploads from the whole test.
    std::vector<std::vector<DeviceLight>> lightUploads;
    // Filled by the tests. A texture that isn't in here has no entry, and textureEntry answers
    // null for it.
    std::map<const UTexture*, GLTextureEntry> entries;

    // The setters just overwrite `state_`, which is kept from draw to draw as on a real device. A
    // state left behind by one batch therefore shows in the record of the next.
    void blendMode(uint8_t mode) override { state_.blend = mode; }
    void flags(uint32_t f) override { state_.flags = f; }
    void colourWrite(bool on) override { state_.colour = on; }
    void culling(bool on) override { state_.culling = on; }
    // Red stands for the whole colour; green and blue are dropped, so a tint with unequal channels
    // can't be checked through this record.
    void tint(float r, float, float, float a) override { state_.tint = r, state_.tintAlpha = a; }
    void bindTexture(uint32_t t) override { state_.texture = t; }
    void bindLightmap(uint32_t t) override { state_.lightmap = t; }
    void scale(float u, float v) override { state_.scale[0] = u, state_.scale[1] = v; }
    void pan(float u, float v) override { state_.pan[0] = u, state_.pan[1] = v; }
    void setOcclusionClass(uint8_t c) override { state_.occlusion = c; }
    void depthFunc(uint8_t f) override { state_.depthFunc = f; }
    void depthRange(float n, float f) override { state_.depthRange[0] = n, state_.depthRange[1] = f; }
    // A streamed draw has no static buffer: its record keeps buffer 0 and empty ranges, and just
    // the vertex count tells it from the others.
    void drawStreamed(const std::vector<WorldVertex>& vertices, uint8_t) override {
        Draw d = state_;
        d.streamed = vertices.size();
        draws.push_back(d);
    }
    void dynamicLights(const std::vector<DeviceLight>& lights) override { lightUploads.push_back(lights); }
    uint32_t defaultTexture() override { return whiteTexture; }
    // The pointer leads into the map, whose elements stay in place when others are added. A test
    // can assign a new entry between two draws and the next lookup sees it.
    const GLTextureEntry* textureEntry(UTexture* t) override {
        auto it = entries.find(t);
        return it == entries.end() ? nullptr : &it->second;
    }
    // Goes through the call for several ranges, so a single range leaves the same kind of record
    // whichever call the renderer picks.
    void drawStaticRange(StaticBufferHandle handle, int first, int count) override {
        drawStaticRanges(handle, &first, &count, 1);
    }
    // One call gives one record however many ranges it has, so `draws.size()` counts device calls.
    // Buffer and ranges are written to the copy, which keeps them out of `state_` and so out of
    // later draws.
    void drawStaticRanges(StaticBufferHandle handle, const int* firsts, const int* counts, int n) override {
        Draw d = state_;
        d.buffer = handle;
        for (int i = 0; i < n; ++i)
            d.ranges.emplace_back(firsts[i], counts[i]);
        draws.push_back(d);
    }

private:
    Draw state_;
};

using Ranges = std::vector<std::pair<int, int>>;

// Renderer, recorder and a view from the origin, with helpers that fill the renderer's private
// tables through probe(). A test needs level() and visible() before draw() has something to show.
class SurfaceDrawing : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The raw pointers are taken before the recorder moves into the renderer, which owns it
        // from then on. A second SetUp replaces the renderer, so pointers kept from before it must
        // not be used.
        auto owned = std::make_unique<DrawRecorder>();
        recorder = owned.get();
        device = recorder;
        scene = std::make_unique<SceneRenderer>(std::move(owned));
        // A fixed clock keeps time-driven values such as texture pans the same in each run.
        scene->setFixedTime(0.0);
        scene->makeViewFromRotator(view, {}, {}, 90.0f, 4.0f);
    }

    // A batch whose bounds are the unit box at x.
    static LevelBatch batch(uint32_t flags, int32_t page = -1, float x = 0.0f) {
        LevelBatch b;
        b.polyFlags = flags;
        b.lightmapPage = page;
        // The size that scales and pans are worked out against: a 32-unit sprite over it gives a
        // scale of 64 / 32 = 2, and a recorded pan times 64 is a pan in texels.
        b.textureSize[0] = b.textureSize[1] = 64.0f;
        b.boundsMin[0] = x;
        b.boundsMax[0] = x + 1.0f;
        b.boundsMax[1] = b.boundsMax[2] = 1.0f;
        return b;
    }

    // The level's draw data made by hand: the batches and, per node, its ranges; every table sized.
    void level(std::vector<LevelBatch> batches, const std::vector<std::vector<NodeBatchRange>>& nodes) {
        // Node ranges are stored flat: node i owns the entries of nodeRanges from
        // nodeRangeStart[i] up to, but without, nodeRangeStart[i + 1]. The start table thus has
        // one entry more than there are nodes.
        LevelGeometry& g = probe().levelGeometry;
        g.model = model.get();
        model->nodes.assign(nodes.size(), BspNode{});
        g.surfaceBuffer = surfaceBuffer;
        g.batches = std::move(batches);
        g.nodeRangeStart = {0};
        for (const auto& ranges : nodes) {
            // With range counts of 1, 1, 1 and 2 the starts become 0, 1, 2, 3, 5. The ranges are
            // appended while the starts begin again at 0, so call this once per SetUp.
            g.nodeRanges.insert(g.nodeRanges.end(), ranges.begin(), ranges.end());
            g.nodeRangeStart.push_back(static_cast<int32_t>(g.nodeRanges.size()));
        }
        // The per-node tables are indexed by node number and the visible ranges by batch number,
        // so they must have their full size before a draw.
        g.nodeFrameStamps.assign(nodes.size(), 0);
        g.nodeListStamps.assign(nodes.size(), 0);
        g.nodeListKeys.assign(nodes.size(), 0);
        probe().nodeSortKeys.assign(nodes.size(), 0);
        g.surfaceFrameStamps.assign(1, 0);
        g.batchVisibleRanges.assign(g.batches.size(), {});
    }

    // The nodes the walk found, in front-to-back order.
    void visible(const std::vector<int32_t>& nodes) {
        // nodeOrders runs parallel to visibleNodes and holds the place in the walk: for {3, 2, 0,
        // 1}, node 3 gets order 0 and node 1 order 3, with an orderCount of 4.
        view.visibility = std::make_shared<SceneRenderer::ViewVisibility>();
        view.visibility->visibleNodes = nodes;
        for (size_t i = 0; i < nodes.size(); ++i)
            view.visibility->nodeOrders.push_back(static_cast<int32_t>(i));
        view.visibility->orderCount = static_cast<int32_t>(nodes.size());
    }

    void draw() {
        // Drops the records of an earlier draw but not the device state. The two passes together
        // make one frame: the first test sees visibilityFrame move by one for the pair.
        recorder->draws.clear();
        scene->drawLevelGeometry(view, false);
        scene->drawLevelGeometry(view, true);
    }

    // A light at full brightness. Radius 3 gives the reach of 100 units that the light tests count
    // on; `specialLit` limits the light to surfaces flagged for it.
    UObject* dynamicLight(Vector at, uint8_t radius, bool specialLit = false) {
        // The running number gives each light object a name of its own.
        UObject* l = test::makeScriptObject("Engine.Light", "Light" + std::to_string(++lights_));
        setScriptValue<uint8_t>(l, offsets::Actor::LightType, 1);
        setScriptValue<uint8_t>(l, offsets::Actor::LightBrightness, 255);
        setScriptValue<uint8_t>(l, offsets::Actor::LightRadius, radius);
        setScriptValue<uint32_t>(l, offsets::Actor::bSpecialLit, specialLit ? 1 : 0);
        setScriptValue(l, offsets::Actor::Location, at);
        return l;
    }

    void useLights(const std::vector<UObject*>& lights) {
        // Selection works on what was collected, so the order matters. An empty list is valid and
        // leaves the scene without dynamic lights.
        scene->collectLights(lights);
        scene->selectDynamicLights({0, 0, 0});
    }

    DrawRecorder* recorder = nullptr;
    SceneRenderer::View view;

private:
    // Not reset by SetUp, so names stay distinct across the cases of a looping test as well.
    int lights_ = 0;
};

TEST_F(SurfaceDrawing, AdjacentRangesMergeAndBatchesFollowTheWalk) {
    // Nodes 0 to 2 belong to batch 0, with node 1's range starting where node 0's ends; node 3
    // belongs to the masked batch 1.
    level({batch(0), batch(0x2)}, {{{0, 0, 3}}, {{0, 3, 3}}, {{0, 9, 3}}, {{1, 20, 3}}});
    visible({3, 2, 0, 1});
    draw();
    ASSERT_EQ(recorder->draws.size(), 2u);
    EXPECT_EQ(recorder->draws[0].ranges, (Ranges{{20, 3}})) << "batch 1 was reached first";
    EXPECT_EQ(recorder->draws[0].blend, BlendMode::Masked);
    EXPECT_EQ(recorder->draws[0].flags, ShaderFlags::Textured | ShaderFlags::AlphaTest);
    // The walk reaches vertex 9 before 0 and 3, yet the ranges come out in vertex order. {0, 3}
    // and {3, 3} touch and join into {0, 6}; {9, 3} starts after a gap and stays apart.
    EXPECT_EQ(recorder->draws[1].ranges, (Ranges{{0, 6}, {9, 3}}));
    EXPECT_EQ(recorder->draws[1].buffer, surfaceBuffer);
    EXPECT_EQ(probe().activeBatches, (std::vector<int32_t>{1, 0}));
    // A node's key is its negated order, so ascending keys run from far to near: node 1, last in
    // the walk, has -3 and node 3, the first, has 0. The outside key ~4 is -5, below the key of
    // each visible node, and so sorts as the farthest.
    EXPECT_EQ(probe().outsideSortKey, ~4);
    EXPECT_EQ(probe().nodeSortKeys, (std::vector<int32_t>{-2, -3, -1, 0}));

    // The next frame without a visibility draws nothing and the stamp still moves.
    const uint32_t frame = probe().visibilityFrame;
    view.visibility.reset();
    draw();
    EXPECT_TRUE(recorder->draws.empty());
    EXPECT_EQ(probe().visibilityFrame, frame + 1);
}

TEST_F(SurfaceDrawing, TranslucentPolygonsFarToNear) {
    // Batch 0 holds the nearest and the farthest node, batch 1 the middle one; node 3 is in both.
    level({batch(0x4), batch(0x40)}, {{{0, 0, 3}}, {{1, 3, 3}}, {{0, 6, 3}}, {{1, 12, 3}, {0, 9, 3}}});
    // The orders are 0 for node 0, 1 for node 1, 2 for node 3 and 3 for node 2, so far to near is
    // 2, 3, 1, 0.
    visible({0, 1, 3, 2});
    draw();
    // Five ranges make five draws. {6, 3} and {9, 3} touch and share a batch but are not joined,
    // because translucent polygons are ordered by node.
    ASSERT_EQ(recorder->draws.size(), 5u);
    // Node 3's two ranges share a key and keep the batch order.
    const Ranges order{{6, 3}, {9, 3}, {12, 3}, {3, 3}, {0, 3}};
    const uint8_t T = BlendMode::Translucent, M = BlendMode::Modulated;
    // The blend changes with the batch of each range: twice batch 0, twice batch 1, then batch 0
    // again for the nearest node. Drawing batch by batch would break the depth order.
    const uint8_t blends[] = {T, T, M, M, T};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(recorder->draws[i].ranges, (Ranges{order[i]})) << i;
        EXPECT_EQ(recorder->draws[i].blend, blends[i]) << i;
    }
}

// A translucent surface can't take its lightmap in the same draw here: the texture is blended
// first, then a second draw of Modulated blend brings in the lighting.
TEST_F(SurfaceDrawing, LightmappedTranslucentBatchesDrawTwice) {
    struct Case {
        RenderMode mode;
        bool lit;
        // Bit 2 is the lightmap and bit 16 the dynamic lights, so a light that reaches the batch
        // turns 2 into 18. The Unlit case leaves before this value is read.
        uint32_t secondFlags;
    };
    for (const Case& c : {Case{RenderMode::Textured, false, 2},
                          {RenderMode::Textured, true, 18},
                          {RenderMode::Unlit, false, 0}}) {
        SetUp();
        level({batch(0x4, 0)}, {{{0, 0, 3}}});
        visible({0});
        // The light sits on a corner of the batch's unit box, well within its reach.
        useLights(c.lit ? std::vector<UObject*>{dynamicLight({0, 0, 0}, 3)} : std::vector<UObject*>{});
        scene->setRenderMode(c.mode);
        draw();
        // Without lighting there is nothing for a second draw to add, so one draw is left.
        if (c.mode == RenderMode::Unlit) {
            ASSERT_EQ(recorder->draws.size(), 1u);
            EXPECT_EQ(recorder->draws[0].flags, 0x81u);
            continue;
        }
        ASSERT_EQ(recorder->draws.size(), 2u);
        EXPECT_EQ(recorder->draws[0].blend, BlendMode::Translucent);
        EXPECT_EQ(recorder->draws[0].flags, ShaderFlags::Textured);
        EXPECT_EQ(recorder->draws[1].blend, BlendMode::Modulated);
        EXPECT_EQ(recorder->draws[1].flags, c.secondFlags);
        EXPECT_EQ(recorder->draws[1].tint, 0.5f);
    }
}

TEST_F(SurfaceDrawing, FakeBackdropsWithAndWithoutSky) {
    for (RenderMode mode : {RenderMode::Textured, RenderMode::ZonePortal, RenderMode::BspCuts,
                            RenderMode::LightingOnly, RenderMode::Unlit})
        for (bool sky : {true, false}) {
            SetUp();
            // Both batches are fake backdrops, the second translucent as well, to show that with a
            // sky the translucent flag does not bring a colour or blended draw back.
            level({batch(0x80), batch(0x80 | 0x4)}, {{{0, 0, 3}}, {{1, 3, 3}}});
            // Two nodes of three vertices. The colour-coded modes build their own buffer from
            // these, and without vertices they would get none.
            probe().levelGeometry.surfaceVertices.resize(6);
            probe().levelGeometry.hasSkySurfaces = sky;
            visible({0, 1});
            scene->setRenderMode(mode);
            draw();
            const int m = static_cast<int>(mode);
            // With a sky one draw without colour is left in each of the five modes, so backdrops
            // affect depth and the sky's pixels remain. Without one, both batches are drawn like
            // other surfaces.
            if (sky) {
                ASSERT_EQ(recorder->draws.size(), 1u) << m;
                EXPECT_FALSE(recorder->draws[0].colour) << m;
                EXPECT_EQ(recorder->draws[0].flags, 0u);
                EXPECT_EQ(recorder->draws[0].blend, BlendMode::Opaque);
            } else {
                ASSERT_EQ(recorder->draws.size(), 2u) << m;
                EXPECT_TRUE(recorder->draws[0].colour);
                // These two modes show flat colours per zone or node, so a translucent batch is
                // drawn opaque in them.
                const bool colourCoded = mode == RenderMode::ZonePortal || mode == RenderMode::BspCuts;
                EXPECT_EQ(recorder->draws[1].blend, colourCoded ? BlendMode::Opaque : BlendMode::Translucent)
                    << m;
            }
        }
}

TEST_F(SurfaceDrawing, MirrorsGoToDepthInShallowViews) {
    // The two depths lie on either side of the limit: at 2 the mirror batch is drawn with colour
    // off, at 3 it is drawn as an ordinary surface.
    for (int32_t depth : {2, 3}) {
        SetUp();
        level({batch(0x8000000 | 0x100), batch(0)}, {{{0, 0, 3}}, {{1, 3, 3}}});
        probe().levelGeometry.mirrors.resize(1);
        visible({0, 1});
        view.depth = depth;
        draw();
        ASSERT_EQ(recorder->draws.size(), 2u);
        EXPECT_EQ(recorder->draws[0].ranges, (Ranges{{0, 3}}));
        EXPECT_EQ(recorder->draws[0].colour, depth > 2) << depth;
        EXPECT_EQ(recorder->draws[0].culling, false) << "two-sided";
        EXPECT_TRUE(recorder->draws[1].colour);
    }
}

TEST_F(SurfaceDrawing, TexturesLightmapsAndLightingOnly) {
    UTexture* wallTexture = texture(64, 64);
    // Texture id, then width and height.
    recorder->entries[wallTexture] = {77, 64, 64};
    LevelBatch b = batch(0, 0);
    b.texture = wallTexture;
    level({b}, {{{0, 0, 3}}});
    visible({0});
    draw();
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].texture, 77u);
    // Textured (1) plus lightmap (2).
    EXPECT_EQ(recorder->draws[0].flags, 3u);
    EXPECT_EQ(recorder->draws[0].occlusion, OcclusionClass::Partial);
    scene->setRenderMode(RenderMode::LightingOnly);
    draw();
    EXPECT_EQ(recorder->draws[0].texture, whiteTexture);
    EXPECT_EQ(recorder->draws[0].flags, 3u) << "keeps its lightmap";
    scene->setRenderMode(RenderMode::ZonePortal);
    // The colour-coded buffer is built from these vertices at the draw. The mode's colours are in
    // the vertices, hence the white texture, the missing lightmap bit and a buffer other than the
    // level's.
    probe().levelGeometry.surfaceVertices.resize(3);
    draw();
    EXPECT_EQ(recorder->draws[0].texture, whiteTexture);
    EXPECT_EQ(recorder->draws[0].flags, 1u);
    EXPECT_NE(recorder->draws[0].buffer, surfaceBuffer);
}

TEST_F(SurfaceDrawing, DynamicLightMasks) {
    // Batches at x = 0, 100 and 200; lights of reach 100 at x = −50 (special lit) and 150.
    LevelBatch special = batch(0x100000, -1, 0);
    // The plain light at 150 is 49 from batch 1 (which ends at 101) and 50 from batch 2, but 149
    // from those at 0. The special light is 50 from batches 0, 3 and 4, yet reaches just batch 3,
    // which is flagged special lit.
    level({batch(0x2, -1, 0), batch(0, 0, 100), batch(0, -1, 200), special, batch(0x400000, -1, 0)},
          {{{0, 0, 3}}, {{1, 3, 3}}, {{2, 6, 3}}, {{3, 9, 3}}, {{4, 12, 3}}});
    useLights({dynamicLight({-50, 0.5f, 0.5f}, 3, true), dynamicLight({150, 0.5f, 0.5f}, 3)});
    ASSERT_EQ(probe().deviceLights.size(), 2u);
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    // The last argument chooses between special lights (1) and plain ones (0). The special light
    // was handed over first and holds bit 0 of the mask.
    EXPECT_EQ(scene->dynamicLightMask(lo, hi, 1), 1u);
    EXPECT_EQ(scene->dynamicLightMask(lo, hi, 0), 0u) << "the plain light is 149 away";
    visible({0, 1, 2, 3, 4});
    draw();
    ASSERT_EQ(recorder->draws.size(), 5u);
    EXPECT_EQ(recorder->draws[0].flags, 1u | 4u) << "no light reaches: masked, textured";
    EXPECT_EQ(recorder->draws[1].flags, 1u | 2u | 16u);
    EXPECT_EQ(recorder->draws[2].flags, 1u | 16u);
    EXPECT_EQ(recorder->draws[3].flags, 1u | 16u) << "special lit: only the special light";
    EXPECT_EQ(recorder->draws[4].flags, 1u);
    EXPECT_EQ(recorder->draws[4].occlusion, OcclusionClass::None);
    // Batches 1 and 2 share the plain light: one upload; batch 3 has the special one.
    ASSERT_EQ(recorder->lightUploads.size(), 2u);
    EXPECT_EQ(recorder->lightUploads[0].size(), 1u);
    EXPECT_EQ(recorder->lightUploads[0][0].position[0], 150.0f);
    EXPECT_EQ(recorder->lightUploads[1][0].position[0], -50.0f);
}

TEST_F(SurfaceDrawing, ZonePanning) {
    // Zone 3 gets a pan speed of 1 along U and 2 along V; the batch must carry both pan flags and
    // this zone number to use them.
    UObject* zone = zoneInfo(0, 3);
    setScriptValue(zone, offsets::ZoneInfo::TexUPanSpeed, 1.0f);
    setScriptValue(zone, offsets::ZoneInfo::TexVPanSpeed, 2.0f);
    LevelBatch b = batch(0x200 | 0x400);
    b.zone = 3;
    LevelBatch outside = batch(0x200);
    outside.zone = 40; // an empty zone entry and no LevelInfo: no panning
    level({b, outside}, {{{0, 0, 3}}, {{1, 3, 3}}});
    visible({0, 1});
    struct Case {
        double t;
        float u, v;
    };
    // A speed of 1 moves 35 texels a second, wrapped at 1024. After 30 seconds U is 35 × 30 =
    // 1050, which leaves 26, and V is 70 × 30 = 2100, which leaves 52.
    for (const Case& c : {Case{1.0, 35, 70}, {30.0, 26, 52}}) {
        scene->setFixedTime(c.t);
        draw();
        ASSERT_EQ(recorder->draws.size(), 2u);
        // Pans reach the device as fractions of the texture, so the 64-unit size turns them back
        // into texels.
        EXPECT_FLOAT_EQ(recorder->draws[0].pan[0] * 64.0f, c.u) << c.t;
        EXPECT_FLOAT_EQ(recorder->draws[0].pan[1] * 64.0f, c.v) << c.t;
        EXPECT_EQ(recorder->draws[1].pan[0], 0.0f);
    }
}

TEST_F(SurfaceDrawing, APlayerSpriteReplacesEveryTexture) {
    UTexture* sprite = texture(32, 32);
    recorder->entries[sprite] = {55, 32, 32};
    UObject* pawn = test::makeScriptObject("Engine.PlayerPawn", "Player");
    setScriptValue<UObject*>(pawn, offsets::Actor::Sprite, sprite);
    // The renderer isn't handed this object, yet draws with its player's sprite, so it stays in
    // scope until the last draw.
    World world;
    world.setPlayer(pawn);
    level({batch(0)}, {{{0, 0, 3}}});
    visible({0});
    draw();
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].texture, 55u);
    // The batch's texture coordinates were made for 64 units and the sprite covers 32, so it
    // repeats 64 / 32 = 2 times as often. A DrawScale of 2 makes it cover 64 and brings the factor
    // down to 1.
    EXPECT_EQ(recorder->draws[0].scale[0], 2.0f);
    EXPECT_EQ(recorder->draws[0].scale[1], 2.0f);
    setScriptValue(sprite, offsets::Texture::DrawScale, 2.0f);
    draw();
    EXPECT_EQ(recorder->draws[0].scale[0], 1.0f) << "drawn at its own DrawScale";
    // Width and height 0 would end up as a divisor, so the scale must stay at 1.
    recorder->entries[sprite] = {55, 0, 0};
    draw();
    EXPECT_EQ(recorder->draws[0].scale[0], 1.0f) << "a failed upload has no size to scale by";
    EXPECT_EQ(recorder->draws[0].pan[0], 0.0f);
}

TEST_F(SurfaceDrawing, MirrorDepthMaskAndPortalOverlay) {
    // No batches or nodes are needed: both calls below draw from tables of their own.
    level({}, {});
    probe().levelGeometry.mirrorBuffer = 44;
    MirrorSurface mirror;
    mirror.firstVertex = 6;
    mirror.vertexCount = 9;
    scene->maskMirrorDepth(view, mirror);
    ASSERT_EQ(recorder->draws.size(), 1u);
    const auto& m = recorder->draws[0];
    EXPECT_EQ(m.buffer, 44u);
    EXPECT_EQ(m.ranges, (Ranges{{6, 9}}));
    EXPECT_FALSE(m.colour);
    // Under a test where the nearer depth wins, the farthest depth would lose against what is
    // already stored, so the write needs a test that passes regardless.
    EXPECT_EQ(m.depthFunc, 2) << "always";
    EXPECT_EQ(m.depthRange[0], 1.0f) << "the mirror's pixels get the farthest depth";
    // These calls bypass the fixture's draw(), which would have cleared the records.
    recorder->draws.clear();
    probe().levelGeometry.portalTriangles.resize(6);
    scene->drawPortalOverlay(view);
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].streamed, 6u);
    EXPECT_EQ(recorder->draws[0].blend, BlendMode::AlphaBlend);
    EXPECT_EQ(recorder->draws[0].tintAlpha, 0.45f);
    EXPECT_FALSE(recorder->draws[0].culling);
}

TEST_F(SurfaceDrawing, ColourCodedBuffers) {
    UTexture* coloured = texture(64, 64);
    setScriptValue(coloured, offsets::Bitmap::MipZero, std::array<uint8_t, 4>{10, 20, 30, 255});
    LevelBatch zoned = batch(0);
    zoned.zone = 3;
    // First vertex, vertex count and node. The level has no nodes, since the buffer is coloured
    // from the batches' ranges alone.
    zoned.ranges = {{0, 3, 5}};
    LevelBatch plain = batch(0);
    plain.texture = coloured;
    plain.ranges = {{3, 3, 2}};
    level({zoned, plain}, {});
    scene->setRenderMode(RenderMode::ZonePortal);
    // The empty answer isn't kept: once there are vertices, the same call makes the buffer.
    EXPECT_EQ(scene->colourCodedBuffer(), 0u) << "no vertices yet";
    EXPECT_TRUE(recorder->staticBuffers.empty());
    probe().levelGeometry.surfaceVertices.resize(6);
    // A value unlike the default, in the second range, to show that recolouring leaves alpha
    // alone.
    probe().levelGeometry.surfaceVertices[4].color[3] = 0.25f;
    const StaticBufferHandle zones = scene->colourCodedBuffer();
    ASSERT_NE(zones, 0u);
    EXPECT_EQ(scene->colourCodedBuffer(), zones) << "made once";
    const std::vector<WorldVertex>& z = recorder->staticBuffers.at(zones);
    // Zone 3, node 5: (3 × 67, 3 × 1371, 3 × 1991) & 255 = (201, 17, 85), shaded by 5/16 + 1/2.
    EXPECT_FLOAT_EQ(z[2].color[0], 201.0f / 256.0f * 0.8125f);
    EXPECT_FLOAT_EQ(z[2].color[1], 17.0f / 256.0f * 0.8125f);
    EXPECT_FLOAT_EQ(z[2].color[2], 85.0f / 256.0f * 0.8125f);
    // Zone 0 keeps the texture's MipZero colour, node 2 shades it by 5/8; alpha is left alone.
    EXPECT_FLOAT_EQ(z[4].color[0], 10.0f / 255.0f * 0.625f);
    EXPECT_FLOAT_EQ(z[4].color[2], 30.0f / 255.0f * 0.625f);
    EXPECT_EQ(z[4].color[3], 0.25f);

    scene->setRenderMode(RenderMode::BspCuts);
    // Each mode has its own buffer, so switching must not hand back the zone colours.
    const StaticBufferHandle cuts = scene->colourCodedBuffer();
    ASSERT_NE(cuts, zones);
    // Node 5: hue 5 × 67 & 255 = 79, full saturation: (6/85, 79/85, 0) at the curve's peak.
    const float peak = 0.7f * (1.4f / (std::sqrt(1.4f) + 0.01f));
    const std::vector<WorldVertex>& c = recorder->staticBuffers.at(cuts);
    EXPECT_NEAR(c[0].color[0], 6.0f / 85.0f * peak, 1e-6f);
    EXPECT_NEAR(c[0].color[1], 79.0f / 85.0f * peak, 1e-6f);
    EXPECT_EQ(c[0].color[2], 0.0f);
}

TEST_F(SurfaceDrawing, DetailTexturesNearTheCamera) {
    UTexture* detail = texture(16, 16);
    recorder->entries[detail] = {66, 16, 16};
    LevelBatch b = batch(0, -1, 100);
    b.detailTexture = detail;
    // Node 0's copy is 100 ahead, node 1's 1000 ahead, node 2's is near but node 2 is not visible.
    b.detailRanges = {{0, 3, 0, 0}, {3, 3, 0, 1}, {6, 3, 0, 2}};
    level({b}, {{{0, 0, 3}}, {{0, 3, 3}}, {{0, 6, 3}}});
    LevelGeometry& g = probe().levelGeometry;
    g.detailBuffer = 43;
    // The three vertices of a copy share one point, so with the camera at the origin the distances
    // are exactly 100, 1000 and 50.
    for (float x : {100.0f, 100.0f, 100.0f, 1000.0f, 1000.0f, 1000.0f, 50.0f, 50.0f, 50.0f})
        g.detailPositions.push_back({x, 0, 0});
    visible({0, 1});
    draw();
    // The surface itself comes first, because the detail texture is modulated onto what is already
    // drawn.
    ASSERT_EQ(recorder->draws.size(), 2u);
    EXPECT_EQ(recorder->draws[1].buffer, 43u);
    // Node 1 falls out by distance and node 2 by visibility, though its copy is the nearest.
    EXPECT_EQ(recorder->draws[1].ranges, (Ranges{{0, 3}}));
    EXPECT_EQ(recorder->draws[1].blend, BlendMode::Modulated);
    EXPECT_EQ(recorder->draws[1].flags, ShaderFlags::Detail);
    EXPECT_EQ(recorder->draws[1].texture, 66u);

    // A batch whose nearest corner lies beyond the detail distance, or another mode, draws no detail.
    probe().levelGeometry.batches[0].boundsMin[0] = 400;
    draw();
    EXPECT_EQ(recorder->draws.size(), 1u);
    // Back within range, so that the render mode alone accounts for the missing detail draw.
    probe().levelGeometry.batches[0].boundsMin[0] = 100;
    scene->setRenderMode(RenderMode::LightingOnly);
    draw();
    EXPECT_EQ(recorder->draws.size(), 1u);
}

} // namespace
} // namespace hv
