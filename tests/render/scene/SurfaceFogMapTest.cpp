#include "render/lighting/LightEffects.h"
#include "render/surfaces/SurfaceFog.h"
#include "render/lighting/VolumeLight.h"
#include "render/scene/SceneFixture.h"

#include <algorithm>
#include <cmath>

namespace hv {
namespace {

// The recording device, logging the state calls of the fog pass too.
class FogDevice : public test::RecordingRenderDevice {
public:
    void depthFunc(uint8_t f) override { calls.push_back({"depthFunc", {static_cast<double>(f)}}); }
    void flags(uint32_t f) override { calls.push_back({"flags", {static_cast<double>(f)}}); }
    void bindLightmap(uint32_t t) override { calls.push_back({"bindLightmap", {static_cast<double>(t)}}); }
    void drawStaticRange(StaticBufferHandle, int first, int count) override {
        calls.push_back({"drawStaticRange", {static_cast<double>(first), static_cast<double>(count)}});
    }
};

// One floor surface in z = 0 with a 4 × 4 lightmap of 16-unit texels from the origin (texels at 0, 16, 32
// and 48 on x and y), one node, and volumetric lights set by hand as the light pass would.
class SurfaceFog : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto fog = std::make_unique<FogDevice>();
        fogDevice = fog.get();
        device = fog.get();
        scene = std::make_unique<SceneRenderer>(std::move(fog));
        LightMapIndex map;
        map.samplesU = 4;
        map.samplesV = 4;
        map.spacingU = 16;
        map.spacingV = 16;
        model->lightMaps.push_back(map);
        surf = addSurface(texture(16, 16), 0, {0, 0, 1}, {0, 0, 0}, 0);
        node = addNode(surf, square(0, 0, 48));
        build();
        view.location = {24, 24, 100};
        view.volumetric = true;
        probe().visibilityFrame = 7;
        probe().levelGeometry.nodeFrameStamps[static_cast<size_t>(node)] = 7;
    }

    // A new light list: one light of radius 100 (volume radius 3) at `at`, white, reaching the node.
    void lights(std::vector<Vector> at, int64_t key = 65536) {
        probe().volumetricLights.clear();
        probe().volumetricColourKeys.clear();
        for (const Vector& p : at) {
            probe().volumetricLights.push_back(makeVolumeLight(p - view.location, 3, 255, 1.0f));
            probe().volumetricColourKeys.push_back({key, key, key});
        }
        probe().volumetricHash = 0x1234 + at.size();
        newFrame();
    }

    void newFrame() {
        ++probe().volumetricGeneration;
        probe().levelGeometry.nodeVolumetricCounts[static_cast<size_t>(node)] =
            static_cast<int32_t>(probe().volumetricLights.size());
    }

    size_t uploads() const { return device->updates.size(); }

    LevelBatch fogBatch(uint32_t polyFlags, int32_t frontFog, int32_t backFog) const {
        LevelBatch batch;
        batch.fog = true;
        batch.lightmapPage = 0;
        batch.polyFlags = polyFlags;
        batch.fogRanges.push_back({10, 6, surf, backFog, frontFog, node});
        return batch;
    }

    std::vector<std::string> fogCalls() const {
        std::vector<std::string> names;
        for (const auto& c : device->calls)
            if (c.name != "createTexture")
                names.push_back(c.name);
        return names;
    }

    FogDevice* fogDevice = nullptr;
    SceneRenderer::View view;
    int32_t surf = 0;
    int32_t node = 0;
};

TEST_F(SurfaceFog, ChannelBytesAndTheirBlend) {
    struct Case {
        int64_t product;
        uint8_t byte;
    };
    for (const Case& c :
         {Case{0x7FFFFF, 127}, {0x800000, 127}, {0x10000, 1}, {0xFFFF, 0}, {-5, 0}, {int64_t{1} << 40, 127}})
        EXPECT_EQ(fogChannelByte(c.product), c.byte) << c.product;
    EXPECT_EQ(screenBlend127(100, 100), 122);
}

