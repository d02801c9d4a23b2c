#pragma once

#include <string>
#include <utility>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

// The names (without the leading b) of the texture's set flags, in the Texture Properties window's
// order, separated by blanks; "None" when none is set.
std::string textureFlagsText(const UObject& texture);
// The preview size: the longer side at most 256 pixels, small textures not enlarged.
std::pair<float, float> texturePreviewSize(float width, float height);

} // namespace hv::editor
