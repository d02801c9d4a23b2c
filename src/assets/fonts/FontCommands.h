#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace hv {
struct FontGlyph;
class UFont;
class UObject;
} // namespace hv

// The texture handler's font commands: FONT IMPORT (also NEW FONTFACTORY) cuts a one-page font out of an
// image whose glyph cells are framed by index 255; NEW TRUETYPEFONTFACTORY builds a font of many pages
// from a glyph list and one image per page, the files the font export writes.
namespace hv::compiler {

struct AssetCommandContext;

// The texture flags of a font page: palette index 0 shows through; every other texture flag is cleared.
inline constexpr uint32_t pageTextureFlags = 2;

// Both take the parameter text after the command words and report through the context's message sink.
void importFontCommand(const AssetCommandContext& context, std::string_view text);
void runTrueTypeFontFactory(const AssetCommandContext& context, std::string_view text);

// The glyphs of a glyph list text: decimal integers separated by white space, four to a glyph (x, y,
// width, height), read until one is missing or is no number that fits 32 bits.
std::vector<FontGlyph> readGlyphList(std::string_view text);

// <base>/Fonts/<font>.txt and <base>/Fonts/<font>_<page>.pcx.
std::filesystem::path fontGlyphListPath(const std::filesystem::path& base, std::string_view font);
std::filesystem::path fontPagePath(const std::filesystem::path& base, std::string_view font, uint32_t page);

// A new font of that name inside the outer; null when the class makes no font.
UFont* newFontObject(UObject* outer, std::string_view name);
// Ends a font command. A complete font takes the place of the object it replaces, which only now is
// retired; an incomplete one is retired with everything made inside it, and the old object stays.
void settleNewFont(UFont* font, UObject* replaced, bool complete);

} // namespace hv::compiler
