#pragma once

#include "assets/textures/TextureCommands.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hv::compiler {

// The automatic-name counters and the seeded package names (assets/textures/TextureNames.h).
struct TextureNameCounters {
    std::unordered_map<std::string, uint32_t> next; // base, case-sensitive, to the number tried next
    std::unordered_set<std::string> seeded;         // lower-cased package names
};

// The asset commands' process-wide state, in one record that resetAssetsState clears: what it holds names
// objects, or counts names, of one life of the object system.
struct AssetsState {
    TextureNameCounters textureNames;
    std::vector<PendingTextureRecord> pendingTextures; // assets/textures/TextureCommands.h
};

AssetsState& assetsState();

// The record back to its state before the first command. The runtime reset runs it (the layer adds it to
// the layer resets).
void resetAssetsState();

} // namespace hv::compiler
