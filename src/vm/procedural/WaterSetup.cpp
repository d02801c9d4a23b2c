/*
 * Fills the starting state of the wave, wet and ice textures from their script properties. Wave
 * and wet share the field and drops but fill the 1024-entry render table differently; the ripple
 * pass looks it up by slope around entry 512, getting brightness for waves and signed displacement
 * for wet. Wet and ice bring source bitmaps to the state's size and take over the source's
 * palette. A wet set-up without a fitting source leaves the source buffer empty, which keeps its
 * step from running.
 */
#include "core/ScriptValues.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/Procedural.h"
#include "vm/procedural/WaterSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

// The rest field and the drops, shared by the wave and wet kinds.
void initWater(ProceduralState& state) {
    const UObject& texture = *state.texture;
    // Half as many cells as pixels, width / 2 columns by height rows, at the height where the
    // ripple pass leaves a flat surface flat.
    state.field.assign(static_cast<size_t>(state.width) * static_cast<size_t>(state.height) / 2, 128);
    // The clamp bounds the drop loop whatever number the property holds.
    state.numDrops = std::clamp(scriptValueAt<int32_t>(texture, offsets::WaterTexture::NumDrops), 0, 256);
    // Read as one value, so a property block too short for the whole array gives zeroed drops, not
    // a partial set.
    std::array<uint8_t, sizeof state.drops> stored = scriptValueAt<std::array<uint8_t, sizeof state.drops>>(
        texture, offsets::WaterTexture::Drops);
    std::memcpy(state.drops.data(), stored.data(), stored.size());
}

// The wave kind's light table: the surface slope at each shaded value, lit from BumpMapLight, with a
// highlight of PhongSize and PhongRange.
void buildLightTable(ProceduralState& state) {
    const UObject& texture = *state.texture;
    uint8_t light = scriptValueAt<uint8_t>(texture, offsets::WaveTexture::BumpMapLight);
    uint8_t angle = scriptValueAt<uint8_t>(texture, offsets::WaveTexture::BumpMapAngle);
    uint8_t range = scriptValueAt<uint8_t>(texture, offsets::WaveTexture::PhongRange);
    uint8_t size = scriptValueAt<uint8_t>(texture, offsets::WaveTexture::PhongSize);
    uint8_t amp = scriptValueAt<uint8_t>(texture, offsets::WaterTexture::WaveAmp);

    double s = size / 512.0;
    double lightA = static_cast<float>(light * 0.012319971190548208);
    double bumpA = static_cast<float>(angle * 0.012319971190548208);
    double w = amp * 0.003921568859368563;
    // A larger PhongRange lowers the base light and leaves room for the highlight: 0 gives 256,
    // 200 gives 156.
    int r = 256 - range / 2;
    for (int k = 0; k < 1024; ++k) {
        // Entry 512 is the flat surface: t is 0 and a is a quarter turn. The quotient in the next
        // line keeps a between 0 and half a turn however steep the slope.
        double t = (512 - k) * w * 0.005102040711790323;
        double a = 1.5707499980926514 * t / (std::fabs(t) + 1.0) + 1.5707963267948966;
        auto v = static_cast<int>(std::cos(a - lightA) * r);
        double z = 2.0 * static_cast<float>(a) - lightA - bumpA;
        // A PhongSize of 0 makes s 0 and the test false, which also avoids dividing by it.
        // Otherwise the highlight falls off linearly: with size 128 (s 0.25) and range 100 it adds
        // 200 at z 0 and 100 at z 0.125.
        if (s * s > z * z)
            v += static_cast<int>((s - std::fabs(z)) * (2 * range) / s);
        state.renderTable[static_cast<size_t>(k)] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
}

// Copies or enlarges a source bitmap to the state's size; false when it is larger than the state.
bool fitSource(const ProceduralState& state, const MipMap& src, std::vector<uint8_t>& into) {
    int32_t sb = floorLog2(src.uSize);
    int32_t tb = floorLog2(src.vSize);
    size_t count = static_cast<size_t>(state.width) * static_cast<size_t>(state.height);
    if (sb == state.uBits && tb == state.vBits) {
        // A bitmap with too little data is padded with index 0, so the buffer covers the full
        // image.
        into.assign(src.data.begin(), src.data.begin() + static_cast<std::ptrdiff_t>(std::min(count, src.data.size())));
        into.resize(count, 0);
        return true;
    }
    if (state.uBits >= sb && state.vBits >= tb) {
        into = resampleSourceBitmap(src, state.width, state.height, state.uBits - sb, state.vBits - tb);
        return true;
    }
    return false;
}

void takeSourcePalette(ProceduralState& state, UObject* source) {
    // The pixels are indices of the source, so its colours must come along; a source without a
    // palette leaves the state's own in place.
    if (auto* texture = dynamic_cast<UTexture*>(source)) {
        if (UPalette* palette = texture->palette())
            state.palette = palette;
    }
}

} // namespace

