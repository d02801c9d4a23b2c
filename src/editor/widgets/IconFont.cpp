#include "editor/widgets/IconFont.h"

namespace hv::editor {

void mergeIconFont(ImFontAtlas& atlas) {
    // This ImGui loads only the glyphs of the ranges it is given, so the range must cover every icon.
    static const ImWchar ranges[] = {iconFirstCodepoint, iconLastCodepoint, 0};
    ImFontConfig config;
    config.MergeMode = true;
    config.GlyphOffset = ImVec2(0.0f, 1.0f);
    config.GlyphMinAdvanceX = 13.0f;
    atlas.AddFontFromMemoryCompressedTTF(iconFontCompressed, static_cast<int>(iconFontCompressedSize), 13.0f,
                                         &config, ranges);
}

} // namespace hv::editor
