// Building a texture from an image, with its size, standard values and shared palette.
#include "assets/textures/TextureBuilding.h"

#include "assets/images/ImageFile.h"
#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureNames.h"
#include "assets/textures/TextureValues.h"

#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PropertyBlock.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace hv::compiler {

namespace {

// Also the least number of colours a palette must hold before equalPalette compares it.
constexpr size_t paletteColours = 256;

// The exponent of the smallest power of two that holds the side: 256 gives bit_width(255) = 8, 257
// gives bit_width(256) = 9. Sides 0 and 1 give 0, which also keeps side - 1 from wrapping at 0.
uint8_t sideBits(uint32_t side) {
    return side < 2 ? 0 : uint8_t(std::bit_width(side - 1));
}

// Writes the value and records its name together, because the step after the commands puts
// unrecorded properties back to their class defaults.
void setInt(UTexture& texture, const char* property, int32_t value, std::vector<Name>& set) {
    setIntProperty(&texture, Name(property), value);
    set.emplace_back(property);
}

void setByte(UTexture& texture, const char* property, uint8_t value, std::vector<Name>& set) {
    setByteProperty(&texture, Name(property), value);
    set.emplace_back(property);
}

// Reads 0 when the texture yields no storage for the property, so callers need no separate test
// for a missing one.
int32_t intValue(UTexture& texture, const char* property) {
    int32_t value = 0;
    if (const uint8_t* at = texture.propertyValue(Name(property)))
        std::memcpy(&value, at, sizeof value);
    return value;
}

// The object back at its class defaults, with the flags given and no compressed mips.
void resetTexture(UTexture& texture, uint32_t objectFlags) {
    initPropertyBlock(texture);
    texture.objectFlags = objectFlags;
    // Ordinary mips are left as they are here; setTextureSize clears them later in
    // createTextureFromImage.
    texture.compMips.clear();
}

// The first other live palette of the outer holding at least the same 256 colours.
UPalette* equalPalette(const UPalette& made) {
    for (UObject* object : allObjects()) {
        auto* palette = dynamic_cast<UPalette*>(object);
        if (!palette || palette == &made || palette->pendingKill || palette->outer != made.outer)
            continue;
        // Runs before the colours are looked at, and only for palettes that passed the outer and
        // pendingKill tests.
        preloadObject(palette);
        // A longer palette matches when its leading entries agree. std::equal is given no end for
        // the second range, so the size test is what keeps it inside the candidate, provided made
        // holds no more than 256 colours.
        if (palette->colors.size() >= paletteColours &&
            std::equal(made.colors.begin(), made.colors.end(), palette->colors.begin()))
            return palette;
    }
    return nullptr;
}

// The image's colours in a new palette of the outer, or an equal palette there already, the new one
// then retired.
UPalette* imagePalette(UObject* outer, const Image& image) {
    UPalette* made = newPalette(outer, ObjectFlags::Default);
    if (!made)
        return nullptr;
    made->colors.assign(image.palette.begin(), image.palette.end());
    // equalPalette skips made by address, so a match is another object and retiring made below
    // cannot retire the palette that is returned.
    UPalette* shared = equalPalette(*made);
    if (!shared)
        return made;
    markObjectDeleted(made);
    return shared;
}

// A live texture of the outer named stem + the two-digit frame number.
UObject* animationFrame(UObject* outer, const std::string& stem, int frame, UClass* textureClass) {
    char digits[12]; // callers pass 0-99; room for any int keeps the formatter honest
    // The zero padding is what lets frame 7 of stem "Lava_A" find "Lava_A07".
    std::snprintf(digits, sizeof digits, "%02i", frame);
    const Name name = Name::find(stem + digits);
    if (name.isNone())
        return nullptr;
    UObject* found = findChild(outer, name);
    // A texture of a derived class counts as a frame too, whereas createTextureFromImage reuses an
    // object only when its class is exactly the texture class.
    return found && found->isA(textureClass) ? found : nullptr;
}

// A name <stem>_Ann (or _ann) links to the frames before and after it: the one before gets AnimNext to
// this texture (not recorded: its own list is not at hand), this one to the one after.
void linkAnimationFrames(UTexture& texture, UClass* textureClass, std::vector<Name>& set) {
    const std::string& name = texture.name.str();
    const size_t length = name.size();
    if (length < 4 || name[length - 4] != '_' || (name[length - 3] != 'A' && name[length - 3] != 'a') ||
        !std::isdigit(static_cast<unsigned char>(name[length - 2])) ||
        !std::isdigit(static_cast<unsigned char>(name[length - 1])))
        return;
    const int frame = (name[length - 2] - '0') * 10 + (name[length - 1] - '0');
    // The stem keeps the underscore and letter: "Lava_A07" splits into "Lava_A" and 7, so its
    // neighbours are "Lava_A06" and "Lava_A08". Linking both ways lets the frames be made in any
    // order.
    const std::string stem = name.substr(0, length - 2);
    const Name animNext("AnimNext");
    if (frame >= 1)
        if (UObject* before = animationFrame(texture.outer, stem, frame - 1, textureClass))
            setObjectProperty(before, animNext, &texture);
    // Frame 98 may still link to 99; after 99 the number would need a third digit, which the name
    // pattern does not accept.
    if (frame <= 98)
        if (UObject* after = animationFrame(texture.outer, stem, frame + 1, textureClass)) {
            setObjectProperty(&texture, animNext, after);
            set.push_back(animNext);
        }
}

} // namespace

