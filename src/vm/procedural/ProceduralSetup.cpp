/*
 * Prepares the state of a procedural texture, supplies the bitmaps such textures read, and passes
 * each step to the simulation of the state's kind. Set-up fixes the size first, then the bit
 * counts and masks, and only then runs the kind's own initialiser, which can rely on them. A size
 * that is not usable leaves the state marked invalid and skips that initialiser.
 */
#include "core/ScriptValues.h"
#include "package/ExportObjects.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/FireSimulation.h"
#include "vm/procedural/Procedural.h"
#include "vm/procedural/WaterSimulation.h"

#include <algorithm>
#include <bit>
#include <exception>

namespace hv {

namespace {

// Beyond this many texels a state keeps no image: its size came from damaged data, and even an invalid
// texture's transparent image would be allocated at that size.
constexpr int64_t maxStateTexels = int64_t{1} << 24;

bool isPowerOfTwoUpTo256(int64_t size) {
    return size >= 1 && size <= 256 && std::has_single_bit(static_cast<uint64_t>(size));
}

} // namespace

int32_t floorLog2(uint64_t value) {
    return value < 2 ? 0 : static_cast<int32_t>(std::bit_width(value) - 1);
}

void initProceduralState(ProceduralState& state, UObject* texture) {
    state.texture = texture;
    state.kind = proceduralKind(texture);
    auto* asTexture = dynamic_cast<UTexture*>(texture);
    state.palette = asTexture ? asTexture->palette() : nullptr;

    int64_t width = 1;
    int64_t height = 1;
    if (texture) {
        // Clamp values below 1 count as 1, so a texture without mips still gets at least one
        // texel.
        width = std::max(scriptValueAt<int32_t>(*texture, offsets::Bitmap::UClamp), 1);
        height = std::max(scriptValueAt<int32_t>(*texture, offsets::Bitmap::VClamp), 1);
    }
    // The first mip's size replaces the clamp size. Only its width is tested, so a height of 0
    // gets through and ends as an empty, invalid image.
    if (asTexture && !asTexture->mips.empty() && asTexture->mips.front().uSize != 0) {
        width = asTexture->mips.front().uSize;
        height = asTexture->mips.front().vSize;
    }
    // Each side is checked before the product, which keeps the multiplication within 64 bits.
    if (width > maxStateTexels || height > maxStateTexels || width * height > maxStateTexels)
        width = height = 0;
    state.width = static_cast<int32_t>(width);
    state.height = static_cast<int32_t>(height);
    state.pixels.assign(static_cast<size_t>(width * height), 0);

    if (!isPowerOfTwoUpTo256(width) || !isPowerOfTwoUpTo256(height)) {
        state.valid = 0;
        return;
    }
    state.valid = 1;
    state.uBits = floorLog2(static_cast<uint64_t>(width));
    state.vBits = floorLog2(static_cast<uint64_t>(height));
    // Size minus one works as a wrap mask only for powers of two, hence the check above.
    state.uMask = state.width - 1;
    state.vMask = state.height - 1;

    switch (state.kind) {
    case ProceduralKind::Fire:
        initFireState(state);
        break;
    case ProceduralKind::Wave:
        initWaveState(state);
        break;
    case ProceduralKind::Wet:
        initWetState(state);
        break;
    case ProceduralKind::Ice:
        initIceState(state);
        break;
    default:
        break;
    }
}

std::optional<MipMap> proceduralSourceBitmap(UObject* object) {
    try {
        // Loading may throw on unreadable data; the object then simply cannot serve as a source.
        preloadObject(object);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto* texture = dynamic_cast<UTexture*>(object);
    if (!texture || texture->mips.empty() || texture->format() != TextureFormat::P8)
        return std::nullopt;
    const MipMap& level = texture->mips.front();
    auto w = static_cast<int32_t>(level.uSize);
    auto h = static_cast<int32_t>(level.vSize);
    // Sizes of 2^31 or more turn negative in the cast and are refused here as well.
    if (w <= 0 || h <= 0 || !std::has_single_bit(static_cast<uint32_t>(w)) ||
        !std::has_single_bit(static_cast<uint32_t>(h)))
        return std::nullopt;
    uint64_t texels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);

    MipMap served;
    served.uSize = level.uSize;
    served.vSize = level.vSize;
    served.uBits = level.uBits;
    served.vBits = level.vBits;
    if (level.data.size() >= texels) {
        // Surplus bytes are cut off, so the copy holds exactly one byte per texel.
        served.data.assign(level.data.begin(), level.data.begin() + static_cast<std::ptrdiff_t>(texels));
        return served;
    }
    // A procedural texture may be stored without pixels. The zeros are the copy's own; the stored level
    // is written back as it was read.
    if (!isProceduralTexture(texture) || texels > static_cast<uint64_t>(maxStateTexels))
        return std::nullopt;
    served.data = level.data;
    served.data.resize(static_cast<size_t>(texels), 0);
    return served;
}

std::vector<uint8_t> resampleSourceBitmap(const MipMap& source, int32_t width, int32_t height, int32_t shiftX,
                                          int32_t shiftY) {
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined in C++.
    if (width <= 0 || height <= 0 || shiftX < 0 || shiftY < 0 || shiftX > 31 || shiftY > 31)
        return {};
    int32_t s = floorLog2(source.uSize);
    std::vector<uint8_t> output(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The row stride is the source's width, not the output's. With a source 64 wide and
            // both shifts 2, output (130, 9) reads column 32 of row 2, index 160. A column beyond
            // the source's width would run on into the next row, so shiftX has to match the two
            // widths.
            uint64_t at = (static_cast<uint64_t>(y >> shiftY) << s) + static_cast<uint64_t>(x >> shiftX);
            output[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                at < source.data.size() ? source.data[at] : 0;
        }
    }
    return output;
}

void stepProcedural(ProceduralState& state) {
    switch (state.kind) {
    case ProceduralKind::Fire:
        stepFire(state);
        break;
    case ProceduralKind::Wave:
        stepWave(state);
        break;
    case ProceduralKind::Wet:
        stepWet(state);
        break;
    case ProceduralKind::Ice:
        stepIce(state);
        break;
    // Plain water textures and objects of no kind end up here and keep their image.
    default:
        break;
    }
}

} // namespace hv
