/*
 * Follows a surface's lightmap from raw shadow bits to the finished image. Shadow bits are
 * filtered to a byte per sample, steady static lights are baked into the texels, and changing
 * lights stay behind as entries that an update adds on top. Most build tests lay a small floor,
 * give it lights and bits, and compare the texels with bytes worked out by hand. Texels hold three
 * bytes a sample at half brightness, which expansion doubles. The noise behind flickering lights
 * is one shared instance, so the test that depends on it ticks it before updating.
 */
#include "render/lighting/SurfaceLightmap.h"
#include "render/lighting/LightTables.h"
#include "render/lighting/LightFixture.h"
#include "render/lighting/LightmapModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

using test::floorModel;
using test::setProperty;
using Bytes = std::vector<uint8_t>;

// The filtered byte of every sample for hand-laid bits: weights 24 40 24 / 40 64 40 / 24 40 24, each row's
// sum × 255 / 320 rounded down on its own.
TEST(ShadowMap, FiltersHandLaidBits) {
    // The offset is where the run's data starts in the bits, light is the index within the run,
    // and sample counts through the output row by row, so 19 in a map 10 wide is column 9 of row
    // 1.
    struct Case {
        const char* what;
        int32_t w, h;
        int64_t offset, light;
        Bytes bits;
        size_t sample;
        uint8_t expected;
    };
    // Full visibility gives 254 and not 255 because each row is rounded down: ⌊88·255/320⌋ +
    // ⌊144·255/320⌋ + ⌊88·255/320⌋ = 70 + 114 + 70. Samples beyond the border repeat the edge. A
    // lone corner bit therefore counts at its own sample as 24 + 40 = 64 in the repeated row
    // above, giving 51, and as 40 + 64 = 104 in its own row, giving 82.
    const Case cases[] = {
        {"lone centre bit", 3, 3, 0, 0, {0x00, 0x02, 0x00}, 4, 51},
        {"its right neighbour", 3, 3, 0, 0, {0x00, 0x02, 0x00}, 5, 31}, // ⌊40·255/320⌋
        {"fully visible", 3, 3, 0, 0, {0x07, 0x07, 0x07}, 4, 254},
        {"fully visible corner", 3, 3, 0, 0, {0x07, 0x07, 0x07}, 0, 254},
        {"lone corner bit", 3, 3, 0, 0, {0x01, 0x00, 0x00}, 0, 51 + 82},
        // Ten samples a row take two bytes; bit 9 of row 1 is bit 1 of byte 3.
        {"stride of two bytes", 10, 3, 0, 0, {0, 0, 0, 0x02, 0, 0}, 19, 82},
        {"left of that bit", 10, 3, 0, 0, {0, 0, 0, 0x02, 0, 0}, 18, 31},
        // Light 1 of a run starts a whole block (3 rows × 1 byte) later, after the data offset 2.
        {"second light", 3, 3, 2, 1, {0xFF, 0xFF, 0, 0, 0, 0x07, 0x07, 0x07}, 4, 254},
        {"first light of that run", 3, 3, 2, 0, {0xFF, 0xFF, 0, 0, 0, 0x07, 0x07, 0x07}, 4, 0},
        {"block past the end", 3, 3, 1, 0, {0x07, 0x07, 0x07}, 4, 0},
        {"negative offset", 3, 3, -1, 0, {0x07, 0x07, 0x07, 0x07}, 4, 0},
        {"negative light", 3, 3, 0, -1, {0x07, 0x07, 0x07, 0x07}, 4, 0},
        {"block start beyond 64 bits", 3, 3, 0, int64_t{1} << 62, {0x07, 0x07, 0x07}, 4, 0},
    };
    for (const Case& c : cases) {
        BspModel model = floorModel(c.w, c.h);
        model.lightBits = c.bits;
        Bytes out;
        shadowMap(model, c.offset, c.w, c.h, c.light, out);
        // A block that cannot be read still gives a map of full size, so indexing by sample stays
        // valid.
        ASSERT_EQ(out.size(), static_cast<size_t>(c.w * c.h)) << c.what;
        EXPECT_EQ(out[c.sample], c.expected) << c.what;
    }
}

