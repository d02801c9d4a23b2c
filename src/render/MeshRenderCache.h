#pragma once

#include "core/Vector.h"
#include "geometry/Coords.h"
#include "render/LightColour.h"
#include "render/LightEffects.h"

#include <tuple>
#include <vector>

namespace hv {

class UObject;

// The lights a mesh was last lit with: three parallel lists, as the renderer's current light set holds
// them.
struct LightSetCache {
    std::vector<UObject*> lights;
    std::vector<LightSource> records;
    std::vector<RgbColour> colours;
};

// The mesh pass keeps one entry per (actor, mesh, owner); owner is the actor itself for its own mesh.
struct MeshCacheKey {
    const UObject* actor = nullptr;
    const UObject* mesh = nullptr;
    const UObject* owner = nullptr;
};

inline bool operator<(const MeshCacheKey& a, const MeshCacheKey& b) {
    return std::tie(a.actor, a.mesh, a.owner) < std::tie(b.actor, b.mesh, b.owner);
}

// What one mesh instance was last built with: its frame, its world positions and their bounding sphere,
// and the lights it was lit by. The mesh pass fills it; culling reads it.
struct MeshRenderCache {
    bool geometryValid = false;
    Coords transform; // origin and the three scaled axes
    std::vector<Vector> positions;
    Vector boundsCentre;
    float boundsRadius = 0.0f;
    float lodTarget = -1.0f;
    LightSetCache lightSet;
};

} // namespace hv
