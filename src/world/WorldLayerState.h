#pragma once

#include "world/EngineClasses.h"
#include "world/actors/LatentActions.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

namespace hv {

class UClass;
class UObject;

// What the last mission conversation binding chose; the mission list stays while the text package does.
struct MissionConversationBinding {
    UObject* missionList = nullptr;
    UObject* missionConversations = nullptr;
    UObject* levelInfo = nullptr;
};

// The world layer's process-wide state, in one record that resetWorldLayerState clears. Caches here are keyed
// by classes or objects, whose addresses a later object may reuse; the generators start again from their
// seeds, so that runs in one process repeat. `currentWorld` (world/World.h) stays a variable of its own.
struct WorldLayerState {
    EngineClasses engineClasses;                         // filled at start-up (world/EngineClasses.h)
    std::unordered_map<int32_t, LatentPoll> latentPolls; // by latent action; the registrars fill it
    std::optional<std::mt19937> decalRandom;             // seeded on first use (world/decals/DecalRandom.h)
    // Seeded on first use (world/physics/PhysicsRandom.h).
    std::optional<std::mt19937> physicsRandom;
    MissionConversationBinding missionBinding; // world/load/MissionConversations.h
    // By class (world/ObjectReferenceOffsets.h).
    std::unordered_map<const UClass*, std::vector<uint64_t>> referenceOffsets;
    // Empty: under the user data directory (world/saves/SaveDirectories.h).
    std::filesystem::path saveRoot;
    std::filesystem::path pendingLevel; // the level file the next map load takes; empty: none
};

WorldLayerState& worldLayerState();

// The record back to its state before start-up, and no current world. The runtime reset runs it (the
// world layer adds it to the layer resets).
void resetWorldLayerState();

} // namespace hv
