// TEXTURE NEW: an empty or procedural texture with the procedural classes' starting values.
#include "assets/AssetHandler.h"
#include "assets/CommandParams.h"
#include "assets/textures/TextureBuilding.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureNames.h"
#include "assets/textures/TextureValues.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectNameIndex.h"
#include "package/ObjectSystem.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <bit>
#include <span>
#include <string>
#include <vector>

namespace hv::compiler {

namespace {

// Upper limit that validSide puts on USIZE and VSIZE; together with its power-of-two test the
// sides left are 1, 2, 4 and so on up to 1024.
constexpr int32_t largestSide = 1024;
constexpr const char* badNew = "Warning: Bad TEXTURE NEW";

// One stretch of 64 palette entries, channels in the order R, G, B. The delta is the rise over the
// whole stretch, not per entry, and in the table below each start plus its delta equals the next
// start (59 + 55 = 114), which keeps the ramp free of jumps.
struct RampSegment {
    uint8_t start[3];
    uint8_t delta[3];
};

// The fire, wave and wet textures' palette: four segments of 64 colours from black to near white.
constexpr RampSegment proceduralRamp[4] = {{{0, 0, 0}, {59, 67, 100}},
                                           {{59, 67, 100}, {55, 60, 97}},
                                           {{114, 127, 197}, {64, 60, 33}},
                                           {{178, 187, 230}, {78, 69, 26}}};

struct ByteValue {
    const char* property;
    uint8_t value;
};

constexpr ByteValue fireBytes[] = {{"RenderHeat", 220}, {"SparkType", 4},       {"FX_Frequency", 16},
                                   {"FX_Phase", 16},    {"FX_Heat", 255},       {"FX_Size", 96},
                                   {"FX_Area", 24},     {"FX_HorizSpeed", 130}, {"FX_VertSpeed", 142}};
constexpr ByteValue waterBytes[] = {
    {"DropType", 1},   {"WaveAmp", 128},   {"FX_Frequency", 8}, {"FX_Phase", 8},   {"FX_Amplitude", 255},
    {"FX_Speed", 255}, {"FX_Radius", 128}, {"FX_Size", 30},     {"FX_Depth", 255}, {"FX_Time", 30}};
constexpr ByteValue waveBytes[] = {
    {"BumpMapAngle", 170}, {"BumpMapLight", 50}, {"PhongRange", 180}, {"PhongSize", 32}};
constexpr ByteValue iceBytes[] = {
    {"HorizPanSpeed", 128}, {"VertPanSpeed", 128}, {"PanningStyle", 0}, {"Frequency", 11}, {"Amplitude", 44}};

void setBytes(UObject* texture, std::span<const ByteValue> values) {
    for (const ByteValue& value : values)
        setByteProperty(texture, Name(value.property), value.value);
}

// Expands the ramp into 256 colours with R in the lowest byte and the alpha byte 0. Entry 96 is
// segment 1 at t = 32: R 59 + 55 * 32 / 64 = 86, G 67 + 30 = 97, B 100 + 48 = 148, packed as
// 0x946156.
std::vector<uint32_t> rampColours() {
    std::vector<uint32_t> colours;
    for (const RampSegment& segment : proceduralRamp)
        for (int t = 0; t < 64; ++t) {
            uint32_t colour = 0;
            // Multiplying before dividing keeps the integer steps fine: delta / 64 taken first
            // would be 0 for a delta below 64.
            for (int c = 0; c < 3; ++c)
                colour |= uint32_t(std::min(255, segment.start[c] + segment.delta[c] * t / 64)) << (8 * c);
            colours.push_back(colour);
        }
    return colours;
}

std::vector<uint32_t> greyColours() {
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 256; ++i)
        colours.push_back(i | i << 8 | i << 16);
    return colours;
}

// A new palette of the colours for the texture, its colour 128 the texture's MipZero.
void givePalette(UObject* texture, std::vector<uint32_t> colours) {
    // The palette goes into the texture's own outer, beside the texture and not inside it.
    UPalette* palette = newPalette(texture->outer, ObjectFlags::Default);
    if (!palette)
        return;
    // The vector is moved from here on, so MipZero has to be read from the palette. Reading entry
    // 128 needs at least 129 colours; both callers pass 256, giving (114, 127, 197) for the ramp
    // and (128, 128, 128) for grey.
    palette->colors = std::move(colours);
    setObjectProperty(texture, Name("Palette"), palette);
    setColourProperty(texture, Name("MipZero"), palette->colors[128]);
}

// Applies the starting values class by class. The tests are not exclusive: a texture that passes
// several of them collects the values of each, and a later block overwrites a property that an
// earlier one also set.
void setProceduralValues(UObject* texture, int32_t uSize, int32_t vSize) {
    if (texture->isA(Name("FractalTexture"))) {
        setWordProperty(texture, Name("bParametric"), 1);
        setWordProperty(texture, Name("bRealtime"), 1);
        // With a power-of-two side the mask has all its low bits set, so 256 gives 255 (0xFF) and
        // an AND wraps a coordinate. The command's validSide check is what guarantees this.
        setIntProperty(texture, Name("UMask"), uSize - 1);
        setIntProperty(texture, Name("VMask"), vSize - 1);
        const bool fire = texture->isA(Name("FireTexture"));
        // These palettes replace the one newTextureCommand put in place, and the new palette takes
        // a further number from the shared "Palette" counter. Fractal textures of other classes
        // keep the palette they had.
        if (fire || texture->isA(Name("WaveTexture")) || texture->isA(Name("WetTexture")))
            givePalette(texture, rampColours());
        else if (texture->isA(Name("IceTexture")))
            givePalette(texture, greyColours());
        if (fire) {
            setBytes(texture, fireBytes);
            setIntProperty(texture, Name("NumSparks"), 0);
            setIntProperty(texture, Name("SparksLimit"), 1024);
        }
        if (texture->isA(Name("WaterTexture"))) {
            setIntProperty(texture, Name("NumDrops"), 0);
            setBytes(texture, waterBytes);
        }
        if (texture->isA(Name("WaveTexture")))
            setBytes(texture, waveBytes);
        if (texture->isA(Name("IceTexture"))) {
            for (const char* word : {"UDisplace", "VDisplace"})
                setWordProperty(texture, Name(word), 0);
            setWordProperty(texture, Name("MoveIce"), 1);
            setBytes(texture, iceBytes);
        }
    }
    // Stands outside the fractal branch, so it depends on the FireTexture test alone.
    if (texture->isA(Name("FireTexture")))
        setWordProperty(texture, Name("bMasked"), 0);
}

// The class CLASS= names: a dotted path as given, else the first of Engine., Fire. and Halvan. that has it.
UClass* namedClass(const std::string& name) {
    // A dotted name gets this one lookup; when it fails the three packages below are not tried.
    if (!name.empty() && name.find('.') != std::string::npos)
        return findClass(name);
    // The order matters when two packages have a class of the same name: the later one can then be
    // reached only by its dotted path.
    for (const char* package : {"Engine.", "Fire.", "Halvan."})
        if (UClass* found = findClass(package + name))
            return found;
    return nullptr;
}

// The lower limit must be tested before the cast: -2147483648 as unsigned has a single bit set and
// would pass the other two tests. 768 is refused because it has two bits set (512 + 256).
bool validSide(int32_t side) {
    return side >= 1 && side <= largestSide && std::has_single_bit(uint32_t(side));
}

// A live object of exactly the class with the name inside the outer.
bool textureExists(UObject* outer, Name name, const UClass* cls) {
    // The index only supplies candidate positions, so the slot, the pending-kill mark and the name
    // are checked again on the object itself. The class must match exactly; an object of a
    // subclass does not count as existing.
    for (uint32_t position : objectsNamed(name)) {
        const UObject* object = allObjects().at(position);
        if (object && !object->pendingKill && object->name == name && object->outer == outer &&
            object->objectClass == cls)
            return true;
    }
    return false;
}

} // namespace