TEST(SurfaceFrame, SamplePositionsAndLightRects) {
    BspModel model = floorModel(20, 20);
    // The pan is added after scaling by the spacing: 2 × 16 + 8 = 40 and 3 × 16 − 16 = 32.
    model.lightMaps[0].pan = {8, -16, 0};
    const Vector p = lightmapSamplePosition(model, 0, 2, 3);
    EXPECT_FLOAT_EQ(p.x, 40.0f);
    EXPECT_FLOAT_EQ(p.y, 32.0f);
    EXPECT_EQ(p.z, 0.0f);
    model.lightMaps[0].pan = {};

    // A light 10 behind the floor with radius 100 reaches ρ = √(1.05·100² − 10²) ≈ 101.98 around (80, 80):
    // samples round((80 ∓ 101.98) / 16) = −1 → 0 and 11.
    const LightRect rect = lightRect(model, 0, {80, 80, -10}, 100.0f);
    EXPECT_EQ(rect.uLo, 0);
    EXPECT_EQ(rect.uHi, 11);
    EXPECT_EQ(rect.vLo, 0);
    EXPECT_EQ(rect.vHi, 11);
    // At a height of 200 the value under the root, 1.05·100² − 200², is negative, so only the
    // sample under the light remains: 80 / 16 = 5.
    EXPECT_EQ(lightRect(model, 0, {80, 80, 200}, 100.0f).uHi, 5) << "out of reach: only the foot point";

    model.lightMaps[0].samplesU = 0;
    EXPECT_EQ(lightRect(model, 0, {80, 80, -10}, 100.0f).uHi, 0) << "no columns, no rect";
    model.lightMaps[0].samplesU = 20;
    // A spacing of 0 cannot be divided by; the rect then spans the full width, 0 to 20, so no
    // sample is missed.
    model.lightMaps[0].spacingU = 0.0f;
    const LightRect flat = lightRect(model, 0, {80, 80, -10}, 100.0f);
    EXPECT_EQ(flat.uLo, 0);
    EXPECT_EQ(flat.uHi, 20);

    // Axes of length 0 span no plane. The position has to come out as 0, since a NaN would fail
    // these comparisons.
    model.vectors = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const Vector degenerate = lightmapSamplePosition(model, 0, 5, 5);
    EXPECT_EQ(degenerate.x, 0.0f);
    EXPECT_EQ(degenerate.y, 0.0f);

    // The model has three vectors, so index 3 is one past the end. surfaceHasLightmap answers no
    // where checkedSurfaceFrame throws, so it can be asked first.
    model.surfs[0].normalVector = 3;
    EXPECT_FALSE(surfaceHasLightmap(model, 0));
    EXPECT_THROW(checkedSurfaceFrame(model, 0), std::out_of_range);
    EXPECT_FALSE(surfaceHasLightmap(model, 1));
}

// A static cylinder light (effect 17: 1 − ρ²/r², no falloff) at 20 % of full white brightness: colour
// 0.82130986 × 0.2, fixed point 10765. Directly over a sample with full visibility (254) it gives
// ⌊10765 × 254 / 65536⌋ = 41.
class SurfaceLightmapBuild : public test::LightActorTest {
protected:
    // 51 of 255 is the 20 % that the expected bytes rest on. The layer values in the tests follow
    // from r = 100: at ρ² = 256 the factor is 1 − 256/10000 = 0.9744.
    UObject* cylinder(Vector at) {
        UObject* actor = staticLight(at, 3, 17);
        setProperty<uint8_t>(actor, offsets::Actor::LightBrightness, 51);
        return actor;
    }
    // The model's lights: one run of `lights` from index 0.
    static void giveLights(BspModel& model, std::vector<UObject*> lights, Bytes bits) {
        // The run carries no length of its own: the null entry closes it, and firstLight says
        // where it begins.
        model.lights = std::move(lights);
        model.lights.push_back(nullptr);
        model.lightMaps[0].firstLight = 0;
        model.lightBits = std::move(bits);
    }
};

