/*
 * Checks the embedded icon font through ImGui's font atlas, once alone and once merged into the
 * default font. Both tests share one set of code points: the first demands that the font's glyphs
 * equal it, the second that each of them is found after the merge.
 */
#include "editor/widgets/IconFont.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <set>

namespace hv::editor {
namespace {

const std::set<ImWchar> iconCodepoints = {
    0xEA27, 0xEA4A, 0xEA77, 0xEA7A, 0xEA9A, 0xEAA4, 0xEAA7, 0xEABA, 0xEAEA, 0xEAF1, 0xEAFC,
    0xEB04, 0xEB0A, 0xEB0C, 0xEB1B, 0xEB1C, 0xEB40, 0xEB41, 0xEB4D, 0xEB51, 0xEB62, 0xEB77,
    0xEB78, 0xEBB5, 0xEBB8, 0xEBD3, 0xEBEF, 0xEC40, 0xEC8B, 0xED46, 0xEDBA, 0xEE9D, 0xEEBD,
    0xEF20, 0xEF23, 0xEF91, 0xEFD0, 0xF22F, 0xF291, 0xF51B, 0xFA97, 0xFAF7, 0xFAFA,
};

// The compressed font decodes, and its character map holds exactly the interface's icons.
TEST(IconFont, CharacterMapHoldsExactlyTheIcons) {
    ImFontAtlas atlas;
    // One inclusive range ended by a zero. ImGui keeps the pointer until the atlas is built, so
    // the array has to outlive the call.
    static const ImWchar everything[] = {0x0001, 0xFFFF, 0};
    ImFont* font = atlas.AddFontFromMemoryCompressedTTF(
        iconFontCompressed, static_cast<int>(iconFontCompressedSize), 13.0f, nullptr, everything);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(atlas.Build());
    std::set<ImWchar> found;
    for (const ImFontGlyph& glyph : font->Glyphs)
        found.insert(static_cast<ImWchar>(glyph.Codepoint));
    EXPECT_EQ(found, iconCodepoints);
}

TEST(IconFont, MergedIntoTheDefaultFont) {
    ImFontAtlas atlas;
    ImFont* font = atlas.AddFontDefault();
    mergeIconFont(atlas);
    ASSERT_TRUE(atlas.Build());
    for (ImWchar codepoint : iconCodepoints) {
        // This lookup gives null for an absent glyph; FindGlyph would hand back the fallback glyph
        // and hide the gap.
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(codepoint);
        ASSERT_NE(glyph, nullptr) << std::hex << codepoint;
        EXPECT_GE(glyph->AdvanceX, 13.0f);
    }
    EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
}

} // namespace
} // namespace hv::editor
