/*
 * Checks how textures that read other textures are updated through one ProceduralTextureCache, and
 * which bitmaps proceduralSourceBitmap accepts as a source. Updating a wet texture first updates
 * the procedural texture it names, and the cache must then step that source once per time while
 * still handing its image to a later caller. Textures that name each other or themselves must not
 * recurse without end. The remaining tests cover class kinds and restarting a state after erase or
 * clear.
 */
#include "ProceduralFixture.h"

#include "package/resources/UFireTexture.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/Procedural.h"
#include "vm/procedural/ProceduralTextureCache.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// A 16 x 16 fire that draws random heat every step, stored without pixels, stepping at every new time.
UFireTexture* fireSource(std::string_view name) {
    // The result is used without a null check, so makeTexture has to build a UFireTexture for this
    // class name.
    auto* fire = dynamic_cast<UFireTexture*>(test::makeTexture("Fire.FireTexture", name, 16, 16));
    fire->sparks = {Spark{0, 0, 4, 4, 0, 0, 0, 0}};
    test::setProperty(fire, offsets::FireTexture::SparksLimit, int32_t{8});
    // Goes with the single entry put into sparks above; keep the two in step when adding sparks.
    test::setProperty(fire, offsets::FireTexture::NumSparks, int32_t{1});
    test::setProperty(fire, offsets::FireTexture::RenderHeat, uint8_t{255});
    return fire;
}

// The source is passed as a plain UObject, so it can be a procedural texture as well as a stored
// one.
UTexture* wetReading(std::string_view name, UObject* source) {
    UTexture* wet = test::makeTexture("Fire.WetTexture", name, 16, 16);
    test::setProperty(wet, offsets::WetTexture::SourceTexture, source);
    return wet;
}

struct Update {
    int result;
    std::vector<uint8_t> image;
};

// Each call starts with an empty image, so what it holds afterwards comes from this update alone.
// The size is dropped; tests that need it look at the image's byte count.
Update update(ProceduralTextureCache& cache, UObject* texture, double time) {
    Update u;
    uint32_t width = 0, height = 0;
    u.result = cache.update(texture, u.image, width, height, time);
    return u;
}

// Three textures are updated at each time, and two of them read the third. The fire may step only
// on the first of these calls, whichever it is, so after the frame at time 1.0 its stepCount is 3
// and not 9. Stepping and handing out the image are therefore tracked apart: a step made for a
// reader leaves the image pending until the fire itself is asked for.
TEST(ProceduralSources, ASourceStepsOnceAndStillShowsItsImageInEitherOrder) {
    for (bool readerFirst : {true, false}) {
        UFireTexture* fire = fireSource("Source");
        UTexture* wet = wetReading("Reader", fire);
        UTexture* second = wetReading("SecondReader", fire);
        // A new cache and new textures for each order, so the second round does not start from
        // states already stepped.
        ProceduralTextureCache cache;
        for (int frame = 0; frame < 3; ++frame) {
            double time = frame * 0.5;
            Update fromFire;
            if (readerFirst) {
                EXPECT_EQ(update(cache, wet, time).result, 1);
                EXPECT_EQ(update(cache, second, time).result, 1);
                fromFire = update(cache, fire, time);
            } else {
                fromFire = update(cache, fire, time);
                EXPECT_EQ(update(cache, wet, time).result, 1);
                EXPECT_EQ(update(cache, second, time).result, 1);
            }
            const ProceduralState& fireState = *cache.find(fire);
            EXPECT_EQ(fireState.stepCount, frame + 1) << "reader first " << readerFirst;
            ASSERT_EQ(fromFire.result, 1) << "reader first " << readerFirst << " frame " << frame;
            ASSERT_EQ(fromFire.image.size(), 16u * 16u * 4u);
            // The fire has no palette, so the output is grey and the first byte of each pixel
            // equals its index.
            for (size_t i = 0; i < fireState.pixels.size(); ++i)
                ASSERT_EQ(fromFire.image[4 * i], fireState.pixels[i]);
            // The reader took the source's pixels of this time.
            EXPECT_EQ(cache.find(wet)->source, fireState.pixels);
            // Nothing is left pending: the same time again gives nothing.
            EXPECT_EQ(update(cache, fire, time).result, 0);
        }
    }
}

// The call for A leads to B and from there back to A. The cache has to notice that A is still
// being updated and stop there, or the two would call each other without end.
TEST(ProceduralSources, TexturesNamingEachOtherTerminateAndTheSkippedSlotKeepsItsContent) {
    // Each wet texture reads the other; both are stored with pixels of their own (3 and 9).
    UTexture* a = test::makeTexture("Fire.WetTexture", "A", 16, 16, std::vector<uint8_t>(256, 3));
    UTexture* b = test::makeTexture("Fire.WetTexture", "B", 16, 16, std::vector<uint8_t>(256, 9));
    test::setProperty(a, offsets::WetTexture::SourceTexture, static_cast<UObject*>(b));
    test::setProperty(b, offsets::WetTexture::SourceTexture, static_cast<UObject*>(a));
    ProceduralTextureCache cache;
    EXPECT_EQ(update(cache, a, 0.0).result, 1);
    // B, updated on A's behalf, skipped A (already updating) and kept A's stored pixels as its source.
    EXPECT_EQ(cache.find(b)->source, std::vector<uint8_t>(256, 3));
    // A took B's simulated pixels.
    EXPECT_EQ(cache.find(a)->source, cache.find(b)->pixels);
    // B has already stepped at time 0.0 as A's source, but nobody has received its image yet, so
    // this call returns 1 for the same time.
    EXPECT_EQ(update(cache, b, 0.0).result, 1); // B's pending image
    // A later time runs through the same circle again, which shows that the first round left
    // neither texture marked as being updated.
    EXPECT_EQ(update(cache, a, 1.0).result, 1);
    EXPECT_EQ(update(cache, b, 1.0).result, 1);
}

