// NEW TRUETYPEFONTFACTORY: a font of many pages from a glyph list and one image per page.
#include "assets/AssetFiles.h"
#include "assets/AssetHandler.h"
#include "assets/CommandParams.h"
#include "assets/fonts/FontCommands.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureBuilding.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureNames.h"

#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "package/ObjectLookup.h"
#include "package/resources/MipMap.h"
#include "package/resources/UFont.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <charconv>
#include <optional>
#include <string>

namespace hv::compiler {

namespace {

// 16,777,216, the limit that is passed to readAssetFile when the glyph list is read.
constexpr uint64_t largestGlyphList = uint64_t{1} << 24;

// Line breaks count as blanks here, so a glyph list may be laid out over as many lines as it
// likes.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next decimal integer after white space; nothing at the end or before text that is no number.
std::optional<int32_t> nextInteger(std::string_view& text) {
    size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    // std::from_chars takes a minus sign but no plus, so a plus is stepped over first. In "+-5" it
    // is left in place, which makes the conversion fail instead of reading -5.
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-')
        ++at;
    int32_t value = 0;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // Covers both text that is no number and a number outside 32 bits. The text is not advanced in
    // that case.
    if (error != std::errc())
        return std::nullopt;
    text.remove_prefix(size_t(end - text.data()));
    return value;
}

// Every page shows through one palette: colour 0 clear, the others white, or grey ramps when antialiased.
UPalette* makeFontPalette(UFont& font, bool antiAlias) {
    // The palette is made inside the font, so that settleNewFont retires it along with a font that
    // stays incomplete.
    UPalette* palette = newPalette(&font, ObjectFlags::Default);
    if (!palette)
        return nullptr;
    palette->colors.assign(256, 0);
    // The product repeats the index in all four bytes: 128 gives 0x80808080, and 255 gives
    // 0xFFFFFFFF, the same white as without antialiasing. Entry 0 keeps the 0 assigned above.
    for (uint32_t i = 1; i < 256; ++i)
        palette->colors[i] = antiAlias ? i * 0x01010101u : 0xFFFFFFFFu;
    return palette;
}

// The page's texture from its image, through the font palette; null when the image cannot be read.
UTexture* loadPageTexture(const AssetCommandContext& context, UFont& font, const std::string& name,
                          uint32_t page, UPalette* palette) {
    Image image;
    // The image is read before the texture is made, so a page without a readable image leaves no
    // texture object behind. Page 0 of a font named Big is "Fonts/Big_0.pcx".
    if (!readImageFile(context, "Fonts/" + name + "_" + std::to_string(page) + ".pcx", image))
        return nullptr;
    UClass* textureClass = findTextureClass();
    auto* texture =
        textureClass
            ? dynamic_cast<UTexture*>(newObject(textureClass, &font, uniqueObjectName(&font, "Texture"), 0))
            : nullptr;
    if (!texture)
        return nullptr;
    // Collects the names of the properties set on this texture; the calls below add to it, and the
    // pending record takes it over at the end.
    std::vector<Name> set;
    setTextureSize(*texture, image.width, image.height, set);
    prepareTextureProperties(*texture, set);
    // The first mip must exist by now, since front() on an empty list is undefined. The pixels are
    // moved out, and width and height have already been used.
    texture->mips.front().data = std::move(image.pixels);
    applyTextureFlags(*texture, pageTextureFlags, set);
    setObjectProperty(texture, Name("Palette"), palette);
    // setObjectProperty is not given the set, so the name is added by hand.
    set.emplace_back("Palette");
    pendingTextureRecords().push_back({texture, std::move(set)});
    return texture;
}

} // namespace

std::vector<FontGlyph> readGlyphList(std::string_view text) {
    std::vector<FontGlyph> glyphs;
    for (;;) {
        int32_t values[4];
        for (int32_t& value : values) {
            const std::optional<int32_t> read = nextInteger(text);
            // Values already read for an unfinished glyph are dropped: "1 2 3 4 5 6" gives one
            // glyph, and the 5 and 6 are lost.
            if (!read)
                return glyphs;
            value = *read;
        }
        glyphs.push_back({values[0], values[1], values[2], values[3]});
    }
}

void runTrueTypeFontFactory(const AssetCommandContext& context, std::string_view text) {
    std::string name;
    // Stays 64 when the key is absent. A key followed by no number gives 0, which the check below
    // refuses.
    int32_t perPage = 64;
    bool antiAlias = false;
    parseStringParam(text, "NAME=", name);
    parseIntParam(text, "CHARACTERSPERPAGE=", perPage);
    parseBoolParam(text, "ANTIALIAS=", antiAlias);
    const std::filesystem::path listPath = fontGlyphListPath(context.baseDirectory, name);
    // A missing name or a page size below 1 skips the reading and ends in the same warning as an
    // unreadable list. This also keeps zero out of the division by perPage in the loop.
    const std::optional<std::string> list =
        name.empty() || perPage < 1 ? std::nullopt : readAssetFile(listPath, largestGlyphList);
    if (!list) {
        context.message("Warning: TrueTypeFontFactory needs the glyphs of " + name + " in " +
                        listPath.string() + ", font was not created");
        return;
    }
    // Comes before loadPageTexture asks uniqueObjectName for the names of the page textures.
    seedNameCounters(context.package);
    UObject* outer = resolveOuter(context.package, text, false);
    // Must be looked up before the new font is made: afterwards the outer may hold two objects of
    // this name, and the search could return the new one.
    UObject* replaced = findChild(outer, Name(name));
    UFont* font = newFontObject(outer, name);
    if (!font)
        return;
    font->charsPerPage = uint32_t(perPage);
    font->pages.clear();
    UPalette* palette = makeFontPalette(*font, antiAlias);
    uint64_t glyph = 0;
    for (const FontGlyph& rectangle : readGlyphList(*list)) {
        // With 64 glyphs to a page, glyphs 0 to 63 fall on page 0 and glyph 64 starts page 1. The
        // number grows by at most one per glyph, so a single push keeps pages in step and back()
        // is the current page. An image is loaded only when a glyph needs its page.
        const uint64_t page = glyph++ / uint32_t(perPage);
        if (page >= font->pages.size()) {
            UTexture* texture = loadPageTexture(context, *font, name, uint32_t(page), palette);
            if (!texture) {
                // One missing page gives up the whole font, including the pages already loaded,
                // and the replaced object stays in use.
                settleNewFont(font, replaced, false);
                return;
            }
            font->pages.push_back({texture, {}});
        }
        font->pages.back().glyphs.push_back(rectangle);
    }
    settleNewFont(font, replaced, true);
}

} // namespace hv::compiler