TEST_F(SurfaceFog, ALightOverTheSurfaceMakesAMapOnce) {
    lights({{24, 24, 10}});
    ASSERT_TRUE(scene->surfaceFogMap(surf, view));
    ASSERT_EQ(uploads(), 1u);
    const FogCache& cache = probe().levelGeometry.fogCaches[static_cast<size_t>(surf)];
    // The texels' box, not their point bounds: centre (24, 24, 0), half the diagonal of 48 × 48.
    EXPECT_EQ(cache.centre[0], 24.0f);
    EXPECT_EQ(cache.centre[2], 0.0f);
    EXPECT_FLOAT_EQ(cache.radius, std::sqrt(2.0f * 48 * 48) / 2);
    EXPECT_EQ(probe().levelGeometry.fogTexels.at(surf)[5], (Vector{16, 16, 0})); // row 1, column 1
    const std::vector<uint8_t> bytes = probe().fogTexelBytes;
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b <= 127; }));

    // The same view asks once; a still eye and light list in the next frame compute nothing and upload
    // nothing, yet still answer that there is fog.
    probe().fogTexelBytes.assign(1, 99);
    EXPECT_TRUE(scene->surfaceFogMap(surf, view));
    newFrame();
    EXPECT_TRUE(scene->surfaceFogMap(surf, view));
    EXPECT_EQ(uploads(), 1u);
    EXPECT_EQ(probe().fogTexelBytes, (std::vector<uint8_t>{99}));

    // The eye moving recomputes it.
    newFrame();
    view.location.x += 1;
    EXPECT_TRUE(scene->surfaceFogMap(surf, view));
    EXPECT_EQ(uploads(), 2u);

    // Ten lights in one place screen-blend, never past 127.
    lights(std::vector<Vector>(10, Vector{24, 24, 10}), 65536 * 4);
    EXPECT_TRUE(scene->surfaceFogMap(surf, view));
    EXPECT_EQ(*std::max_element(probe().fogTexelBytes.begin(), probe().fogTexelBytes.end()), 127);
}

TEST_F(SurfaceFog, NoMapWithoutAReachingLight) {
    // Behind the eye and farther than the texels' radius plus its own: rejected whole.
    lights({{24, 24, 300}});
    EXPECT_FALSE(scene->surfaceFogMap(surf, view));
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(probe().levelGeometry.fogFlags[static_cast<size_t>(surf)], 0);

    // A light that could reach it, but the surface's visible nodes count none of the list.
    lights({{24, 24, 10}});
    probe().levelGeometry.nodeVolumetricCounts[static_cast<size_t>(node)] = 0;
    EXPECT_FALSE(scene->surfaceFogMap(surf, view));
    newFrame();
    probe().levelGeometry.nodeFrameStamps[static_cast<size_t>(node)] = 6; // not visible this frame
    EXPECT_FALSE(scene->surfaceFogMap(surf, view));
    EXPECT_EQ(uploads(), 0u);

    // A surface without a lightmap never gets fog.
    model->surfs[static_cast<size_t>(surf)].lightMap = 3;
    probe().levelGeometry.nodeFrameStamps[static_cast<size_t>(node)] = 7;
    newFrame();
    EXPECT_FALSE(scene->surfaceFogMap(surf, view));
}

TEST_F(SurfaceFog, FogRangesDrawOverTheBatch) {
    lights({{24, 24, 10}});
    const uint32_t overlay = [&] {
        scene->surfaceFogMap(surf, view);
        return probe().lightmapAtlas.overlayTexture(0);
    }();
    ASSERT_NE(overlay, 0u);
    device->calls.clear();
    scene->drawFogRanges(fogBatch(SurfaceFlags::Masked, 1, 0), view, -1);
    EXPECT_EQ(fogCalls(), (std::vector<std::string>{"blendMode", "flags", "bindLightmap", "depthFunc",
                                                    "drawStaticRange", "depthFunc"}));
    const auto& calls = device->calls;
    EXPECT_EQ(calls[0].args[0], 5);
    EXPECT_EQ(calls[1].args[0], 64);
    EXPECT_EQ(calls[2].args[0], overlay);
    EXPECT_EQ(calls[3].args[0], 1) << "a masked surface's fog only where its texture left pixels";
    EXPECT_EQ(calls[4].args, (std::vector<double>{10, 6}));
    EXPECT_EQ(calls[5].args[0], 0);

    device->calls.clear();
    scene->drawFogRanges(fogBatch(0, 1, 0), view, node);
    EXPECT_EQ(fogCalls(), (std::vector<std::string>{"blendMode", "flags", "bindLightmap", "drawStaticRange",
                                                    "depthFunc"}));

    // A two-sided surface: the eye above the floor sees the front side's fog flag only.
    device->calls.clear();
    scene->drawFogRanges(fogBatch(0, 0, 1), view, -1);
    EXPECT_TRUE(device->calls.empty());
    view.location.z = -100;
    newFrame();
    scene->drawFogRanges(fogBatch(0, 0, 1), view, -1);
    EXPECT_EQ(fogCalls().size(), 5u);

    // Another node, or a view without volumetric light, draws nothing.
    device->calls.clear();
    scene->drawFogRanges(fogBatch(0, 0, 1), view, node + 1);
    view.volumetric = false;
    scene->drawFogRanges(fogBatch(0, 0, 1), view, -1);
    EXPECT_TRUE(device->calls.empty());
}

} // namespace
} // namespace hv