// The shortest circle: the texture is its own source. The nested update is skipped, so source
// keeps the stored value 4 and does not pick up the simulated pixels.
TEST(ProceduralSources, ATextureNamingItselfIsNotUpdatedTwice) {
    UTexture* self = test::makeTexture("Fire.WetTexture", "Self", 16, 16, std::vector<uint8_t>(256, 4));
    test::setProperty(self, offsets::WetTexture::SourceTexture, static_cast<UObject*>(self));
    ProceduralTextureCache cache;
    EXPECT_EQ(update(cache, self, 0.0).result, 1);
    EXPECT_EQ(cache.find(self)->source, std::vector<uint8_t>(256, 4));
}

// A procedural texture may be stored with too few bytes, as its pixels are computed later. The
// bitmap served is filled up with zeros to 16 * 16 = 256 bytes, and it is a copy: the stored level
// must still hold its three bytes afterwards.
TEST(ProceduralSources, AProceduralTextureStoredWithoutPixelsServesZerosAndStaysAsStored) {
    UFireTexture* fire = fireSource("Stored");
    fire->mips.front().data = {7, 8, 9};
    std::optional<MipMap> served = proceduralSourceBitmap(fire);
    ASSERT_TRUE(served);
    ASSERT_EQ(served->data.size(), 256u);
    EXPECT_EQ(served->data[0], 7);
    EXPECT_EQ(served->data[2], 9);
    EXPECT_EQ(served->data[3], 0);
    EXPECT_EQ(served->data[255], 0);
    EXPECT_EQ(fire->mips.front().data, (std::vector<uint8_t>{7, 8, 9}));
}

// Unlike procedural textures, plain ones are not filled up: 255 bytes for 16 x 16 is one short and
// refused. The other rows have as many bytes as their size needs, 192 for 12 x 16, so that the
// size or the format is what rules them out.
TEST(ProceduralSources, UnusableSourcesAreNone) {
    const struct {
        const char* what;
        const char* className;
        uint32_t width;
        uint32_t height;
        size_t bytes;
        uint8_t format;
    } cases[] = {
        {"short data", "Engine.Texture", 16, 16, 255, 0},
        {"not a power of two", "Engine.Texture", 12, 16, 192, 0},
        {"not 8-bit", "Engine.Texture", 16, 16, 1024, 5},
        {"no size", "Engine.Texture", 0, 16, 0, 0},
    };
    for (const auto& c : cases) {
        UTexture* texture = test::makeTexture(c.className, "Unusable", c.width, c.height, std::vector<uint8_t>(c.bytes, 1));
        test::setProperty(texture, offsets::Bitmap::Format, c.format);
        EXPECT_FALSE(proceduralSourceBitmap(texture)) << c.what;
    }
    EXPECT_FALSE(proceduralSourceBitmap(nullptr));
    // Surplus bytes are no obstacle: 200 are stored, and only the first 16 * 8 = 128 are served.
    UTexture* good = test::makeTexture("Engine.Texture", "Usable", 16, 8, std::vector<uint8_t>(200, 1));
    ASSERT_TRUE(proceduralSourceBitmap(good));
    EXPECT_EQ(proceduralSourceBitmap(good)->data.size(), 128u);

    // A wet texture without a usable source stays blank and never ripples.
    UTexture* wet = wetReading("Blank", test::makeTexture("Engine.Texture", "Short", 16, 16));
    ProceduralState state;
    initProceduralState(state, wet);
    EXPECT_TRUE(state.source.empty());
    // The source is empty, so the step must return before it ripples; parity would otherwise count
    // this pass.
    stepProcedural(state);
    EXPECT_EQ(state.parity, 0);
}

// Water, wave and wet textures share the water properties but need kinds of their own, so a wave
// or wet texture must not be reported as 2. Kind 0 stands for everything not procedural, a null
// pointer included.
TEST(ProceduralSources, KindsFollowTheClassTestOrder) {
    const struct {
        const char* className;
        uint8_t kind;
    } cases[] = {{"Fire.FireTexture", 1}, {"Fire.WaterTexture", 2}, {"Fire.WaveTexture", 3},
                 {"Fire.WetTexture", 4},  {"Fire.IceTexture", 5},   {"Engine.Texture", 0}};
    for (const auto& c : cases) {
        UTexture* texture = test::makeTexture(c.className, "Kind", 8, 8);
        EXPECT_EQ(proceduralKind(texture), c.kind) << c.className;
        EXPECT_EQ(isProceduralTexture(texture), c.kind != 0) << c.className;
    }
    EXPECT_EQ(proceduralKind(nullptr), 0);
}

TEST(ProceduralSources, EraseAndClearRestartFromTheProperties) {
    UFireTexture* fire = fireSource("Restarted");
    ProceduralTextureCache cache;
    update(cache, fire, 0.0);
    update(cache, fire, 1.0);
    EXPECT_EQ(cache.find(fire)->stepCount, 2);
    // Without this the update at 1.0 below would return 0, since that time has already been shown.
    // The new state counts from its beginning, so stepCount is 1 and not 3.
    cache.erase(fire);
    EXPECT_EQ(cache.find(fire), nullptr);
    EXPECT_EQ(update(cache, fire, 1.0).result, 1); // a new state yields an image at once
    EXPECT_EQ(cache.find(fire)->stepCount, 1);
    cache.clear();
    EXPECT_EQ(cache.find(fire), nullptr);
}

} // namespace
} // namespace hv
