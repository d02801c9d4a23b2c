/*
 * Prepares a fire texture's working state: the heat lookup table, then a spark list whose size,
 * limit and live count agree. The list is copied from the texture object when it is a
 * UFireTexture, and its limit and count come from script properties. On every path numSparks ends
 * no larger than sparksLimit, which equals the list's size.
 */
#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/FireSimulation.h"

#include <algorithm>

namespace hv {

namespace {

constexpr int32_t minSparksLimit = 4;
constexpr int32_t maxSparksLimit = 8192;

void buildHeatTable(ProceduralState& state, uint8_t renderHeat) {
    for (int k = 0; k < 1024; ++k) {
        // Each step below 255 in renderHeat lowers the value by 1/16: entry 400 is 101 at 255 and
        // 100 at 239. Low entries can fall below zero, hence the clamp.
        double v = k * 0.25 + 1.0 - (255 - renderHeat) * 0.0625;
        state.renderTable[k] = v > 255.0 ? 255 : v < 0.0 ? 0 : static_cast<uint8_t>(v);
    }
}

} // namespace

void initFireState(ProceduralState& state) {
    const UObject& texture = *state.texture;
    buildHeatTable(state, scriptValueAt<uint8_t>(texture, offsets::FireTexture::RenderHeat));
    if (const auto* fire = dynamic_cast<const UFireTexture*>(&texture))
        state.sparks = fire->sparks;

    int32_t limit = scriptValueAt<int32_t>(texture, offsets::FireTexture::SparksLimit);
    int32_t count = scriptValueAt<int32_t>(texture, offsets::FireTexture::NumSparks);
    auto stored = static_cast<int64_t>(state.sparks.size());

    if (limit > stored) {
        // A limit above the stored list is taken as it is, short of the largest list a texture keeps.
        limit = std::min(limit, maxSparksLimit);
        // Tested again because the cap may have brought the limit down to the stored size or
        // below.
        if (limit > stored) {
            state.sparks.resize(static_cast<size_t>(limit));
            state.sparksLimit = limit;
            state.numSparks = std::clamp(count, 0, limit);
            return;
        }
    }
    // Keeps the indexing below inside the list.
    count = static_cast<int32_t>(std::clamp<int64_t>(count, 0, stored));
    if (stored == limit) {
        state.sparksLimit = limit;
        state.numSparks = count;
        return;
    }
    limit = std::clamp(limit, minSparksLimit, maxSparksLimit);
    if (stored > limit && count > limit) {
        // Particles (types above 30) give way first; emitters are cut only when they alone are too many.
        for (int32_t i = count - 1; i >= 0 && count > limit; --i) {
            if (state.sparks[static_cast<size_t>(i)].type > 30) {
                // The last live spark fills the gap; walking backward, it has already been
                // checked. With limit 4, types 5, 40, 7, 8, 9, 50 become 5, 9, 7, 8.
                --count;
                state.sparks[static_cast<size_t>(i)] = state.sparks[static_cast<size_t>(count)];
            }
        }
        count = std::min(count, limit);
    }
    // Can also grow the list: 3 stored with a limit of 2 gives 4.
    state.sparks.resize(static_cast<size_t>(limit));
    state.sparksLimit = limit;
    state.numSparks = count;
}

} // namespace hv