void initWaveState(ProceduralState& state) {
    initWater(state);
    buildLightTable(state);
}

void initWetState(ProceduralState& state) {
    initWater(state);
    UObject* sourceTexture = scriptValueAt<UObject*>(*state.texture, offsets::WetTexture::SourceTexture);
    std::optional<MipMap> src = proceduralSourceBitmap(sourceTexture);
    if (!src || !fitSource(state, *src, state.source))
        return;
    takeSourcePalette(state, sourceTexture);
    // Displacements of up to WaveAmp / 2 texels, signed, as bytes.
    float w = static_cast<float>(scriptValueAt<uint8_t>(*state.texture, offsets::WaterTexture::WaveAmp)) / 512.0f;
    for (int k = 0; k < 1024; ++k) {
        // With WaveAmp 64, w is 0.125: entry 591 gives 10 and entry 431 gives -10, stored as 246.
        // The cast drops fractions, so the flat entry 512 gives 0 at any WaveAmp.
        auto v = static_cast<int>(static_cast<float>(k - 511) * w);
        state.renderTable[static_cast<size_t>(k)] = static_cast<uint8_t>(std::clamp(v, -128, 127));
    }
}

void initIceState(ProceduralState& state) {
    const UObject& texture = *state.texture;
    // Copied before the checks below, so ice without a usable source still has its motion values.
    state.masterCount = scriptValueAt<float>(texture, offsets::IceTexture::MasterCount);
    state.uDisplace = scriptValueAt<float>(texture, offsets::IceTexture::UDisplace);
    state.vDisplace = scriptValueAt<float>(texture, offsets::IceTexture::VDisplace);
    state.uPosition = scriptValueAt<float>(texture, offsets::IceTexture::UPosition);
    state.vPosition = scriptValueAt<float>(texture, offsets::IceTexture::VPosition);

    UObject* sourceTexture = scriptValueAt<UObject*>(texture, offsets::IceTexture::SourceTexture);
    std::optional<MipMap> src = proceduralSourceBitmap(sourceTexture);
    if (!src || state.width <= 7 || state.height <= 7)
        return;
    UObject* glassTexture = scriptValueAt<UObject*>(texture, offsets::IceTexture::GlassTexture);
    std::optional<MipMap> glass = glassTexture ? proceduralSourceBitmap(glassTexture) : std::nullopt;

    auto fits = [&](const MipMap& mip) {
        return mip.uSize == static_cast<uint32_t>(state.width) && mip.vSize == static_cast<uint32_t>(state.height);
    };
    // Moving ice needs both bitmaps at exactly the state's size; neither is enlarged for it.
    if (glass && fits(*src) && fits(*glass)) {
        state.source = src->data;
        state.glass = glass->data;
    } else {
        // Without a usable glass the texture shows its source, enlarged, and does not move.
        int32_t shiftX = state.uBits - floorLog2(src->uSize);
        int32_t shiftY = state.vBits - floorLog2(src->vSize);
        if (shiftX < 0 || shiftY < 0)
            return;
        state.pixels = resampleSourceBitmap(*src, state.width, state.height, shiftX, shiftY);
    }
    takeSourcePalette(state, sourceTexture);
}

} // namespace hv
