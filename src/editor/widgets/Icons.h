/*
 * Names the icon glyphs so that interface code need not spell out code points. Each constant is
 * one code point between iconFirstCodepoint and iconLastCodepoint, the only range mergeIconFont
 * loads. A new icon must lie in that range and also be present in the embedded font subset.
 */
#pragma once

// Glyphs of the interface's icon font (IconFont.h), as UTF-8 texts for iconLabel.
namespace hv::editor::icons {

// This is the last code point of the loaded range, so lowering iconLastCodepoint would drop this
// icon.
inline constexpr const char* actors = "\uFAFA";
inline constexpr const char* classes = "\uEE9D";
inline constexpr const char* textures = "\uEB0A";
inline constexpr const char* brush = "\uEBB8";
inline constexpr const char* surface = "\uF51B";
inline constexpr const char* sounds = "\uEB51";
inline constexpr const char* music = "\uEAFC";
inline constexpr const char* meshes = "\uEF23";

inline constexpr const char* file = "\uEAA4";
inline constexpr const char* openMap = "\uFAF7";
// Shares its glyph with file.
inline constexpr const char* newMap = "\uEAA4";
inline constexpr const char* save = "\uEB62";
inline constexpr const char* play = "\uED46";
inline constexpr const char* edit = "\uEB04";
inline constexpr const char* undo = "\uEB77";
inline constexpr const char* redo = "\uEB78";
inline constexpr const char* duplicate = "\uEA7A";
inline constexpr const char* remove = "\uEB41";
inline constexpr const char* search = "\uEB1C";
inline constexpr const char* actor = "\uEB4D";
inline constexpr const char* build = "\uEF91";
inline constexpr const char* view = "\uEA9A";
inline constexpr const char* focus = "\uEBD3";
inline constexpr const char* resetCameras = "\uEEBD";
inline constexpr const char* grid = "\uEABA";
inline constexpr const char* layout = "\uEDBA";
inline constexpr const char* script = "\uEA77";
inline constexpr const char* tools = "\uEB40";
inline constexpr const char* log = "\uEBEF";

// Shares its glyph with resetCameras.
inline constexpr const char* paneView = "\uEEBD";
inline constexpr const char* maximize = "\uEAEA";
inline constexpr const char* restore = "\uEAF1";

} // namespace hv::editor::icons
