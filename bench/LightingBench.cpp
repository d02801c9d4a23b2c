#include "HiddenGLContext.h"

#include "geometry/BspModel.h"
#include "render/lighting/LightmapAtlas.h"
#include "render/scene/SpanBuffer.h"
#include "render/gl/GLRenderDevice.h"
#include "vm/offsets/Offsets.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Random quads over a 1600 × 900 view, some partly off screen, in the order a front-to-back walk gives.
std::vector<hv::ScreenPoint> screenQuads(int count) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-50.0f, 1650.0f), y(-50.0f, 950.0f), size(2.0f, 60.0f);
    std::vector<hv::ScreenPoint> quads;
    for (int i = 0; i < count; ++i) {
        const float left = x(rng), top = y(rng), w = size(rng), h = size(rng);
        quads.insert(quads.end(),
                     {{left, top}, {left + w, top + 0.3f * h}, {left + 0.8f * w, top + h}, {left, top + h}});
    }
    return quads;
}

// One visibility frame: reset, then test and cover each polygon, collecting the region of every eighth.
void BM_SpanBufferFrame(benchmark::State& state) {
    const std::vector<hv::ScreenPoint> quads = screenQuads(static_cast<int>(state.range(0)));
    hv::SpanBuffer buffer;
    std::vector<hv::RegionSpan> region;
    for (auto _ : state) {
        buffer.reset(1600, 900);
        region.clear();
        for (size_t i = 0; i + 4 <= quads.size() && !buffer.isFull(); i += 4)
            if (buffer.testPolygon(&quads[i], 4, i % 32 == 0 ? &region : nullptr))
                buffer.coverPolygon(&quads[i], 4);
        benchmark::DoNotOptimize(buffer.freeRows());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpanBufferFrame)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Light actors without script classes: the light properties laid out in one small block, the offset
// slots pointed at it. Every slot the lightmap code reads is given a place of its own.
struct BenchLights {
    std::vector<std::unique_ptr<hv::UObject>> actors;

    BenchLights() {
        using namespace hv::offsets;
        Actor::Location = 0;
        Actor::Rotation = 12;
        Actor::Level = 24;
        Actor::Skin = 32;
        Actor::LifeSpan = 40;
        Actor::bDeleteMe = 44;
        Actor::bDynamicLight = 48;
        Actor::bNoDelete = 52;
        Actor::bStatic = 56;
        Actor::LightType = 60;
        Actor::LightEffect = 61;
        Actor::LightBrightness = 62;
        Actor::LightHue = 63;
        Actor::LightSaturation = 64;
        Actor::LightRadius = 65;
        Actor::LightPeriod = 66;
        Actor::LightPhase = 67;
        Actor::LightCone = 68;
    }

    // A dynamic radial-wave light: re-evaluated on every update.
    hv::UObject* add(hv::Vector at) {
        auto actor = std::make_unique<hv::UObject>();
        uint8_t* block = actor->allocatePropertyBlock(72);
        std::memcpy(block, &at, sizeof at);
        block[60] = 1;   // steady
        block[61] = 5;   // radial wave
        block[62] = 200; // brightness
        block[63] = static_cast<uint8_t>(actors.size() * 60);
        block[65] = 40; // radius 1025
        actors.push_back(std::move(actor));
        return actors.back().get();
    }
};

// `count` floor surfaces, each with its own w × h lightmap lit by the model's one run of lights.
hv::BspModel lightmapModel(int count, int w, int h, const std::vector<hv::UObject*>& lights) {
    hv::BspModel model;
    model.vectors = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    model.points = {{0, 0, 0}};
    model.lights = lights;
    model.lights.push_back(nullptr);
    for (int i = 0; i < count; ++i) {
        hv::LightMapIndex map;
        map.samplesU = w;
        map.samplesV = h;
        map.spacingU = map.spacingV = 16.0f;
        map.firstLight = lights.empty() ? -1 : 0;
        model.lightMaps.push_back(map);
        hv::BspSurf surf;
        surf.normalVector = 0;
        surf.textureUVector = 1;
        surf.textureVVector = 2;
        surf.lightMap = i;
        model.surfs.push_back(surf);
    }
    return model;
}

// 200 animated 32 × 32 lightmaps under 4 lights: one frame re-evaluates and uploads every one.
void BM_AnimatedLightmaps(benchmark::State& state) {
    HiddenGLContext gl(16);
    if (!gl.context) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    BenchLights lights;
    const std::vector<hv::UObject*> run{lights.add({100, 100, 64}), lights.add({400, 100, 64}),
                                        lights.add({100, 400, 64}), lights.add({400, 400, 64})};
    const hv::BspModel model = lightmapModel(200, 32, 32, run);
    auto device = std::make_unique<hv::GLRenderDevice>();
    {
        hv::LightmapAtlas atlas(*device, 1024);
        atlas.build(model, {}, hv::SurfaceTransform{}, nullptr, nullptr, 0.0f);
        uint64_t frame = 0;
        for (auto _ : state) {
            ++frame;
            atlas.updateAnimated(model, frame, nullptr, static_cast<float>(frame) / 60.0f);
            glFinish();
        }
        state.SetItemsProcessed(state.iterations() * 200);
    }
}
BENCHMARK(BM_AnimatedLightmaps)->Unit(benchmark::kMillisecond);

// The yardstick for the animated lightmaps: one whole 1024 × 1024 page uploaded.
void BM_LightmapPageUpload(benchmark::State& state) {
    HiddenGLContext gl(16);
    if (!gl.context) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    auto device = std::make_unique<hv::GLRenderDevice>();
    std::vector<uint8_t> pixels(1024 * 1024 * 4, 0x80);
    const uint32_t texture = device->createTexture(1024, pixels.data());
    for (auto _ : state) {
        device->updateTexture(texture, 0, 0, 1024, 1024, pixels.data());
        glFinish();
    }
    device->deleteTextures({texture});
}
BENCHMARK(BM_LightmapPageUpload)->Unit(benchmark::kMillisecond);

// The atlas of 5,000 unlit surfaces of random sizes, pages created on the device.
void BM_AtlasBuild(benchmark::State& state) {
    HiddenGLContext gl(16);
    if (!gl.context) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    hv::BspModel model = lightmapModel(static_cast<int>(state.range(0)), 1, 1, {});
    std::mt19937 rng(9);
    std::uniform_int_distribution<int32_t> size(2, 32);
    for (hv::LightMapIndex& map : model.lightMaps) {
        map.samplesU = size(rng);
        map.samplesV = size(rng);
    }
    const std::vector<hv::RgbColour> ambients(model.surfs.size(), {0.3f, 0.3f, 0.35f});
    auto device = std::make_unique<hv::GLRenderDevice>();
    {
        hv::LightmapAtlas atlas(*device, 1024);
        for (auto _ : state) {
            atlas.build(model, ambients, hv::SurfaceTransform{}, nullptr, nullptr, 0.0f);
            glFinish();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AtlasBuild)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
