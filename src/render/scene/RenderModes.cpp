/*
 * Converts a RenderMode to its menu name and a keyword to its RenderMode, both through tables
 * indexed by the enumerator's value.
 */
#include "render/scene/RenderModes.h"

#include "render/scene/SceneRenderer.h"

#include <array>

namespace hv {

namespace {

constexpr std::array<const char*, 6> modeNames{"Textured", "Wireframe",     "Zone/Portal",
                                               "BSP Cuts", "Lighting Only", "Unlit"};
// The order must follow the enumerators: "bspcuts" sits at index 3, which the cast in
// parseRenderMode turns into BspCuts.
constexpr std::array<std::string_view, 6> modeKeywords{"textured", "wireframe", "zones",
                                                       "bspcuts",  "lighting",  "unlit"};

} // namespace

const char* renderModeName(RenderMode mode) {
    const auto index = static_cast<size_t>(mode);
    return index < modeNames.size() ? modeNames[index] : "";
}

bool parseRenderMode(std::string_view text, RenderMode& out) {
    for (size_t i = 0; i < modeKeywords.size(); ++i)
        if (text == modeKeywords[i]) {
            out = static_cast<RenderMode>(i);
            return true;
        }
    return false;
}

} // namespace hv
