/*
 * Checks the vertex data and batches that the level build makes from surfaces, nodes and zones,
 * and the small functions that supply its colours and texture sizes. The scene tests add zones,
 * textures, surfaces and nodes to the fixture's model, call build() and read the result through
 * geometry(). Light colours, texture coordinates and batch keys are fixed during the build, so
 * whatever influences them must be set before it. The two plain tests call the colour and size
 * functions directly.
 */
#include "render/surfaces/LevelBuild.h"
#include "render/surfaces/SurfaceTextures.h"
#include "render/scene/SceneFixture.h"

namespace hv {
namespace {

using test::setScriptValue;

class SurfaceVertices : public test::SceneTest {
protected:
    static std::vector<Vector> positions(const std::vector<WorldVertex>& vertices, int32_t first,
                                         int32_t count) {
        // Takes `count` vertices from `first` on; the range must lie inside the array, as it isn't
        // checked.
        std::vector<Vector> out;
        for (int32_t i = first; i < first + count; ++i)
            out.push_back(position(vertices[static_cast<size_t>(i)]));
        return out;
    }
};

TEST(SurfaceColour, AmbientWithoutALightmapIsQuantised) {
    struct Case {
        float ambient, colour;
    };
    // Ambient is cut down to 64 steps, and each step is worth 4 / 255. So 0.99 × 64 = 63.36
    // becomes 63, and 0.0156 × 64 = 0.998 becomes 0, while 1.0 would give 256 / 255 and is held at
    // 1.
    for (const Case& c : {Case{0.5f, 32 * 4 / 255.0f},
                          {1.0f, 1.0f},
                          {0.0f, 0.0f},
                          {0.99f, 63 * 4 / 255.0f},
                          {1.0f / 64, 4 / 255.0f},
                          {0.0156f, 0.0f}})
        EXPECT_NEAR(unlightmappedColour(c.ambient), c.colour, 1e-7f) << c.ambient;
    // Slightly above the ambient put in: 32 × 4 / 255 is 128 / 255.
    EXPECT_NEAR(unlightmappedColour(0.5f), 0.50196f, 1e-5f);
}

TEST_F(SurfaceVertices, TwoSidedSurfacesSplitOnlyBetweenDifferentlyLitZones) {
    struct Case {
        const char* what;
        uint32_t flags;
        bool textureUnlit;
        // Brightness of zone 1, behind the surface. Zone 2 in front has 100 in each case, so 100
        // here means equal ambients.
        uint8_t backBrightness;
        // Expected batch keys (flags, zone), in order; the first is the back copy when there are two.
        std::vector<std::pair<uint32_t, uint8_t>> keys;
    };
    // A split needs two visible sides, lighting that applies to the surface, and zones that
    // differ. The two copies then lose the two-sided flag 0x100, since each one shows a single
    // side, but a portal keeps its own flag.
    const std::vector<Case> cases = {
        {"two-sided, different ambients", 0x100, false, 200, {{0, 1}, {0, 2}}},
        {"portal, different ambients", 0x4000000, false, 200, {{0x4000000, 1}, {0x4000000, 2}}},
        {"two-sided, equal ambients", 0x100, false, 100, {{0x100, 2}}},
        {"unlit surface", 0x400100, false, 200, {{0x400100, 2}}},
        {"modulated surface", 0x140, false, 200, {{0x140, 2}}},
        {"unlit texture", 0x100, true, 200, {{0x400100, 2}}},
        {"one-sided", 0, false, 200, {{0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Both zones must exist before the build, which reads their ambient colour for the
        // vertices.
        zoneInfo(c.backBrightness, 1);
        zoneInfo(100, 2);
        UTexture* tex = nullptr;
        if (c.textureUnlit) {
            // The texture's bUnlit ends up in the batch key as 0x400000, just as if the surface
            // had the flag itself.
            tex = texture(64, 64);
            setScriptValue<uint32_t>(tex, offsets::Texture::bUnlit, 1);
        }
        const int32_t surf = addSurface(tex, c.flags);
        const std::vector<Vector> quad = square(0, 0, 64);
        addNode(surf, quad, 1, 2);
        build();
        const LevelGeometry& g = geometry();
        ASSERT_EQ(g.batches.size(), c.keys.size());
        for (size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(g.batches[i].polyFlags, c.keys[i].first) << i;
            EXPECT_EQ(g.batches[i].zone, c.keys[i].second) << i;
            EXPECT_EQ(g.batches[i].lightmapPage, -1);
            // A quad makes two triangles, and each copy of a split surface has its own six
            // vertices.
            EXPECT_EQ(g.batches[i].vertexCount, 6);
        }
        // The front copy comes last when there are two and is the sole batch otherwise, so back()
        // finds it in both cases.
        const LevelBatch& front = g.batches.back();
        // The polygon is cut into a fan around its first corner: 0 1 2, then 0 2 3.
        EXPECT_EQ(positions(g.surfaceVertices, front.firstVertex, 6),
                  (std::vector<Vector>{quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]}));
        // Unlit (0x400000) and modulated (0x40) surfaces take no ambient, so their colour stays at
        // full 1.0.
        const bool unlit = (c.flags & 0x400040) != 0 || c.textureUnlit;
        const float expected =
            unlit ? 1.0f : unlightmappedColour(zoneAmbientColour(model->zones[2].zoneActor).r);
        EXPECT_EQ(g.surfaceVertices[static_cast<size_t>(front.firstVertex)].color[0], expected);
        if (c.keys.size() == 2) {
            // The back copy: reversed winding, the normal kept, lit by its own zone.
            const LevelBatch& back = g.batches.front();
            // The same fan over the corners in reverse: 3 2 1, then 3 1 0.
            EXPECT_EQ(positions(g.surfaceVertices, back.firstVertex, 6),
                      (std::vector<Vector>{quad[3], quad[2], quad[1], quad[3], quad[1], quad[0]}));
            const WorldVertex& v = g.surfaceVertices[static_cast<size_t>(back.firstVertex)];
            EXPECT_EQ(v.normal[2], 1.0f);
            EXPECT_EQ(v.color[0], unlightmappedColour(zoneAmbientColour(model->zones[1].zoneActor).r));
            // Makes sure that the two ambients really give different colours; otherwise the check
            // before it would also pass with the wrong zone.
            EXPECT_NE(v.color[0], expected);
        }
    }
}

TEST(SurfaceTextureExtent, SizesAndScales) {
    // This test has no fixture, so the script classes must be made ready before objects of them
    // are created.
    test::prepareEngineAndFireClasses();
    // An empty list gives a texture without mips. Sizes are set only on the mips, so the clamps
    // stay as the class leaves them unless a case sets them.
    auto make = [](const char* cls, std::vector<std::pair<uint32_t, uint32_t>> mips, float drawScale) {
        auto* t = dynamic_cast<UTexture*>(test::makeScriptObject(cls, "T" + std::to_string(mips.size())));
        for (const auto& [w, h] : mips) {
            MipMap mip;
            mip.uSize = w;
            mip.vSize = h;
            t->mips.push_back(mip);
        }
        setScriptValue(t, offsets::Texture::DrawScale, drawScale);
        return t;
    };
    struct Case {
        const char* what;
        UTexture* texture;
        TextureExtent extent;
    };
    // Without mips a procedural texture takes its size from the clamps, and a clamp of 0 counts as
    // 1, not as the 64 an ordinary texture falls back to.
    UTexture* fire = make("Fire.FireTexture", {}, 0.0f);
    setScriptValue<int32_t>(fire, offsets::Bitmap::UClamp, 0);
    setScriptValue<int32_t>(fire, offsets::Bitmap::VClamp, 32);
    // The first mip goes before the clamps: the width is 16 although UClamp says 64.
    UTexture* fireWithMip = make("Fire.FireTexture", {{16, 8}}, 0.0f);
    setScriptValue<int32_t>(fireWithMip, offsets::Bitmap::UClamp, 64);
    // A missing or zero dimension of an ordinary texture becomes 64, one axis at a time: 16 × 0
    // gives 16 × 64. A DrawScale of zero or less counts as 1.
    const std::vector<Case> cases = {
        {"none", nullptr, {64, 64, 1}},
        {"plain, DrawScale 2", make("Engine.Texture", {{128, 32}}, 2.0f), {128, 32, 2}},
        {"no mips, negative scale", make("Engine.Texture", {}, -3.0f), {64, 64, 1}},
        {"zero height", make("Engine.Texture", {{16, 0}}, 0.5f), {16, 64, 0.5f}},
        {"procedural clamps", fire, {1, 32, 1}},
        {"procedural first mip", fireWithMip, {16, 8, 1}},
    };
    for (const Case& c : cases) {
        const TextureExtent e = surfaceTextureExtent(c.texture);
        EXPECT_EQ(e.width, c.extent.width) << c.what;
        EXPECT_EQ(e.height, c.extent.height) << c.what;
        EXPECT_EQ(e.scale, c.extent.scale) << c.what;
    }
    // The detail size has another fallback: a width of 0 becomes 1 instead of 64. The DrawScale of
    // 0 counts as 1 again, so the height stays 8.
    const TextureExtent detail = detailTextureExtent(make("Engine.Texture", {{0, 8}}, 0.0f));
    EXPECT_EQ(detail.width, 1.0f);
    EXPECT_EQ(detail.height, 8.0f);
}

TEST_F(SurfaceVertices, TextureCoordinatesUseTheScaledSizeAndPans) {
    UObject* info = levelInfo();
    // 128 × 64 at a DrawScale of 2 covers 256 × 128 world units, the size the coordinates are
    // divided by.
    UTexture* scaled = texture(128, 64, 2.0f);
    UTexture* fallback = texture(32, 32);
    // The masked flag of the fallback has to reach the surface as well, adding 2 to its flags.
    setScriptValue<uint32_t>(fallback, offsets::Texture::bMasked, 1);
    setScriptValue<UObject*>(info, offsets::LevelInfo::DefaultTexture, fallback);

    const int32_t a = addSurface(scaled, 0x400000);
    model->surfs[static_cast<size_t>(a)].panU = 64;
    addNode(a, {{0, 0, 0}, {256, 0, 0}, {256, 128, 0}});
    // No texture of its own, so it depends on what the build finds in the LevelInfo.
    const int32_t b = addSurface(nullptr, 0x400000);
    addNode(b, {{0, 0, 0}, {32, 0, 0}, {32, 16, 0}});
    build({info});

    const LevelGeometry& g = geometry();
    ASSERT_EQ(g.batches.size(), 2u);
    // The batches are told apart by texture, so the test doesn't depend on their order.
    for (const LevelBatch& batch : g.batches) {
        const WorldVertex* v = &g.surfaceVertices[static_cast<size_t>(batch.firstVertex)];
        if (batch.texture == scaled) {
            EXPECT_EQ(batch.textureSize[0], 256.0f);
            EXPECT_EQ(batch.textureSize[1], 128.0f);
            // (dot + pan) / (128 × 2): 64 / 256 at the base, (256 + 64) / 256 one width along.
            EXPECT_EQ(v[0].uv[0], 0.25f);
            EXPECT_EQ(v[1].uv[0], 1.25f);
            EXPECT_EQ(v[2].uv[1], 1.0f);
            EXPECT_EQ(batch.polyFlags, 0x400000u);
        } else {
            EXPECT_EQ(batch.texture, fallback) << "the LevelInfo's DefaultTexture";
            EXPECT_EQ(batch.polyFlags, 0x400002u);
            // The fallback covers 32 × 32 units, so 32 along U is one whole repeat and 16 along V
            // half of one.
            EXPECT_EQ(v[1].uv[0], 1.0f);
            EXPECT_EQ(v[2].uv[1], 0.5f);
        }
    }
    // Indexed by surface, with the flags as resolved by the build and not as set on the model.
    EXPECT_EQ(g.surfaceFlags, (std::vector<uint32_t>{0x400000, 0x400002}));

    // Without a LevelInfo the surface has no texture: 64 units a repeat.
    build();
    // A second build replaces the geometry of the first: there are still two batches, not four.
    ASSERT_EQ(geometry().batches.size(), 2u);
    const LevelBatch& none = geometry().batches[0];
    EXPECT_EQ(none.texture, nullptr);
    EXPECT_EQ(none.textureSize[0], 64.0f);
    // The second vertex lies 32 along U: 32 / 64 = 0.5.
    EXPECT_EQ(geometry().surfaceVertices[static_cast<size_t>(none.firstVertex) + 1].uv[0], 0.5f);
}

TEST_F(SurfaceVertices, DetailCopiesFollowEachOtherAcrossBatches) {
    UTexture* detail = texture(32, 16, 0.5f); // 16 × 8 world units
    UTexture* t1 = texture(64, 64);
    UTexture* t2 = texture(64, 64);
    // Two surface textures share one detail texture, so their copies come from two batches but go
    // into one buffer.
    for (UTexture* t : {t1, t2})
        setScriptValue<UObject*>(t, offsets::Texture::DetailTexture, detail);
    const int32_t s1 = addSurface(t1, 0x400000);
    // A pan that must show in the surface buffer but not in the detail copy.
    model->surfs[static_cast<size_t>(s1)].panU = 5;
    addNode(s1, square(0, 0, 16));
    const int32_t s2 = addSurface(t2, 0x400000);
    const int32_t pentagonNode = addNode(s2, {{0, 0, 0}, {8, 0, 0}, {12, 6, 0}, {4, 10, 0}, {-4, 6, 0}});
    // Has the texture with the detail too, so its missing copy can come only from the portal flag
    // 0x4000000.
    const int32_t portal = addSurface(t1, 0x4400000);
    addNode(portal, square(0, 0, 16));
    const int32_t plain = addSurface(texture(8, 8), 0x400000);
    addNode(plain, square(0, 0, 16));
    build();

    const LevelGeometry& g = geometry();
    ASSERT_EQ(g.batches.size(), 4u);
    // Running total of the copies so far, which is where the next batch's detail range has to
    // begin.
    int32_t detailVertices = 0;
    for (const LevelBatch& batch : g.batches) {
        if (batch.texture != t1 && batch.texture != t2) {
            EXPECT_EQ(batch.detailTexture, nullptr);
            EXPECT_TRUE(batch.detailRanges.empty());
            continue;
        }
        if (batch.polyFlags & 0x4000000) {
            EXPECT_TRUE(batch.detailRanges.empty()) << "portals get no detail copy";
            continue;
        }
        EXPECT_EQ(batch.detailTexture, detail);
        ASSERT_EQ(batch.detailRanges.size(), 1u);
        const DetailRange& r = batch.detailRanges[0];
        EXPECT_EQ(r.firstVertex, detailVertices) << "detail ranges run on across batches";
        // A polygon of n corners makes n - 2 triangles: three for the pentagon, so 9 vertices, and
        // two for the square, so 6.
        EXPECT_EQ(r.vertexCount, batch.texture == t2 ? 9 : 6) << "a pentagon adds 9 vertices";
        EXPECT_EQ(r.node, batch.texture == t2 ? pentagonNode : 0);
        detailVertices += r.vertexCount;
    }
    EXPECT_EQ(detailVertices, 15);
    ASSERT_NE(g.detailBuffer, 0u);
    const std::vector<WorldVertex>& copies = device->staticBuffers.at(g.detailBuffer);
    ASSERT_EQ(copies.size(), 15u);
    // The positions are kept a second time beside the buffer, with the same indices, so a detail
    // range fits both.
    ASSERT_EQ(g.detailPositions.size(), 15u);
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(g.detailPositions[i], position(copies[i]));
        // Without pans, over the detail texture's own size.
        EXPECT_EQ(copies[i].uv[0], copies[i].position[0] / 16.0f);
        EXPECT_EQ(copies[i].uv[1], copies[i].position[1] / 8.0f);
    }
    // The surface buffer keeps the pan.
    for (const LevelBatch& batch : g.batches) {
        // The portal uses the same texture without a pan and would give 0 here, so it is left out.
        // The first corner is at 0, which leaves just the pan of 5 over the 64 units.
        if (batch.texture == t1 && !(batch.polyFlags & 0x4000000)) {
            EXPECT_EQ(g.surfaceVertices[static_cast<size_t>(batch.firstVertex)].uv[0], 5.0f / 64.0f);
        }
    }
    EXPECT_EQ(g.surfaceBuffer, 1u);
    EXPECT_EQ(g.detailBuffer, 2u) << "made after the surface buffer";
}

} // namespace
} // namespace hv
