#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/FireSimulation.h"

namespace hv {

namespace {

// Heat rises (or, without bRising, spreads in place): each pixel becomes the heat table's value of the
// sum of three neighbours in the row below and one two rows below.
void risePass(ProceduralState& state, bool rising) {
    state.scratch = state.pixels;
    const std::vector<uint8_t>& s = state.scratch;
    int r = rising ? 1 : 0;
    int w = state.width;
    for (int y = 0; y < state.height; ++y) {
        int row1 = ((y + r) & state.vMask) * w;
        int row2 = ((y + r + 1) & state.vMask) * w;
        for (int x = 0; x < w; ++x) {
            int sum = s[static_cast<size_t>(row1 + ((x - 1) & state.uMask))] + s[static_cast<size_t>(row1 + x)] +
                      s[static_cast<size_t>(row1 + ((x + 1) & state.uMask))] + s[static_cast<size_t>(row2 + x)];
            state.pixels[static_cast<size_t>(y * w + x)] = state.renderTable[static_cast<size_t>(sum)];
        }
    }
}

// Type 22 sparks keep their pixel from going dark: a value of 37 or less is replaced by their A. Ends for
// good on the first step that finds no such spark.
void stampPass(ProceduralState& state) {
    bool found = false;
    int last = state.width * state.height - 1;
    for (int32_t i = 0; i < state.numSparks; ++i) {
        Spark& spark = state.sparks[static_cast<size_t>(i)];
        if (spark.type != 22)
            continue;
        found = true;
        uint8_t& pixel = state.pixels[static_cast<size_t>(((spark.y << state.uBits) + spark.x) & last)];
        spark.b = pixel;
        if (spark.b <= 37)
            pixel = spark.a;
    }
    if (!found)
        state.stampPass = 0;
}

} // namespace

void stepFire(ProceduralState& state) {
    if (state.width <= 7 || state.height <= 7)
        return;
    runSparks(state);
    risePass(state, scriptBoolAt(*state.texture, offsets::FireTexture::bRising));
    if (state.stampPass == 1)
        stampPass(state);
}

} // namespace hv
