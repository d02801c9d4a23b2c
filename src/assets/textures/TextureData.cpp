// Palettes, textures and fonts written into saved packages.
#include "assets/textures/TextureData.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "package/resources/ScriptPropertyRead.h"
#include "package/resources/UFireTexture.h"
#include "package/resources/UFont.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <limits>
#include <stdexcept>

namespace hv::compiler {

namespace {

// The loader reads a mip count as one byte, which is the compact index only below 64.
constexpr size_t mipCountLimit = 64;

// The compact index is written from a signed 32-bit value, so a larger count is refused here
// before the cast could turn it into a wrong or negative one.
int32_t storedCount(size_t count, const char* what) {
    if (count > size_t(std::numeric_limits<int32_t>::max()))
        throw std::runtime_error(std::string("too many ") + what + " to store");
    return int32_t(count);
}

// An empty palette still writes its count of 0, with no colour words after it.
void writePalette(const UPalette& palette, Writer& out) {
    out.writeCompactIndex(storedCount(palette.colors.size(), "palette colours"));
    for (uint32_t colour : palette.colors)
        out.writeU32(colour);
}

// The order is fixed: mip levels, then the compressed levels if the texture has them, then the
// sparks of a fire texture.
void writeTexture(PackageWriter& writer, UTexture& texture, Writer& out) {
    // A parametric texture draws its pixels itself: its levels are stored with their sizes only.
    const bool parametric = scriptPropertyWord(texture, Name("bParametric")) != 0;
    writeMipMaps(writer, out, texture.mips, !parametric);
    // Without the property nothing is written, not even a zero count, so a reader has to know
    // bHasComp before it gets here. These levels keep their texels even when the texture is
    // parametric.
    if (scriptPropertyWord(texture, Name("bHasComp")) != 0)
        writeMipMaps(writer, out, texture.compMips);
    if (const auto* fire = dynamic_cast<const UFireTexture*>(&texture)) {
        out.writeCompactIndex(storedCount(fire->sparks.size(), "sparks"));
        // Each spark goes out as its bytes in memory, so the field order and padding of Spark are
        // part of the stored format.
        for (const Spark& spark : fire->sparks)
            out.writeBytes(&spark, sizeof spark);
    }
}

void writeFont(PackageWriter& writer, const UFont& font, Writer& out) {
    out.writeCompactIndex(storedCount(font.pages.size(), "font pages"));
    for (const FontPage& page : font.pages) {
        writer.writeObjectRef(out, page.texture);
        out.writeCompactIndex(storedCount(page.glyphs.size(), "glyphs"));
        for (const FontGlyph& glyph : page.glyphs) {
            out.writeI32(glyph.x);
            out.writeI32(glyph.y);
            out.writeI32(glyph.width);
            out.writeI32(glyph.height);
        }
    }
    // Follows the last page, and is written even when the font has no pages.
    out.writeU32(font.charsPerPage);
}

} // namespace

void writeMipMaps(PackageWriter& writer, Writer& out, const std::vector<MipMap>& mips, bool withTexels) {
    // Checked before the count goes out, so a refused list leaves nothing of itself in the output:
    // 63 levels pass, 64 throw.
    if (mips.size() >= mipCountLimit)
        throw std::runtime_error("a texture of " + std::to_string(mips.size()) + " mip levels cannot be stored");
    out.writeCompactIndex(int32_t(mips.size()));
    for (const MipMap& mip : mips) {
        // The end of the texels is not known yet, so a 32-bit place is reserved for it and its
        // offset kept for the fixup below.
        const size_t skip = writer.reserveU32(out);
        if (withTexels) {
            out.writeCompactIndex(storedCount(mip.data.size(), "texels"));
            out.writeBytes(mip.data.data(), mip.data.size());
        } else {
            out.writeCompactIndex(0);
        }
        // Must stay directly after the texels and before the sides: the position recorded is where
        // a reader that skips the texels goes on, at uSize.
        writer.addPositionFixup(out, skip);
        out.writeU32(mip.uSize);
        out.writeU32(mip.vSize);
        out.writeU8(mip.uBits);
        out.writeU8(mip.vBits);
    }
}

// The casts test the object's real type, so a fire texture takes the UTexture branch and gets its
// sparks there.
bool writeTextureData(PackageWriter& writer, UObject* object, Writer& out) {
    // The class must exist because its name is read further down.
    if (!object || !object->objectClass)
        return false;
    if (const auto* palette = dynamic_cast<const UPalette*>(object)) {
        writePalette(*palette, out);
        return true;
    }
    // A script class named Palette over another native type carries no colours to store.
    if (object->objectClass->name == Name("Palette"))
        return false;
    if (auto* texture = dynamic_cast<UTexture*>(object)) {
        writeTexture(writer, *texture, out);
        return true;
    }
    if (const auto* font = dynamic_cast<const UFont*>(object)) {
        writeFont(writer, *font, out);
        return true;
    }
    return false;
}

} // namespace hv::compiler
