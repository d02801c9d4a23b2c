#pragma once

#include "natives/console/InputBindings.h"
#include "natives/particles/StructArrayBinding.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace hv {

class UClass;
class UObject;

// What a Halvan.GameDirectory object lists: maps or save slots, the filter and the entries read.
struct GameDirectoryState {
    uint8_t type = 0;
    std::string filter;
    std::vector<std::string> entries;
};

// The natives layer's process-wide state, in one record that resetNativesState clears. The maps are keyed
// by objects or classes, whose addresses a later object may reuse; the generators start again from their
// seeds, so that runs in one process repeat.
struct NativesState {
    std::optional<std::mt19937> gameRandom; // seeded on first use (natives/game/GameRandom.h)
    std::optional<std::mt19937> aimRandom;  // seeded on first use (natives/frames/AimScatter.h)
    InputTables input; // key names, bindings, aliases, held keys (natives/console/InputBindings.h)
    std::unordered_map<const UObject*, GameDirectoryState> gameDirectories;
    // By class, then property name (natives/particles/StructArrayBinding.h).
    std::unordered_map<const UClass*, std::unordered_map<std::string, StructArrayBinding>> structArrays;
};

NativesState& nativesState();

// The record back to its state before start-up. The runtime reset runs it (the natives layer adds it to
// the layer resets).
void resetNativesState();

} // namespace hv
