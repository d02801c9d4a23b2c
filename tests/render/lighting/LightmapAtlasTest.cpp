/*
 * Checks how lightmaps are packed into texture pages, filled, looked up and refreshed, with a
 * recording device in place of a real one so that created, updated and deleted textures can be
 * inspected. The allocate tests exercise packing alone. The others make a small BspModel, call
 * build, and then read placements through findEntry and pixels through the device. Animated
 * records, variants and overlays all depend on the placements made by build, so it has to run
 * first. An entry's x and y name the interior, which starts two texels inside its bordered
 * rectangle.
 */
#include "render/lighting/LightmapAtlas.h"
#include "render/lighting/LightFixture.h"
#include "render/lighting/LightmapModel.h"
#include "support/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <random>

namespace hv {
namespace {

using test::addFloorSurface;
using test::floorModel;
using test::setProperty;
using Bytes = std::vector<uint8_t>;

TEST(LightmapAtlasAllocate, ShelvesAndPages) {
    test::RecordingRenderDevice device;
    LightmapAtlas atlas(device, 1024);
    AtlasEntry e;
    // The border adds 4 to each dimension, so 1020 fills a 1024 page exactly and 1021 cannot fit.
    EXPECT_TRUE(atlas.allocate(1020, 1020, e));
    EXPECT_EQ(e.page, 0);
    EXPECT_EQ(e.x, 2);
    EXPECT_EQ(e.y, 2);
    EXPECT_FALSE(atlas.allocate(1021, 1, e));
    EXPECT_FALSE(atlas.allocate(1, 1021, e));
    // Adding the border to this width would overflow int32_t, so the size has to be rejected
    // before such a sum is trusted.
    EXPECT_FALSE(atlas.allocate(INT32_MAX, 1, e));

    LightmapAtlas shelves(device, 1024);
    int32_t placed[3][3];
    for (auto& p : placed) {
        // Bordered size is 504 × 14. Two fit side by side, the second with its interior at 504 + 2
        // = 506; a third would end at 1512, so it starts a shelf at y = 14 with its interior at
        // 16.
        ASSERT_TRUE(shelves.allocate(500, 10, e));
        p[0] = e.page, p[1] = e.x, p[2] = e.y;
    }
    EXPECT_EQ((std::vector<int32_t>{placed[0][0], placed[0][1], placed[0][2]}),
              (std::vector<int32_t>{0, 2, 2}));
    EXPECT_EQ((std::vector<int32_t>{placed[1][0], placed[1][1], placed[1][2]}),
              (std::vector<int32_t>{0, 506, 2}));
    EXPECT_EQ((std::vector<int32_t>{placed[2][0], placed[2][1], placed[2][2]}),
              (std::vector<int32_t>{0, 2, 16}));

    // A lightmap that does not fit below the last shelf opens a page; earlier pages are not revisited.
    LightmapAtlas small(device, 64);
    ASSERT_TRUE(small.allocate(20, 50, e)); // 24 × 54
    ASSERT_TRUE(small.allocate(20, 20, e)); // beside it at x 26
    EXPECT_EQ(e.x, 26);
    // The shelf is used up to x = 48 and 48 + 44 exceeds 64; below it, 54 + 24 exceeds 64 as well.
    ASSERT_TRUE(small.allocate(40, 20, e)); // no room on the shelf nor below it
    EXPECT_EQ(e.page, 1);
    ASSERT_TRUE(small.allocate(10, 5, e)); // would fit at x 50 of page 0
    EXPECT_EQ(e.page, 1);
    // Placed after the 44-wide rectangle on page 1, so the interior begins at 44 + 2.
    EXPECT_EQ(e.x, 46);
}

TEST(LightmapAtlasAllocate, RandomSizesNeverOverlap) {
    test::RecordingRenderDevice device;
    LightmapAtlas atlas(device, 256);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int32_t> size(1, 90);
    std::vector<AtlasEntry> placed;
    for (int i = 0; i < 400; ++i) {
        AtlasEntry e;
        ASSERT_TRUE(atlas.allocate(size(rng), size(rng), e));
        // Interior plus border inside the page.
        ASSERT_GE(e.x - 2, 0);
        ASSERT_GE(e.y - 2, 0);
        ASSERT_LE(e.x + e.width + 2, 256);
        ASSERT_LE(e.y + e.height + 2, 256);
        for (const AtlasEntry& o : placed) {
            // Compares bordered rectangles, since a border overwritten by a neighbour would be as
            // wrong as a damaged interior. Touching edges are allowed.
            const bool apart = o.page != e.page || e.x + e.width + 2 <= o.x - 2 ||
                               o.x + o.width + 2 <= e.x - 2 || e.y + e.height + 2 <= o.y - 2 ||
                               o.y + o.height + 2 <= e.y - 2;
            ASSERT_TRUE(apart) << i;
        }
        placed.push_back(e);
    }
}

class LightmapAtlasBuild : public test::LightActorTest {
protected:
    // As a fixture member it outlives the atlases declared in the test bodies, which hold on to it
    // for their texture calls.
    test::RecordingRenderDevice device;

