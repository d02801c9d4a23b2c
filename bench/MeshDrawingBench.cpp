/*
 * Compares drawing a crowd of mesh actors when nothing has changed with drawing it when the eye
 * has moved. The crowd's constructor prepares a renderer on a null device, a nearly empty level,
 * one shared mesh, the lights and the actors. A frame then submits each actor and flushes the
 * batches. Both benchmarks draw one frame before timing, so the cost of the first draw is left
 * out.
 */
#include "NullRenderDevice.h"

#include "package/resources/ULevel.h"
#include "package/resources/UMesh.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "render/scene/SceneRenderer.h"
#include "render/support/SceneRendererProbe.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies the raw bytes of the value, so T must have exactly the width of the property. That is why
// callers name uint8_t for byte properties, where a plain literal would write four bytes.
template <class T> void setValue(hv::UObject* object, uint64_t offset, const T& value) {
    std::memcpy(object->propertyBlock + offset, &value, sizeof value);
}

// The null device with a texture entry for every texture, so that mesh faces reach their batches.
class EntryDevice : public NullRenderDevice {
public:
    const hv::GLTextureEntry* textureEntry(hv::UTexture* texture) override {
        if (!texture)
            return nullptr;
        // The first request for a texture creates its entry, and later ones find it again. The
        // name is the entry count after insertion, so names start at 1 and do not repeat. Map
        // nodes do not move, so pointers handed out earlier remain valid as more textures arrive.
        auto [it, added] = entries_.try_emplace(texture);
        if (added)
            it->second.name = static_cast<uint32_t>(entries_.size());
        return &it->second;
    }

private:
    std::map<hv::UTexture*, hv::GLTextureEntry> entries_;
};

// 300 mesh actors sharing a 1000-vertex mesh (a 25 × 40 grid, 1872 faces) in one leaf of a 2048-unit room,
// lit by 50 non-static lights of radius 1000, seen from the room's middle.
struct MeshCrowd {
    std::unique_ptr<hv::SceneRenderer> scene = std::make_unique<hv::SceneRenderer>(std::make_unique<EntryDevice>());
    hv::UModel model;
    hv::ULevel level;
    std::vector<hv::UObject*> actors;
    hv::UMesh* mesh = nullptr;
    hv::SceneRenderer::View view;

    MeshCrowd() {
        // Numbers each crowd so that its objects get names of their own, since a process builds
        // more than one.
        static int crowds = 0;
        const std::string tag = std::to_string(++crowds);
        hv::test::prepareEngineAndFireClasses();
        // The fixed seed gives every crowd the same placement of lights and actors, so the two
        // benchmarks draw the same scene.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> place(0.0f, 2048.0f);
        model.zones.resize(64);
        model.leaves.resize(1);
        model.lights.push_back(nullptr);
        level.model = &model;
        scene->buildLevelGeometry(&level, {});

        auto* skin = dynamic_cast<hv::UTexture*>(hv::test::makeScriptObject("Engine.Texture", "Skin" + tag));
        skin->mips.emplace_back();
        mesh = hv::test::makeObject<hv::UMesh>("Grid" + tag);
        constexpr int columns = 25, rows = 40;
        mesh->frameVerts = columns * rows;
        mesh->scale = {1, 1, 1};
        mesh->textures = {skin};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                mesh->vertices.push_back({static_cast<float>(c) * 4.0f, static_cast<float>(r) * 4.0f,
                                          static_cast<float>((c * r) % 7)});
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c) {
                // Vertices are numbered row by row, 25 to a row. The cell at row 1, column 2 has v
                // = 27, right = 28, up = 52 and diagonal = 53, giving the triangles 27, 28, 53 and
                // 27, 53, 52.
                const auto v = static_cast<uint16_t>(r * columns + c);
                const uint16_t right = v + 1, up = static_cast<uint16_t>(v + columns), diagonal = up + 1;
                mesh->triangles.push_back({{v, right, diagonal}, {}, 0, 0});
                mesh->triangles.push_back({{v, diagonal, up}, {}, 0, 0});
            }

        std::vector<hv::UObject*> lights;
        for (int i = 0; i < 50; ++i) {
            hv::UObject* light = hv::test::makeScriptObject("Engine.Actor", "Lamp" + tag + "_" + std::to_string(i));
            // Halving the third coordinate keeps the lights, and the actors below, between heights
            // 0 and 1024.
            setValue(light, hv::offsets::Actor::Location, hv::Vector{place(rng), place(rng), place(rng) / 2});
            setValue<uint8_t>(light, hv::offsets::Actor::LightType, 1);
            setValue<uint8_t>(light, hv::offsets::Actor::LightBrightness, 128);
            setValue<uint8_t>(light, hv::offsets::Actor::LightRadius, 39);
            lights.push_back(light);
        }
        scene->collectLights(lights);
        for (int i = 0; i < 300; ++i) {
            hv::UObject* actor = hv::test::makeScriptObject("Engine.Actor", "Mesh" + tag + "_" + std::to_string(i));
            setValue<hv::UObject*>(actor, hv::offsets::Actor::Mesh, mesh);
            setValue<uint8_t>(actor, hv::offsets::Actor::DrawType, 2);
            setValue(actor, hv::offsets::Actor::DrawScale, 1.0f);
            setValue(actor, hv::offsets::Actor::ScaleGlow, 1.0f);
            setValue(actor, hv::offsets::Actor::Location, hv::Vector{place(rng), place(rng), place(rng) / 2});
            actors.push_back(actor);
        }
        scene->makeView(view, {1024, 1024, 256}, hv::Coords{}, 90.0f, 4.0f);
    }

    // One whole frame. The flush belongs to it: the batches gathered from the actors are finished
    // here and not carried into the next frame.
    void drawAll() {
        for (hv::UObject* actor : actors)
            scene->drawMeshActor(actor, view);
        scene->flushMeshBatches();
    }
};

// Nothing changes between frames: each mesh costs its key comparisons and a batch merge.
void BM_MeshActorsCached(benchmark::State& state) {
    MeshCrowd crowd;
    crowd.drawAll();
    for (auto _ : state)
        crowd.drawAll();
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_MeshActorsCached)->Unit(benchmark::kMillisecond);

// The eye moves every frame: every mesh is relit (its geometry kept), 1000 vertices under its lights.
void BM_MeshActorsRelit(benchmark::State& state) {
    MeshCrowd crowd;
    crowd.drawAll();
    for (auto _ : state) {
        // The height only ever rises, so no frame sees the eye where an earlier one had it and
        // lighting kept from before cannot be reused.
        crowd.view.location.z += 1.0f;
        crowd.drawAll();
    }
    // Read after the loop, so it shows the lights as the last drawn frame left them.
    state.counters["lights"] = static_cast<double>(hv::SceneRendererProbe(*crowd.scene).currentLights.size());
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_MeshActorsRelit)->Unit(benchmark::kMillisecond);

} // namespace
