/*
 * Times the processor side of a scene renderer's lighting and fog over a device that draws
 * nothing, so no graphics work enters the figures. Two benchmarks share a seeded room of lights
 * and mesh actors: one repeats a frame's sequence of time, frame start, light selection and vertex
 * lighting, while the other gathers lights once and times the vertices alone. The third lays out
 * its own floor and writes the renderer's frame state through a probe, because it calls the fog
 * map code without beginning a frame. Setup stays outside the timed loops, and results are summed
 * so that the compiler cannot drop the work.
 */
#include "NullRenderDevice.h"

#include "core/VectorMath.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "render/scene/SceneRenderer.h"
#include "render/support/SceneRendererProbe.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The size of T decides how many bytes are written at the offset. Callers name the type for byte
// properties, because a bare literal such as 128 would deduce int and overwrite the three bytes
// that follow.
template <class T> void setLightingValue(hv::UObject* object, uint64_t offset, const T& value) {
    std::memcpy(object->propertyBlock + offset, &value, sizeof value);
}

// 200 mesh actors of 500 vertices in one leaf of a 2048-unit room, lit by 40 lights of radius 1000 in the
// frame's light list, the static half of them also in the leaf's light run.
struct MeshRoom {
    std::unique_ptr<hv::SceneRenderer> scene =
        std::make_unique<hv::SceneRenderer>(std::make_unique<NullRenderDevice>());
    hv::UModel model;
    hv::ULevel level;
    std::vector<hv::UObject*> actors;
    std::vector<std::vector<hv::Vector>> positions;
    std::vector<std::vector<hv::Vector>> normals;

    MeshRoom() {
        // The benchmark library may call a benchmark function several times while it settles the
        // iteration count, and each call builds a room. The counter keeps object names distinct
        // between them: Lamp1_0 in the first, Lamp2_0 in the second.
        static int rooms = 0;
        const std::string tag = std::to_string(++rooms);
        hv::test::prepareEngineAndFireClasses();
        // The fixed seed gives every room the same layout, so runs can be compared. An added or
        // reordered draw shifts all the values after it.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> place(0.0f, 2048.0f), unit(-1.0f, 1.0f);
        model.zones.resize(64);
        model.leaves.resize(1);
        // The level points into this same object, so a room must stay where it was built.
        level.model = &model;
        scene->buildLevelGeometry(&level, {});
        std::vector<hv::UObject*> lights;
        for (int i = 0; i < 40; ++i) {
            hv::UObject* light =
                hv::test::makeScriptObject("Engine.Actor", "Lamp" + tag + "_" + std::to_string(i));
            setLightingValue(light, hv::offsets::Actor::Location, hv::Vector{place(rng), place(rng), place(rng) / 2});
            setLightingValue<uint8_t>(light, hv::offsets::Actor::LightType, 1);
            setLightingValue<uint8_t>(light, hv::offsets::Actor::LightBrightness, 128);
            setLightingValue<uint8_t>(light, hv::offsets::Actor::LightRadius, 39);
            // Odd indices become static, 20 of the 40. The test below puts the same lights in the
            // leaf's run, so the two conditions must change together.
            setLightingValue<uint32_t>(light, hv::offsets::Actor::bStatic, i % 2);
            if (i % 2)
                model.lights.push_back(light);
            lights.push_back(light);
        }
        // The null entry closes the run after the 20 static lights, so it is pushed once the loop
        // is done.
        model.lights.push_back(nullptr);
        scene->collectLights(lights);
        for (int i = 0; i < 200; ++i) {
            hv::UObject* actor =
                hv::test::makeScriptObject("Engine.Actor", "Mesh" + tag + "_" + std::to_string(i));
            const hv::Vector at{place(rng), place(rng), place(rng) / 2};
            setLightingValue(actor, hv::offsets::Actor::Location, at);
            actors.push_back(actor);
            positions.emplace_back();
            normals.emplace_back();
            for (int v = 0; v < 500; ++v) {
                // Each vertex lies within 40 units of its actor on each axis: an actor at x = 100
                // has vertices from 60 to 140.
                positions.back().push_back(at + hv::Vector{unit(rng), unit(rng), unit(rng)} * 40.0f);
                normals.back().push_back(hv::unitVector(hv::Vector{unit(rng), unit(rng), unit(rng)}));
            }
        }
    }
};