// Carries out the command in stages: parameters, class and sides, clash check, creation, palette,
// size, class values. Nothing is looked up or created until the parameters have parsed, and the
// texture is made only after the clash check; each refusal sends a warning and returns.
void newTextureCommand(const AssetCommandContext& context, std::string_view text) {
    std::string name;
    std::string className;
    int32_t uSize = 0;
    int32_t vSize = 0;
    std::string package;
    // Parsing stops at the first parameter that fails, and all five are required. A PACKAGE of
    // "None", in any case, is treated like a missing one.
    if (!parseStringParam(text, "NAME=", name) || !parseStringParam(text, "CLASS=", className) ||
        !parseIntParam(text, "USIZE=", uSize) || !parseIntParam(text, "VSIZE=", vSize) ||
        !parseStringParam(text, "PACKAGE=", package) || equalsIgnoreCase(package, "None")) {
        context.message(badNew);
        return;
    }
    UClass* cls = namedClass(className);
    UClass* textureClass = findTextureClass();
    // Tests the class pointers before isChildOf uses them, and the sides before they are turned
    // into unsigned sizes and masks further down.
    if (!cls || !textureClass || !cls->isChildOf(textureClass) || !validSide(uSize) || !validSide(vSize)) {
        context.message(badNew);
        return;
    }
    UObject* outer = resolveOuter(context.package, text, true);
    // An empty NAME becomes the none name, which skips the clash check and is handed to newObject
    // as it is.
    const Name objectName = name.empty() ? Name() : Name(name);
    if (!objectName.isNone() && textureExists(outer, objectName, cls)) {
        context.message("Warning: Texture exists");
        return;
    }
    // The cast also yields null when newObject returns null, so one test covers both cases.
    auto* texture = dynamic_cast<UTexture*>(newObject(cls, outer, objectName, ObjectFlags::Asset));
    if (!texture) {
        context.message(badNew);
        return;
    }
    texture->loaded = 1;
    // Gives a texture without a palette 256 black entries. The full count matters to mipPalette,
    // which falls back to its grey ramp for any other number of colours.
    if (!texturePalette(texture)) {
        if (UPalette* palette = newPalette(outer, ObjectFlags::Default)) {
            palette->colors.assign(256, 0);
            setObjectProperty(texture, Name("Palette"), palette);
        }
    }
    std::vector<Name> dropped;
    setTextureSize(*texture, uint32_t(uSize), uint32_t(vSize), dropped);
    setProceduralValues(texture, uSize, vSize);
}

} // namespace hv::compiler