TEST_F(SurfaceLightmapBuild, BakesSteadyLightsThroughTheirShadows) {
    BspModel model = floorModel(3, 1);
    giveLights(model, {cylinder({0, 0, 50})}, {0x07});
    SurfaceLightmap lightmap = buildSurfaceLightmap(model, 0, {}, SurfaceTransform{}, nullptr);
    // A steady static light leaves no entry, because its whole share is already in the texels.
    EXPECT_TRUE(lightmap.lights.empty());
    // Layers: ρ² = 0, 256, 1024 give nearbyint(v·254 − 0.5) = 254, 247, 227.
    EXPECT_EQ(lightmap.texels, (Bytes{41, 41, 41, 40, 40, 40, 37, 37, 37}));
    EXPECT_EQ(lightmap.normal, (Vector{0, 0, 1}));
    EXPECT_EQ(lightmap.samples[2], (Vector{32, 0, 0}));
    const LightmapImage image = bakeLightmapImage(model, 0, {}, 0.0f);
    ASSERT_EQ(image.colours.size(), 3u);
    EXPECT_EQ(image.width, 3);
    // Doubles the stored half brightness again: texel 37 stands for 74 of 255.
    EXPECT_FLOAT_EQ(image.colours[2].g, 37 * 2.0f / 255.0f);

    model.lightBits = {0x00};
    EXPECT_EQ(buildSurfaceLightmap(model, 0, {}, SurfaceTransform{}, nullptr).texels, Bytes(9, 0))
        << "in shadow";
    // Missing bits count as shadow, not as light: a block past the end of the data filters to 0.
    model.lightBits = {};
    EXPECT_EQ(buildSurfaceLightmap(model, 0, {}, SurfaceTransform{}, nullptr).texels, Bytes(9, 0))
        << "no bits";
}

TEST_F(SurfaceLightmapBuild, AmbientAndSaturation) {
    BspModel model = floorModel(0, 1);
    giveLights(model, {cylinder({0, 0, 50})}, {0xFF, 0xFF});
    SurfaceLightmap lightmap =
        buildSurfaceLightmap(model, 0, {0.5f, 1.0f, 9.0f}, SurfaceTransform{}, nullptr);
    EXPECT_EQ(lightmap.width, 1);
    // Ambient 1.0 is stored as 64, so 0.5 gives 32, and 9 × 64 = 576 is held at 255.
    EXPECT_EQ(lightmap.texels, (Bytes{32, 64, 255})) << "uClamp 0: one sample, and no light reaches it";

    model = floorModel(1, 1);
    UObject* bright = cylinder({0, 0, 50});
    setProperty<uint8_t>(bright, offsets::Actor::LightBrightness, 255);
    giveLights(model, {bright, cylinder({0, 0, 50})}, {0x01, 0x01});
    lightmap = buildSurfaceLightmap(model, 0, {1.0f, 0.0f, 0.0f}, SurfaceTransform{}, nullptr);
    // The bright light alone would add about 208 and the dim one 41 more, so the sum stops at 127.
    // Doubled, that is the 254 seen in the image below.
    EXPECT_EQ(lightmap.texels, (Bytes{127, 127, 127}));
    Bytes image;
    expandLightmap(lightmap.texels, 1, 1, image);
    // The border is two pixels wide on each side, 1 + 4 = 5, with four bytes to a pixel.
    ASSERT_EQ(image.size(), 5u * 5u * 4u);
    EXPECT_EQ(image[0], 254);
    EXPECT_EQ(image[3], 255);
}

// A negative level brightness turns the light's colour negative, which must not eat into the
// ambient term: the nine bytes stay at 0.5 × 64 = 32.
TEST_F(SurfaceLightmapBuild, NegativeLevelBrightnessAddsNothing) {
    BspModel model = floorModel(3, 1);
    UObject* light = cylinder({0, 0, 50});
    setProperty<UObject*>(light, offsets::Actor::Level, levelInfo(-3.0f));
    giveLights(model, {light}, {0x07});
    const SurfaceLightmap lightmap =
        buildSurfaceLightmap(model, 0, {0.5f, 0.5f, 0.5f}, SurfaceTransform{}, nullptr);
    EXPECT_EQ(lightmap.texels, Bytes(9, 32));
}

