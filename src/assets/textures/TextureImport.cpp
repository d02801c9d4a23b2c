// TEXTURE IMPORT: a texture with its palette and mips from a BMP or PCX file.
#include "assets/AssetHandler.h"
#include "assets/CommandParams.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureBuilding.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureMips.h"
#include "assets/textures/TextureNames.h"
#include "assets/textures/TextureValues.h"

#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "package/resources/ScriptPropertyRead.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// The texture's average colour over mip 0, summed in storage order as the engine does.
uint32_t averageColour(UTexture& texture) {
    // This palette has 256 entries in every case, grey when the texture has no full palette, so
    // any texel can index it.
    const MipPalette palette = mipPalette(&texture);
    const std::vector<uint8_t>& texels = texture.mips.front().data;
    float sums[3] = {0.0f, 0.0f, 0.0f};
    for (uint8_t texel : texels)
        for (int c = 0; c < 3; ++c)
            sums[c] += float(uint8_t(palette[texel] >> (8 * c))) / 255.0f;
    // The texture needs a mip with texels here. For two texels with channel values 0 and 255 the
    // sum is 1.0, the scaled value 0.5 and the stored byte 128. The top byte of the result stays
    // 0.
    const float scale = 1.0f / float(texels.size());
    uint32_t colour = 0;
    for (int c = 0; c < 3; ++c)
        colour |= uint32_t(unitToByte(sums[c] * scale)) << (8 * c);
    return colour;
}

// The largest of each byte over the palette colours of every texel of every mip; all 255 without palette.
uint32_t maximumColour(UTexture& texture) {
    const UPalette* palette = texturePalette(&texture);
    if (!palette)
        return 0xFFFFFFFF;
    uint32_t maximum = 0;
    for (const MipMap& mip : texture.mips)
        for (uint8_t texel : mip.data) {
            // An index beyond the end of a short palette has no colour and adds nothing.
            if (texel >= palette->colors.size())
                continue;
            const uint32_t colour = palette->colors[texel];
            // The four bytes, alpha included, are compared separately, so the result can be a
            // colour no texel has: 0x00102030 and 0x00300510 give 0x00302030.
            for (int shift = 0; shift < 32; shift += 8)
                if (((colour >> shift) & 0xFF) > ((maximum >> shift) & 0xFF))
                    maximum = (maximum & ~(0xFFu << shift)) | (colour & (0xFFu << shift));
        }
    return maximum;
}

// Whether another live texture uses the palette.
bool sharedWithOthers(const UPalette* palette, const UTexture& texture) {
    // Walks every object in the process and compares the palette by identity. Textures marked for
    // deletion do not count as users.
    for (const UObject* object : allObjects()) {
        const auto* other = dynamic_cast<const UTexture*>(object);
        if (other && other != &texture && !other->pendingKill &&
            scriptPropertyObject(*other, Name("Palette")) == palette)
            return true;
    }
    return false;
}

// Alpha = blue in every colour of the texture's palette; a palette other textures share is copied first,
// so that their alpha stays.
void applyAlphaTrick(UTexture& texture) {
    UPalette* palette = texturePalette(&texture);
    if (!palette)
        return;
    // The copy takes the colours and is set on the texture before any alpha changes, so the loop
    // below edits only the copy. If no copy can be made, the shared palette is left as it is.
    if (sharedWithOthers(palette, texture)) {
        UPalette* copy = newPalette(texture.outer, ObjectFlags::Default);
        if (!copy)
            return;
        copy->colors = palette->colors;
        setObjectProperty(&texture, Name("Palette"), copy);
        palette = copy;
    }
    // Bits 16 to 23 move up into the top byte and replace the old alpha: 0xFF402010 becomes
    // 0x40402010.
    for (uint32_t& colour : palette->colors)
        colour = (colour & 0x00FFFFFF) | (colour & 0x00FF0000) << 8;
}

// DETAIL=, MTEX= and NEXT=; a value naming no texture is reported.
void applyTextureReferences(const AssetCommandContext& context, std::string_view text, UTexture& texture,
                            std::vector<Name>& set) {
    constexpr std::pair<std::string_view, const char*> references[] = {
        {"DETAIL=", "DetailTexture"}, {"MTEX=", "MacroTexture"}, {"NEXT=", "AnimNext"}};
    for (const auto& [key, property] : references) {
        // True also covers a key that is not in the text, so only a value that was given but not
        // found goes on to the warning.
        if (textureRefParam(text, key, &texture, Name(property), set))
            continue;
        // The lookup does not hand back the value it failed on, so it is parsed again for the
        // message.
        std::string value;
        parseStringParam(text, key, value);
        context.message("Warning: texture " + value + " not found for " + std::string(key));
    }
}

} // namespace

void importTextureCommand(const AssetCommandContext& context, std::string_view text) {
    std::string file;
    if (!parseStringParam(text, "FILE=", file)) {
        context.message("Warning: Missing file or name");
        return;
    }
    seedNameCounters(context.package);
    const std::string name = objectNameParam(text, file);
    bool withMips = true;
    parseBoolParam(text, "MIPS=", withMips);
    // This may create the package and the group, and it runs before the image is read, so a failed
    // read leaves them in place.
    UObject* outer = resolveOuter(context.package, text, true);
    const std::string failed = "Warning: Import texture " + name + " from " + file + " failed";
    Image image;
    if (!readImageFile(context, file, image)) {
        context.message(failed);
        return;
    }
    // Collects the names of the properties set from here on. It ends up in the pending record,
    // which decides what keeps its value when the others return to class defaults.
    std::vector<Name> set;
    UTexture* texture =
        createTextureFromImage(outer, name.empty() ? Name() : Name(name), ObjectFlags::Asset, image, set);
    if (!texture) {
        context.message(failed);
        return;
    }
    uint8_t lodSet = 0;
    if (parseByteParam(text, "LODSET=", lodSet)) {
        setByteProperty(texture, Name("LODSet"), lodSet);
        set.emplace_back("LODSet");
    }
    int32_t flags = 0;
    if (parseIntParam(text, "FLAGS=", flags))
        applyTextureFlags(*texture, uint32_t(flags), set);
    applyTextureReferences(context, text, *texture, set);

    // Needs the palette and mip 0, both present once the texture has been made from the image.
    setColourProperty(texture, Name("MipZero"), averageColour(*texture));
    set.emplace_back("MipZero");
    // The mip generation refuses a list that does not hold exactly one level, so anything after
    // mip 0 is dropped first.
    texture->mips.resize(1);
    // The flags have to be applied by now, because the generation reads the masked bit from the
    // texture's flag properties. A failure is only reported: the texture keeps its single mip and
    // the import goes on.
    if (withMips && !generateMips(*texture))
        context.message(failed);
    // Runs after the mips, since it looks at the texels of every level, and before the alpha
    // trick, which rewrites the top byte that this maximum includes.
    setColourProperty(texture, Name("MaxColor"), maximumColour(*texture));
    set.emplace_back("MaxColor");
    bool alphaTrick = false;
    if (parseBoolParam(text, "ALPHATRICK=", alphaTrick) && alphaTrick)
        applyAlphaTrick(*texture);
    // Recorded also when the mips failed. The early returns above record nothing, as no texture
    // exists there.
    pendingTextureRecords().push_back({texture, std::move(set)});
}

} // namespace hv::compiler
