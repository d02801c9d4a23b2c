/*
 * Animates an ice texture by reading the source bitmap through a glass bitmap whose bytes shift
 * the column that is read. Each call advances the clock and the pan, derives a position from them
 * and then redraws every pixel. The fixed step and the real-time pass share this code and differ
 * only in the time they pass in; both do nothing unless the two bitmaps are present.
 */
#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/ProceduralTables.h"
#include "vm/procedural/WaterSimulation.h"

#include <cmath>

namespace hv {

namespace {

// Moves the ice by dt seconds: the displacements pan, the positions follow by the panning style, and
// the source is drawn through the glass at the new position. Runs in double, stores floats.
void moveIce(ProceduralState& state, float dt) {
    const UObject& texture = *state.texture;
    // 128 is standstill. A stored 138 gives 10, which moves the displacement by 20 texels per
    // second, downwards in value for u and upwards for v.
    int h = scriptValueAt<uint8_t>(texture, offsets::IceTexture::HorizPanSpeed) - 128;
    int v = scriptValueAt<uint8_t>(texture, offsets::IceTexture::VertPanSpeed) - 128;
    int amp = scriptValueAt<uint8_t>(texture, offsets::IceTexture::Amplitude) + 1;
    int frequency = scriptValueAt<uint8_t>(texture, offsets::IceTexture::Frequency) + 1;
    uint8_t style = scriptValueAt<uint8_t>(texture, offsets::IceTexture::PanningStyle);
    bool moveGlass = scriptBoolAt(texture, offsets::IceTexture::MoveIce);

    double step = dt;
    // Counts 120 per second, so one fixed step adds 1.
    state.masterCount = static_cast<float>(state.masterCount + 120.0 * step);
    state.uDisplace = static_cast<float>(state.uDisplace - 2.0 * h * step);
    state.vDisplace = static_cast<float>(state.vDisplace + 2.0 * v * step);

    double a = 0.0012000000569969416 * state.masterCount * frequency;
    // The sway is rounded to whole texels before it is added, while the pan keeps its fraction.
    auto nearest = [](double value) { return nearestInt(static_cast<float>(value)); };
    switch (style) {
    case 0:
        state.uPosition = state.uDisplace;
        state.vPosition = state.vDisplace;
        break;
    case 1:
        state.uPosition = static_cast<float>(state.uDisplace + nearest(std::sin(a) * amp));
        state.vPosition = static_cast<float>(state.vDisplace + nearest(std::cos(a) * amp));
        break;
    case 2:
        state.uPosition = static_cast<float>(state.uDisplace + nearest(std::sin(a) * amp));
        state.vPosition = static_cast<float>(
            state.vDisplace + nearest(std::cos(state.masterCount * frequency * 0.0010999999940395355) * amp));
        break;
    case 3:
        state.uPosition = static_cast<float>(state.uDisplace + nearest(std::sin(a) * amp * 0.5));
        state.vPosition = state.vDisplace;
        break;
    case 4:
        state.uPosition = state.uDisplace;
        state.vPosition = static_cast<float>(state.vDisplace + nearest(std::cos(a) * amp * 0.5));
        break;
    // An unlisted style leaves the positions where they were, although the displacements go on
    // changing.
    default:
        break;
    }

    // Masking after rounding wraps negative positions too: -3 becomes 253 at a width of 256.
    int up = nearestInt(state.uPosition) & state.uMask;
    int vp = nearestInt(state.vPosition) & state.vMask;
    int w = state.width;
    auto at = [w](int x, int y) { return static_cast<size_t>(y * w + x); };
    for (int y = 0; y < state.height; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t& p = state.pixels[at(x, y)];
            // Either the glass slides over a source that stays put, or the source slides beneath a
            // fixed glass. In both cases the glass byte displaces along the row only.
            if (moveGlass) {
                int offset = state.glass[at((up + x) & state.uMask, (y + vp) & state.vMask)];
                p = state.source[at((offset + x) & state.uMask, y)];
            } else {
                int offset = state.glass[at(x, y)];
                p = state.source[at((offset + up + x) & state.uMask, (y + vp) & state.vMask)];
            }
        }
    }
}

bool hasBitmaps(const ProceduralState& state) {
    return !state.source.empty() && !state.glass.empty();
}

} // namespace

void stepIce(ProceduralState& state) {
    if (hasBitmaps(state))
        moveIce(state, 1.0f / 120.0f);
}

void realTimeIcePass(ProceduralState& state, float dt) {
    if (hasBitmaps(state))
        moveIce(state, dt);
}

} // namespace hv
