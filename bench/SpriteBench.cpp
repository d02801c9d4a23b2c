/*
 * Measures the scene renderer's processor work for a frame of sprites, with a device that answers
 * texture lookups from one fixed entry. The actors are built once and kept, while the renderer and
 * its view are made anew for each run of the benchmark, outside the timed loop.
 */
#include "NullRenderDevice.h"

#include "core/ScriptValues.h"
#include "package/resources/UTexture.h"
#include "render/scene/SceneRenderer.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every texture has an entry, so every sprite reaches the device.
class SpriteDevice : public NullRenderDevice {
public:
    const hv::GLTextureEntry* textureEntry(hv::UTexture* texture) override {
        return texture ? &entry_ : nullptr;
    }

private:
    hv::GLTextureEntry entry_{1, 64, 64, 0, 0, 1, 1};
};

// `count` sprite actors over eight textures, every other one translucent (Style 3); made once.
const std::vector<hv::UObject*>& spriteActors(int count) {
    // Kept across calls because the benchmark function may be run several times. The first call's
    // count decides the size; later calls get the same list whatever they ask for.
    static std::vector<hv::UObject*> sprites;
    if (!sprites.empty())
        return sprites;
    hv::test::prepareEngineAndFireClasses();
    std::vector<hv::UObject*> textures;
    for (int t = 0; t < 8; ++t) {
        auto* texture = dynamic_cast<hv::UTexture*>(
            hv::test::makeScriptObject("Engine.Texture", "SpriteBenchTexture" + std::to_string(t)));
        hv::MipMap mip;
        mip.uSize = mip.vSize = 64;
        texture->mips.push_back(mip);
        textures.push_back(texture);
    }
    for (int i = 0; i < count; ++i) {
        hv::UObject* a = hv::test::makeScriptObject("Engine.Actor", "SpriteBenchActor" + std::to_string(i));
        hv::setScriptValueAt(*a, hv::offsets::Actor::Texture, textures[static_cast<size_t>(i % 8)]);
        hv::setScriptValueAt<uint8_t>(*a, hv::offsets::Actor::DrawType, 1);
        // Texture and style go together: as 8 is even, odd-numbered textures are used by
        // translucent sprites alone.
        hv::setScriptValueAt<uint8_t>(*a, hv::offsets::Actor::Style, i % 2 ? 3 : 1);
        hv::setScriptValueAt(*a, hv::offsets::Actor::DrawScale, 1.0f);
        hv::setScriptValueAt(*a, hv::offsets::Actor::ScaleGlow, 1.0f);
        // Actor 100 stands at x = 103, y = 7. The pair repeats only after 97 · 31 = 3007 actors,
        // so a thousand sprites have distinct places.
        hv::setScriptValueAt(*a, hv::offsets::Actor::Location,
                             hv::Vector{static_cast<float>(100 + i % 97), static_cast<float>(i % 31), 0.0f});
        sprites.push_back(a);
    }
    return sprites;
}

// One frame of the sprites: each gets its order key and is drawn or queued, then the queue is sorted and
// drawn.
void BM_SpriteFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<hv::UObject*>& sprites = spriteActors(count);
    hv::SceneRenderer scene(std::make_unique<SpriteDevice>());
    hv::SceneRenderer::View view;
    scene.makeView(view, {0, 0, 0}, hv::Coords{}, 90.0f, 4.0f);
    for (auto _ : state) {
        for (hv::UObject* a : sprites) {
            scene.actorSortKey(a, view);
            scene.drawSprite(a, view);
        }
        // Inside the timed loop, so that the sorting and drawing of the queue count towards the
        // frame.
        scene.flushTranslucent(view);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteFrame)->Arg(1000);

} // namespace