// One frame of the mesh pass's lighting: every actor's light selection, then its 500 vertices lit.
void BM_MeshLightSelectionAndVertices(benchmark::State& state) {
    MeshRoom room;
    hv::SceneRenderer& scene = *room.scene;
    const hv::Vector eye{1024, 1024, 200};
    const hv::RgbColour ambient{0.1f, 0.1f, 0.1f};
    double t = 0.0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        // Set before beginFrame, so that the new frame starts with its own time, a sixtieth of a
        // second after the last.
        scene.setFixedTime(t);
        scene.beginFrame(64, 64);
        float sum = 0.0f;
        for (size_t a = 0; a < room.actors.size(); ++a) {
            // Must come before this actor's vertices: vertexLight is passed no light list and
            // works from what the scene holds.
            scene.selectActorLights(room.actors[a]);
            for (size_t v = 0; v < room.positions[a].size(); ++v)
                sum += scene
                           .vertexLight(room.actors[a], room.positions[a][v], room.normals[a][v], ambient,
                                        &eye, 1.0f)
                           .r;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Read after the loop, so this is the set left by the last actor, not a mean over all of them.
    state.counters["lights"] = static_cast<double>(hv::SceneRendererProbe(scene).currentLights.size());
    // An item is one vertex, 100,000 per iteration; the factors repeat the literals in MeshRoom
    // and must follow them.
    state.SetItemsProcessed(state.iterations() * 200 * 500);
}
BENCHMARK(BM_MeshLightSelectionAndVertices)->Unit(benchmark::kMillisecond);

// The vertex lighting alone with all 40 lights in the set.
void BM_VertexLightFortyLights(benchmark::State& state) {
    MeshRoom room;
    hv::SceneRenderer& scene = *room.scene;
    // From this centre the farthest corner a light can occupy is 1536 units away, so a radius of
    // 4096 takes in the whole room.
    scene.gatherLightsNear({1024, 1024, 512}, 4096.0f);
    const hv::Vector eye{1024, 1024, 200};
    for (auto _ : state) {
        float sum = 0.0f;
        // Nothing in the loop selects lights again, so the set gathered above serves every vertex.
        for (size_t a = 0; a < room.actors.size(); ++a)
            for (size_t v = 0; v < room.positions[a].size(); ++v)
                sum += scene.vertexLight(nullptr, room.positions[a][v], room.normals[a][v], {}, &eye, 1.0f).g;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["lights"] = static_cast<double>(hv::SceneRendererProbe(scene).currentLights.size());
    state.SetItemsProcessed(state.iterations() * 200 * 500);
}
BENCHMARK(BM_VertexLightFortyLights)->Unit(benchmark::kMillisecond);

// 16 floor surfaces with 64 × 64 fog grids under 8 volumetric lights, the eye moving every frame so
// every map is computed and uploaded again.
void BM_SurfaceFogMaps(benchmark::State& state) {
    hv::test::prepareEngineAndFireClasses();
    hv::SceneRenderer scene(std::make_unique<NullRenderDevice>());
    hv::UModel model;
    hv::ULevel level;
    level.model = &model;
    model.zones.resize(64);
    // The surfaces refer to these by index: 0 is the floor normal, 1 and 2 are the texture axes.
    model.vectors = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    const int surfaces = 16;
    for (int i = 0; i < surfaces; ++i) {
        // A 4 by 4 layout at a pitch of 512 units: surface 6 starts at x = 1024, y = 512. The
        // light map's 64 samples at 8 units span the same 512.
        const float x = static_cast<float>(i % 4) * 512.0f, y = static_cast<float>(i / 4) * 512.0f;
        hv::LightMapIndex map;
        map.samplesU = map.samplesV = 64;
        map.spacingU = map.spacingV = 8.0f;
        map.pan = {x, y, 0};
        model.lightMaps.push_back(map);
        model.points.push_back({x, y, 0});
        hv::BspSurf surf;
        surf.basePoint = static_cast<int32_t>(model.points.size() - 1);
        surf.normalVector = 0;
        surf.textureUVector = 1;
        surf.textureVVector = 2;
        surf.lightMap = i;
        model.surfs.push_back(surf);
        hv::BspNode node;
        node.plane = {0, 0, 1, 0};
        // Each pass adds one light map, point, surface and node, so all four share the index i.
        node.surf = i;
        model.nodes.push_back(node);
    }
    scene.buildLevelGeometry(&level, {});
    hv::SceneRendererProbe probe(scene);
    probe.visibilityFrame = 1;
    // Each stamp equals the visibilityFrame just set, and each count below equals the number of
    // lights pushed later. Both are assigned after buildLevelGeometry so that building cannot
    // replace them.
    probe.levelGeometry.nodeFrameStamps.assign(model.nodes.size(), 1);
    probe.levelGeometry.nodeVolumetricCounts.assign(model.nodes.size(), 8);
    hv::SceneRenderer::View view;
    view.volumetric = true;
    const hv::Vector eye{1024, 1024, 300};
    for (int i = 0; i < 8; ++i) {
        const hv::Vector at{256.0f + 200.0f * static_cast<float>(i),
                            256.0f + 180.0f * static_cast<float>(i % 4), 80};
        probe.volumetricLights.push_back(hv::makeVolumeLight(at - eye, 9, 128, 1.0f));
        // Pushed in step with the light, so that both lists keep the same length and order.
        probe.volumetricColourKeys.push_back({40000, 50000, 65536});
    }
    float step = 0.0f;
    int fogged = 0;
    for (auto _ : state) {
        step += 1.0f;
        // The eye's x runs from 1024 to 1087 and starts over every 64 iterations, so successive
        // iterations differ while the eye stays near the lights.
        view.location = eye + hv::Vector{std::fmod(step, 64.0f), 0, 0};
        // The lights are stored relative to the eye they were built for; the list stays as built.
        ++probe.volumetricGeneration;
        // Reset each iteration, so the counter reports the surfaces fogged in the last one, at
        // most 16.
        fogged = 0;
        for (int s = 0; s < surfaces; ++s)
            fogged += scene.surfaceFogMap(s, view) ? 1 : 0;
        benchmark::DoNotOptimize(fogged);
    }
    state.counters["fogged"] = fogged;
    state.SetItemsProcessed(state.iterations() * surfaces * 64 * 64);
}
BENCHMARK(BM_SurfaceFogMaps)->Unit(benchmark::kMillisecond);

} // namespace