void setTextureSize(UTexture& texture, uint32_t width, uint32_t height, std::vector<Name>& set) {
    const uint8_t uBits = sideBits(width);
    const uint8_t vBits = sideBits(height);
    // The size properties keep the image's own sides while the mip takes the rounded ones: a width
    // of 100 gives USize 100, UBits 7 and a mip 128 texels wide.
    setInt(texture, "USize", int32_t(width), set);
    setInt(texture, "UClamp", int32_t(width), set);
    setInt(texture, "VSize", int32_t(height), set);
    setInt(texture, "VClamp", int32_t(height), set);
    setByte(texture, "UBits", uBits, set);
    setByte(texture, "VBits", vBits, set);
    const uint32_t uSize = uint32_t{1} << uBits;
    const uint32_t vSize = uint32_t{1} << vBits;
    // Exactly one mip is left afterwards, which createTextureFromImage relies on when it takes
    // mips.front().
    texture.mips.clear();
    texture.mips.push_back(MipMap{uSize, vSize, uBits, vBits, std::vector<uint8_t>(size_t(uSize) * vSize)});
}

void prepareTextureProperties(UTexture& texture, std::vector<Name>& set) {
    if (!texturePalette(&texture)) {
        // Kept for the automatic names: later palettes are numbered as if this one had stayed.
        if (UPalette* ramp = newPalette(texture.outer, 0)) {
            // A grey ramp with the same value in the three low bytes, so entry 128 is 0x808080,
            // and the top byte left 0.
            for (uint32_t i = 0; i < paletteColours; ++i)
                ramp->colors.push_back(i | i << 8 | i << 16);
            markObjectDeleted(ramp);
        }
    }
    // USize must be set before this. With USize 256, a UClamp of 300 becomes 256 and one of -5
    // becomes 0. The name is not appended, so the result outlasts the after-commands step only if
    // setTextureSize or the caller recorded it.
    setIntProperty(&texture, Name("UClamp"),
                   std::min(std::max(intValue(texture, "UClamp"), 0), intValue(texture, "USize")));
    setIntProperty(&texture, Name("VClamp"),
                   std::min(std::max(intValue(texture, "VClamp"), 0), intValue(texture, "VSize")));
    setWordProperty(&texture, Name("Accumulator"), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The 64 bits of the double are stored as two words, the low half in element 0 and the high
    // half in element 1. One recorded name covers both, since the whole property is saved. The
    // steady clock's epoch is unspecified, so the value is no calendar time.
    const auto bits = std::bit_cast<uint64_t>(seconds);
    const Name internalTime("InternalTime");
    setWordProperty(&texture, internalTime, uint32_t(bits), 0);
    setWordProperty(&texture, internalTime, uint32_t(bits >> 32), 1);
    set.push_back(internalTime);
}

void applyTextureFlags(UObject& texture, uint32_t word, std::vector<Name>& set) {
    const std::vector<UProperty*> flags = textureFlagProperties(texture.objectClass);
    for (size_t i = 0; i < flags.size(); ++i) {
        // Clear bits are written and recorded as well, so a 0 also overrides a class default of 1:
        // word 5 sets flags 0 and 2 and clears the others. The shift needs i below 32.
        setWordProperty(&texture, flags[i]->name, (word >> i) & 1);
        set.push_back(flags[i]->name);
    }
}

UTexture* createTextureFromImage(UObject* outer, Name name, uint32_t objectFlags, const Image& image,
                                 std::vector<Name>& set) {
    UClass* textureClass = findTextureClass();
    if (!textureClass)
        return nullptr;
    UTexture* texture = nullptr;
    if (name.isNone()) {
        name = uniqueObjectName(outer, "Texture");
    } else if (UObject* existing = findChild(outer, name)) {
        // An object of a derived class fails this exact test and is retired like any other object
        // of the name.
        texture = existing->objectClass == textureClass ? dynamic_cast<UTexture*>(existing) : nullptr;
        if (texture)
            resetTexture(*texture, objectFlags);
        else
            markObjectDeleted(existing);
    }
    // Reached for an automatic name, an unused name or a name whose object was just retired; the
    // retiring comes first because the new object takes the same outer and name.
    if (!texture) {
        texture = dynamic_cast<UTexture*>(newObject(textureClass, outer, name, objectFlags));
        if (!texture)
            return nullptr;
    }
    for (const char* unit : {"Diffuse", "Specular", "DrawScale", "Friction", "MipMult"}) {
        setFloatProperty(texture, Name(unit), 1.0f);
        set.emplace_back(unit);
    }
    setWordProperty(texture, Name("Alpha"), 0);
    set.emplace_back("Alpha");
    // The size goes before prepareTextureProperties, which limits the clamps by USize and VSize.
    setTextureSize(*texture, image.width, image.height, set);
    // Called before the image's palette is made, so that a ramp created here takes its automatic
    // number first.
    prepareTextureProperties(*texture, set);
    MipMap& top = texture->mips.front();
    // Replaces the zero bytes from setTextureSize. The mip's sides stay as set there, so
    // image.pixels is expected to fill them.
    top.data.assign(image.pixels.begin(), image.pixels.end());
    UPalette* palette = imagePalette(outer, image);
    setObjectProperty(texture, Name("Palette"), palette);
    set.emplace_back("Palette");
    linkAnimationFrames(*texture, textureClass, set);
    return texture;
}

} // namespace hv::compiler
