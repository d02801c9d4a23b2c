#pragma once

#include "core/Vector.h"
#include "geometry/Coords.h"
#include "package/resources/MeshRecords.h"
#include "render/actors/ActorBatches.h"
#include "render/lighting/LightColour.h"
#include "render/lighting/LightEffects.h"

#include <cstdint>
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
    bool litValid = false; // the batches may be reused while the lighting key matches
    // The geometry key: frame, animation state and continuous LOD target of the last build.
    Coords transform; // origin and the three scaled axes
    MeshPose animation;
    float lodTarget = -1.0f;
    std::vector<Vector> positions;
    std::vector<Vector> normals;
    Vector boundsCentre;
    float boundsRadius = 0.0f;
    bool ownsLodFaces = false; // lodFaces replace the mesh's triangle list
    std::vector<MeshDrawTriangle> lodFaces;
    // The lighting key of the last relight.
    std::vector<const GLTextureEntry*> textureEntries; // per slot, then the environment slot
    std::vector<uint32_t> slotFlags;
    uint32_t styleFlag = 0;
    bool unlit = false;
    float scaleGlow = 0.0f;
    float unlitBrightness = 0.0f;
    RgbColour ambient;
    Vector eye;
    LightSetCache lightSet;
    std::vector<ActorBatch> batches;
};

} // namespace hv
