#pragma once

#include <imgui.h>

namespace hv::editor {

// The interface's icon glyphs: a subset of the Tabler Icons font in ImGui's compressed font form, made by
// scripts/make-icon-font.py. Its 43 code points all lie in the range below.
extern const unsigned char iconFontCompressed[];
extern const unsigned iconFontCompressedSize;

inline constexpr ImWchar iconFirstCodepoint = 0xEA27;
inline constexpr ImWchar iconLastCodepoint = 0xFAFA;

// The glyphs the gizmos and the brush menus show.
inline constexpr unsigned scaleGlyph = 0xEA27;
inline constexpr unsigned moverGlyph = 0xEA4A;
inline constexpr unsigned mirrorGlyph = 0xEAA7;
inline constexpr unsigned clipGlyph = 0xEB1B;
inline constexpr unsigned extrudeGlyph = 0xEC8B;
inline constexpr unsigned rotateGlyph = 0xEF20;
inline constexpr unsigned moveGlyph = 0xF22F;
inline constexpr unsigned lengthGlyph = 0xF291;

// Merges the icons into the font added last, at 13 pixels, one pixel lower and at least 13 wide.
void mergeIconFont(ImFontAtlas& atlas);

} // namespace hv::editor
