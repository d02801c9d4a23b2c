#pragma once

#include <cstdint>
#include <string_view>

namespace hv {

enum class RenderMode : uint8_t;

// The mode's name in menus; an empty string for a value outside the six modes.
const char* renderModeName(RenderMode mode);
// The mode of a lower-case keyword ("textured", "wireframe", "zones", "bspcuts", "lighting", "unlit"):
// exact bytes only. Leaves out untouched and returns false for anything else.
bool parseRenderMode(std::string_view text, RenderMode& out);

} // namespace hv
