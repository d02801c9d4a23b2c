#pragma once

#include "geometry/Box.h"
#include "package/resources/RenderDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hv {

class UObject;

// What a streamed actor draw binds besides its texture.
struct BatchLightState {
    uint32_t lightmap = 0;  // GL texture name; 0 draws unlit
    uint32_t lightMask = 0; // bit i: entry i of the frame's device lights
    uint8_t cull = 0;       // not 0: back faces culled
};

// A translucent actor draw waiting for the far-to-near pass: the actor's order key and distance when it
// was queued.
struct TranslucentDraw {
    int32_t key = 0;
    float distance = 0.0f;
    uint32_t polyFlags = 0;
    uint32_t texture = 0;
    BatchLightState lightState;
    std::vector<WorldVertex> vertices;
};

// Triangles the mesh and mover passes hand over; opaque ones merge by key.
struct ActorBatch {
    uint64_t key = 0;
    uint32_t polyFlags = 0;
    uint32_t texture = 0;
    uint8_t translucent = 0;
    BatchLightState lightState;
    Box bounds; // meshes leave it empty; a mover's batch spans its vertices
    std::vector<WorldVertex> vertices;
};

// Opaque actor triangles by batch key; a flush empties the lists and keeps the keys and storage.
using BatchCollection = std::unordered_map<uint64_t, std::vector<WorldVertex>>;

// One corona: its light (null: free) and how bright it shows, 0 to 1.
struct CoronaSlot {
    UObject* light = nullptr;
    float brightness = 0.0f;
};

inline constexpr size_t coronaSlotCount = 32;

} // namespace hv
