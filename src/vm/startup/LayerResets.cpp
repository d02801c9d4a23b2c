/*
 * Keeps a sorted list of reset functions and calls them in order; a run does not empty the list,
 * so the same resets can run again.
 */
#include "vm/startup/LayerResets.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace hv {

namespace {

std::vector<std::pair<UpperLayer, void (*)()>>& layerResets() {
    // Built on first use, so static initialisers in other files can add resets in whatever order
    // they run.
    static std::vector<std::pair<UpperLayer, void (*)()>> resets;
    return resets;
}

} // namespace

void addLayerReset(UpperLayer layer, void (*reset)()) {
    std::vector<std::pair<UpperLayer, void (*)()>>& resets = layerResets();
    if (reset == nullptr ||
        std::any_of(resets.begin(), resets.end(), [&](const auto& r) { return r.second == reset; }))
        return;
    // Kept highest layer first; a layer's own in the order they came.
    const auto place =
        std::find_if(resets.begin(), resets.end(), [&](const auto& r) { return r.first < layer; });
    resets.insert(place, {layer, reset});
}

void runLayerResets() {
    for (const auto& [layer, reset] : layerResets())
        reset();
}

} // namespace hv
