/*
 * Installs host callbacks through the four hook setters and checks that a new callback destroys
 * the one before it. Ownership is read from a shared_ptr captured by the callbacks, whose use
 * count tells how many of them are still alive.
 */
#include "core/Vector.h"
#include "extension/GuiHost.h"
#include "extension/GuiState.h"

#include <gtest/gtest.h>

#include <memory>

namespace hv::extension {
namespace {

TEST(GuiHooks, EachSetterReplacesAndDestroysItsHook) {
    GuiState& state = guiState();
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    setViewportRenderHook([first](Canvas2D&, const void*) {});
    setDrawActorHook([first](Canvas2D&, const ActorDrawRequest&) {});
    setProjectHook([first](const Vector&, float&, float&) { return ++*first > 0; });
    setPlaySoundHook([first](UObject*, UObject*, float, float) { ++*first; });
    // The local pointer and four captures make 5; a stray copy kept by a setter would raise it.
    EXPECT_EQ(first.use_count(), 5);
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_TRUE(state.projectHook(Vector{}, x, y));
    state.playSoundHook(nullptr, nullptr, 1.0f, 1.0f);
    // The project hook raised the number to 1, hence its true result, and the sound hook to 2.
    EXPECT_EQ(*first, 2);

    setViewportRenderHook([second](Canvas2D&, const void*) {});
    setDrawActorHook([second](Canvas2D&, const ActorDrawRequest&) {});
    setProjectHook([second](const Vector&, float&, float&) { return false; });
    setPlaySoundHook([second](UObject*, UObject*, float, float) {});
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(second.use_count(), 5);

    // A null hook empties the slot, which also leaves the global state clear for other tests.
    setViewportRenderHook(nullptr);
    setDrawActorHook(nullptr);
    setProjectHook(nullptr);
    setPlaySoundHook(nullptr);
    EXPECT_EQ(second.use_count(), 1);
    EXPECT_FALSE(state.viewportHook || state.drawActorHook || state.projectHook || state.playSoundHook);
}

} // namespace
} // namespace hv::extension
