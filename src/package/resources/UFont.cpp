/*
 * Loads a font's pages, each a texture reference with its glyph rectangles, and then the number
 * that maps characters to pages.
 */
#include "package/resources/UFont.h"

#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UTexture.h"

namespace hv {

namespace {

constexpr uint64_t storedPageSize = 2; // a reference and a glyph count
constexpr uint64_t storedGlyphSize = 16;

} // namespace

void UFont::serialize(PackageReader& reader, Linker& linker) {
    pages.resize(reader.readArrayCount(storedPageSize));
    for (FontPage& page : pages) {
        // An object that is not a texture gives null, but the page stays, so later pages keep
        // their numbers.
        page.texture = dynamic_cast<UTexture*>(linker.readObject(reader));
        page.glyphs.resize(reader.readArrayCount(storedGlyphSize));
        for (FontGlyph& glyph : page.glyphs) {
            glyph.x = reader.readI32();
            glyph.y = reader.readI32();
            glyph.width = reader.readI32();
            glyph.height = reader.readI32();
        }
    }
    charsPerPage = reader.readU32();
    // With a first page of 128 glyphs, a stored 0 becomes 128, and character 200 falls on page 1
    // at index 72.
    if (charsPerPage == 0 && !pages.empty())
        charsPerPage = static_cast<uint32_t>(pages[0].glyphs.size());
}

} // namespace hv
