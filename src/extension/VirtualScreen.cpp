/*
 * Derives the virtual sizes from the screen size in the GUI state on each call, so nothing here
 * goes stale after a resize. The scale follows from the 4:3 height, the other sizes divide by that
 * scale, and the coverage test compares a window with the resulting band.
 */
#include "extension/VirtualScreen.h"

#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

float guiAspectHeight() {
    const GuiState& state = guiState();
    return std::min(0.75f * state.screenWidth, state.screenHeight);
}

float guiScale() {
    return std::max(1.0f, std::round(guiAspectHeight() / 600.0f));
}

float rootWindowWidth() {
    return std::round(std::ceil(guiAspectHeight() / guiScale()) * 4.0f / 3.0f);
}

float virtualScreenHeight() {
    return std::ceil(guiState().screenHeight / guiScale());
}

float virtualScreenWidth() {
    const float scale = guiScale();
    const float height = std::ceil(guiAspectHeight() / scale);
    // At 1920 by 1080 the scale is round(1.8) = 2 and the height 540, so the band is max(720,
    // min(960, 960)) = 960.
    return std::max(rootWindowWidth(),
                    std::min(height * 16.0f / 9.0f, std::ceil(guiState().screenWidth / scale)));
}

bool coversVirtualWidth(UWindow* window, float absoluteX) {
    if (!window || !window->parentWindow())
        return false;
    const URootWindow* root = window->rootWindow();
    if (!root)
        return false;
    const float virtualWidth = virtualScreenWidth();
    const float rootWidth = scriptValueAt<float>(*root, offsets::Window::Width);
    // The band is centred on the root: widths 960 and 720 put its left edge 120 units left of the
    // root.
    const float left = root->layoutX - std::round((virtualWidth - rootWidth) * 0.5f);
    const float width = scriptValueAt<float>(*window, offsets::Window::Width);
    return absoluteX <= left + 0.5f && absoluteX + width >= virtualWidth + left - 0.5f;
}

} // namespace hv::extension