    // Pixel (x, y) of a recorded texture of the given size.
    static Bytes pixel(const Bytes& page, int32_t size, int32_t x, int32_t y) {
        // Rows are stored top to bottom with four bytes per pixel and no padding.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
        return Bytes(page.begin() + static_cast<std::ptrdiff_t>(i),
                     page.begin() + static_cast<std::ptrdiff_t>(i) + 4);
    }
};

TEST_F(LightmapAtlasBuild, PagesHoldTheImagesAndStayWhiteElsewhere) {
    BspModel model = floorModel(3, 2);
    const int32_t second = addFloorSurface(model, 1, 1);
    BspSurf sharing = model.surfs[0]; // shares lightmap 0
    model.surfs.push_back(sharing);
    LightmapAtlas atlas(device, 32);
    // One ambient colour per surface. The third, green, belongs to the surface sharing lightmap 0
    // and must not replace the colour of surface 0 there.
    atlas.build(model, {{0.25f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, SurfaceTransform{},
                nullptr, nullptr, 0.0f);
    EXPECT_EQ(atlas.isBuilt(), 1);
    ASSERT_EQ(device.created.size(), 1u);
    const Bytes& page = device.texture(atlas.pageTexture(0));
    const AtlasEntry* first = atlas.findEntry(0, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 2);
    EXPECT_EQ(first->y, 2);
    // Ambient 0.25, 0.5, 1 → texels 16, 32, 64 → image 32, 64, 128, the border included.
    for (const auto& [x, y] : {std::pair{0, 0}, {2, 2}, {4, 3}, {6, 5}})
        EXPECT_EQ(pixel(page, 32, x, y), (Bytes{32, 64, 128, 255})) << x << "," << y;
    const AtlasEntry* red = atlas.findEntry(model.surfs[static_cast<size_t>(second)].lightMap, -1);
    ASSERT_NE(red, nullptr);
    // The first rectangle is 3 + 4 = 7 wide, so its neighbour's interior starts two texels after
    // that.
    EXPECT_EQ(red->x, 7 + 2);
    EXPECT_EQ(pixel(page, 32, red->x, red->y), (Bytes{128, 0, 0, 255}));
    EXPECT_EQ(pixel(page, 32, 20, 20), (Bytes{255, 255, 255, 255}));
    // Column 12 is the first one past the second rectangle, which is 5 wide and starts at 7.
    EXPECT_EQ(pixel(page, 32, 7 + 5, 0), (Bytes{255, 255, 255, 255}));

    // Coordinates of sample (a, b) land on the centre of its texel.
    for (const auto& [a, b] : {std::pair{0, 0}, {2, 1}}) {
        float s = 0, t = 0;
        int32_t pageIndex = -1;
        ASSERT_TRUE(
            atlas.lightmapCoordinates(model, 0, lightmapSamplePosition(model, 0, a, b), s, t, pageIndex, -1));
        // For a = 2 this is 4.5 / 32 = 0.140625; the half texel keeps filtering centred on the
        // sample.
        EXPECT_FLOAT_EQ(s, (2 + a + 0.5f) / 32.0f);
        EXPECT_FLOAT_EQ(t, (2 + b + 0.5f) / 32.0f);
        EXPECT_EQ(pageIndex, 0);
    }

    atlas.clear();
    EXPECT_EQ(atlas.isBuilt(), 0);
    // Clearing must release each texture that was created, and lookups afterwards must find
    // nothing.
    EXPECT_EQ(device.deleted, device.created);
    EXPECT_EQ(atlas.pageTexture(0), 0u);
    EXPECT_EQ(atlas.findEntry(0, -1), nullptr);
}

TEST_F(LightmapAtlasBuild, BrokenRecordsAreLeftUnplaced) {
    BspModel model = floorModel(4, 4);
    const int32_t oversized = addFloorSurface(model, 29, 1); // 33 wide with its border
    // The area alone is 2^60, so sizes must be checked before any 32-bit product is formed.
    const int32_t huge = addFloorSurface(model, 1 << 30, 1 << 30);
    const int32_t flat = addFloorSurface(model, 2, 2, 0.0f);
    const int32_t notFinite = addFloorSurface(model, 2, 2, NAN);
    const int32_t badVector = addFloorSurface(model, 2, 2);
    model.surfs[static_cast<size_t>(badVector)].textureVVector = 99;
    const int32_t badPoint = addFloorSurface(model, 2, 2);
    model.surfs[static_cast<size_t>(badPoint)].basePoint = -5;
    // Unlike the surfaces above, this one names a lightmap with no record at all, so looking it up
    // gives null rather than an entry with page −1.
    BspSurf badLightmap = model.surfs[0];
    badLightmap.lightMap = 77;
    model.surfs.push_back(badLightmap);
    // 28 + 4 = 32 fills the page width exactly, and it comes after the broken records to show that
    // they do not stop later placements.
    const int32_t fits = addFloorSurface(model, 28, 1);
    model.nodes.resize(3);
    // Nodes with surface indices outside the model must be skipped, not used as indices.
    model.nodes[0].surf = -1;
    model.nodes[1].surf = 1000;
    model.nodes[2].surf = 0;

    LightmapAtlas atlas(device, 32);
    atlas.build(model, {}, SurfaceTransform{}, nullptr, nullptr, 0.0f);
    for (const int32_t s : {oversized, huge, flat, notFinite, badVector, badPoint}) {
        const AtlasEntry* e = atlas.findEntry(model.surfs[static_cast<size_t>(s)].lightMap, -1);
        ASSERT_NE(e, nullptr);
        // A lightmap that has a record but cannot be placed keeps an entry marked with page −1,
        // and asking for its coordinates fails.
        EXPECT_EQ(e->page, -1) << s;
        float u = 0, v = 0;
        int32_t page = 0;
        EXPECT_FALSE(atlas.lightmapCoordinates(model, s, {}, u, v, page, -1)) << s;
    }
    EXPECT_GE(atlas.findEntry(0, -1)->page, 0);
    EXPECT_GE(atlas.findEntry(model.surfs[static_cast<size_t>(fits)].lightMap, -1)->page, 0);
    EXPECT_EQ(atlas.findEntry(77, -1), nullptr);
    EXPECT_EQ(atlas.findEntry(-1, -1), nullptr);
}

// Surface 0 lit by a light whose layer changes with time: a radial wave; surface 1 shares its lightmap.
TEST_F(LightmapAtlasBuild, AnimatedLightmapsVariantsAndZones) {
    BspModel model = floorModel(4, 2);
    model.surfs.push_back(model.surfs[0]);
    UObject* wave = light({16, 8, 30}, 7, 1, 5);
    model.lights = {wave, nullptr};
    model.lightMaps[0].firstLight = 0;
    // The zone mask of a record gathers the second zone of each node on its surface, taken mod 64:
    // 5 stays 5 and 70 becomes 6, giving 0x60. Zone 3 must not appear, and neither may zone 9,
    // which belongs to surface 1.
    model.nodes.resize(3);
    model.nodes[0].surf = 0;
    model.nodes[0].zone = {0, 5};
    model.nodes[1].surf = 0;
    model.nodes[1].zone = {3, 70};
    model.nodes[2].surf = 1;
    model.nodes[2].zone = {0, 9};
    // Three cases: a variant of a surface with its own record, one of a surface that only shares a
    // lightmap, and one of a surface that does not exist.
    const std::vector<LightmapVariant> variants{{0, 44, {0.5f, 0.5f, 0.5f}}, {1, 45, {}}, {7, 1, {}}};

    LightmapAtlas atlas(device, 64);
    atlas.build(model, {}, SurfaceTransform{}, nullptr, &variants, 0.0f);
    ASSERT_EQ(atlas.animated().size(), 3u);
    EXPECT_EQ(atlas.animated()[0].zoneMask, (uint64_t{1} << 5) | (uint64_t{1} << 6))
        << "front zones 5 and 70";
    EXPECT_EQ(atlas.animated()[1].zoneMask, uint64_t{1} << 44)
        << "a variant of a surface with its own record";
    EXPECT_EQ(atlas.animated()[2].zoneMask, 0u) << "surface 1 never had its own record";
    ASSERT_EQ(atlas.variants().size(), 2u) << "the variant of a missing surface is dropped";

    const AtlasEntry* variant = atlas.findEntry(0, 300);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant, &atlas.variants()[0].entry) << "300 mod 256 = 44";
    EXPECT_EQ(atlas.findEntry(0, 46), atlas.findEntry(0, -1)) << "no such variant: the lightmap's own entry";
    EXPECT_NE(variant->x, atlas.findEntry(0, -1)->x);
    const Bytes& page = device.texture(atlas.pageTexture(variant->page));
    // Ambient 0.5 becomes texel 32 and image value 64; the light can only add to that.
    EXPECT_GE(pixel(page, 64, variant->x, variant->y)[0], 64) << "the variant's own ambient is in its image";

    // Same frame key twice: evaluated once. A new time changes the texels: one upload of the whole
    // bordered rectangle, to the entry's page.
    const uint32_t texture = atlas.pageTexture(0);
    int evaluations = 0;
    // Passes everything and counts how often it is asked, which shows whether the update looked at
    // the records at all.
    auto count = [&](int32_t, uint64_t) {
        ++evaluations;
        return true;
    };
    atlas.updateAnimated(model, 1, count, 0.0f);
    EXPECT_EQ(evaluations, 3);
    EXPECT_TRUE(device.updates.empty()) << "same texels as built";
    // The time differs but the frame key does not, so the key alone decides that nothing is done.
    atlas.updateAnimated(model, 1, count, 0.3f);
    EXPECT_EQ(evaluations, 3);
    EXPECT_TRUE(device.updates.empty());
    // The variant also belongs to surface 0, but its mask is bit 44, so only the surface's own
    // record gets through.
    atlas.updateAnimated(
        model, 2, [](int32_t surface, uint64_t mask) { return surface == 0 && mask == 0x60; }, 0.3f);
    ASSERT_EQ(device.updates.size(), 1u) << "only the record the filter passes";
    const auto& up = device.updates[0];
    const AtlasEntry* own = atlas.findEntry(0, -1);
    EXPECT_EQ(up.texture, texture);
    EXPECT_EQ(up.x, own->x - 2);
    EXPECT_EQ(up.y, own->y - 2);
    // 4 × 2 texels plus the border of 2 on each side.
    EXPECT_EQ(up.width, 8);
    EXPECT_EQ(up.height, 6);
    Bytes expected;
    expandLightmap(atlas.animated()[0].lastTexels, 4, 2, expected);
    EXPECT_EQ(up.pixels, expected);
    EXPECT_NE(atlas.animated()[0].lastTexels, atlas.animated()[1].lastTexels);
}

TEST_F(LightmapAtlasBuild, OverlaysAreMadeOnFirstUseAndKeepToTheirPlacement) {
    BspModel model = floorModel(2, 2);
    LightmapAtlas atlas(device, 16);
    const std::vector<LightmapVariant> variants{{0, 3, {}}};
    atlas.build(model, {}, SurfaceTransform{}, nullptr, &variants, 0.0f);
    EXPECT_EQ(atlas.overlayTexture(0), 0u);
    // Three bytes per texel, so 2 × 2 needs 12.
    atlas.setSurfaceOverlay(model.surfs[0], 2, 2, Bytes(12, 100));
    const uint32_t overlay = atlas.overlayTexture(0);
    ASSERT_NE(overlay, 0u);
    ASSERT_EQ(device.updates.size(), 2u) << "the lightmap's own placement and its variant's";
    const Bytes& image = device.texture(overlay);
    // Values are doubled as in the page images, but alpha is 0, and texels outside the placements
    // stay 0 where a lightmap page would be white.
    EXPECT_EQ(pixel(image, 16, 0, 0), (Bytes{200, 200, 200, 0}));
    EXPECT_EQ(pixel(image, 16, 15, 15), (Bytes{0, 0, 0, 0}));
    // The byte count is right for 3 × 2, but the width exceeds the 2 × 2 placement, and writing it
    // would spill over the border.
    atlas.setSurfaceOverlay(model.surfs[0], 3, 2, Bytes(18, 100));
    atlas.setSurfaceOverlay(model.surfs[0], 2, 2, Bytes(11, 100));
    BspSurf none;
    atlas.setSurfaceOverlay(none, 2, 2, Bytes(12, 100));
    EXPECT_EQ(device.updates.size(), 2u) << "too large, too few texels, no lightmap";
}

} // namespace
} // namespace hv