TEST_F(SurfaceLightmapBuild, ChangingLightsBecomeEntries) {
    BspModel model = floorModel(8, 1);
    UObject* noisy = staticLight({0, 0, 20}, 7, 1); // steady and static, but effect 1 flickers
    UObject* wave = light({0, 0, 20}, 7, 1, 5);     // dynamic: neither static nor no-delete
    UObject* steady = light({0, 0, 20}, 7, 1, 0);
    // No-delete without static: the light keeps its shadow, unlike the dynamic one, but is not
    // baked and becomes an entry.
    setProperty<uint32_t>(steady, offsets::Actor::bNoDelete, 1);
    for (UObject* l : {noisy, wave, steady})
        setProperty<uint8_t>(l, offsets::Actor::LightBrightness, 40);
    // Eight samples fill one byte, so the three lights need a block of one byte each.
    giveLights(model, {noisy, wave, steady}, Bytes(3, 0xFF));
    SurfaceLightmap lightmap = buildSurfaceLightmap(model, 0, {}, SurfaceTransform{}, nullptr);
    ASSERT_EQ(lightmap.lights.size(), 3u);
    EXPECT_EQ(lightmap.texels, Bytes(24, 0)) << "nothing baked";
    EXPECT_EQ(lightmap.lights[0].shadow.size(), 8u);
    EXPECT_TRUE(lightmap.lights[1].dynamic);
    EXPECT_TRUE(lightmap.lights[1].shadow.empty()) << "dynamic lights have no shadow";
    EXPECT_EQ(lightmap.lights[2].shadow.size(), 8u);

    LightNoise::instance().tick(1.0);
    Bytes first, second;
    updateSurfaceLightmap(lightmap, model, 0, first, 0.0f);
    EXPECT_TRUE(lightmap.lights[0].cached) << "effect 1 is not animated; its noise comes later";
    EXPECT_FALSE(lightmap.lights[1].cached);
    EXPECT_TRUE(lightmap.lights[2].cached);
    EXPECT_NE(first, Bytes(24, 0));
    LightNoise::instance().tick(2.0);
    updateSurfaceLightmap(lightmap, model, 0, second, 0.0f);
    EXPECT_NE(first, second) << "the noise moved";

    // A cached layer is not recomputed: moving the steady light away changes nothing of its part.
    for (auto& e : lightmap.lights)
        if (e.light != steady)
            e.light = nullptr;
    updateSurfaceLightmap(lightmap, model, 0, first, 0.0f);
    // 5000 units away the light reaches no sample, so a recomputed layer would be black. Equal
    // output that is not black can only come from the cached layer.
    setProperty(steady, offsets::Actor::Location, Vector{5000, 0, 20});
    updateSurfaceLightmap(lightmap, model, 0, second, 0.0f);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Bytes(24, 0));
}

TEST_F(SurfaceLightmapBuild, MoverLightsMustBeInFrontOfThePlacedSurface) {
    BspModel model = floorModel(3, 1);
    SurfaceTransform lifted;
    lifted.identity = false;
    lifted.translation = {0, 0, 100};
    UObject* below = cylinder({0, 0, 50});  // in front in model space, behind the lifted floor
    UObject* above = cylinder({0, 0, 150}); // 50 over the lifted floor
    std::vector<UObject*> lights{below};
    // The model has no lights of its own here; the list passed in supplies them. The light at
    // height 50 lies 50 behind the floor once that is lifted to 100, so it adds nothing.
    SurfaceLightmap lightmap = buildSurfaceLightmap(model, 0, {}, lifted, &lights);
    EXPECT_EQ(lightmap.texels, Bytes(9, 0));
    // Sample positions are those of the placed surface: 1 × 16 along x, raised by the translation.
    EXPECT_EQ(lightmap.samples[1], (Vector{16, 0, 100}));
    lights = {above};
    lightmap = buildSurfaceLightmap(model, 0, {}, lifted, &lights);
    // No shadow: scale 127, so nearbyint(v·127 − 0.5) = 126, 123, 113 and ⌊10765·v/65536⌋ = 20, 20, 18. The
    // light's rect comes from its place in model space, 50 over the floor.
    EXPECT_EQ(lightmap.texels, (Bytes{20, 20, 20, 20, 20, 20, 18, 18, 18}));
}

TEST(SurfaceLightmap, ExpandCopiesTheEdgesIntoTheBorder) {
    const Bytes texels{1, 2, 3, 10, 20, 30};
    Bytes image;
    expandLightmap(texels, 2, 1, image);
    // Two texels and one row grow by two border pixels on each side to 6 × 5.
    ASSERT_EQ(image.size(), 6u * 5u * 4u);
    auto pixel = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 6 + static_cast<size_t>(x)) * 4;
        return Bytes(image.begin() + static_cast<std::ptrdiff_t>(i),
                     image.begin() + static_cast<std::ptrdiff_t>(i) + 4);
    };
    EXPECT_EQ(pixel(0, 0), (Bytes{2, 4, 6, 255}));
    // Pixel (2, 2) is the first one inside the border and holds texel 0 itself; the corner (0, 0)
    // repeats it.
    EXPECT_EQ(pixel(2, 2), (Bytes{2, 4, 6, 255}));
    EXPECT_EQ(pixel(3, 2), (Bytes{20, 40, 60, 255}));
    EXPECT_EQ(pixel(5, 4), (Bytes{20, 40, 60, 255}));
}

} // namespace
} // namespace hv
