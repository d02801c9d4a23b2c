// The off-screen render of the perspective pane being drawn.
#include "editor/level/Document.h"
#include "editor/selection/ActorFilters.h"
#include "editor/viewports/Viewports.h"

#include "core/ScopeExit.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

#include <epoxy/gl.h>

#include <utility>

namespace hv::editor {

namespace {

constexpr uint8_t spriteDrawType = 1;

// Sprite actors hidden in the game, with the bHidden word each had.
std::vector<std::pair<UObject*, uint32_t>> hiddenSprites(const std::vector<UObject*>& actors) {
    std::vector<std::pair<UObject*, uint32_t>> sprites;
    for (UObject* actor : actors) {
        if (!actor)
            continue;
        const auto hidden = scriptValueAt<uint32_t>(*actor, offsets::Actor::bHidden);
        if (hidden != 0 && scriptValueAt<uint8_t>(*actor, offsets::Actor::DrawType) == spriteDrawType &&
            scriptValueAt<UObject*>(*actor, offsets::Actor::Texture) != nullptr)
            sprites.emplace_back(actor, hidden);
    }
    return sprites;
}

} // namespace

void Viewports::renderPane(int width, int height) {
    ensurePaneTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, paneTarget_.framebuffer);
    // The editor shows sprites that the game hides, for this render only: a render that throws (objects
    // load on demand) must not leave them shown for a later save to store.
    const auto sprites = hiddenSprites(document_.actors());
    ScopeExit restore([&] {
        for (const auto& [actor, hidden] : sprites)
            setScriptValueAt(*actor, offsets::Actor::bHidden, hidden);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    });
    for (const auto& sprite : sprites)
        setScriptValueAt(*sprite.first, offsets::Actor::bHidden, uint32_t{0});
    if (!sceneRenderer_)
        return;
    sceneRenderer_->beginFrame(width, height);
    sceneRenderer_->setRenderMode(static_cast<RenderMode>(currentRenderMode_));
    sceneRenderer_->render(document_.level(), visibleActors(document_.actors()), camera_.location,
                           camera_.rotation, nullptr, camera_.fov, currentPane_);
    sceneRenderer_->setRenderMode(RenderMode::Textured);
    sceneRenderer_->endFrame();
}

} // namespace hv::editor
