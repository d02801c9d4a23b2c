#pragma once

#include "core/Vector.h"
#include "geometry/Plane.h"

#include <array>
#include <cstdint>

namespace hv {

class UObject;

// The records of a BSP model. Indices are signed 32-bit into the model array named beside them, −1 for
// none, unless said otherwise; object pointers are not owned.

// One node of the tree. Its polygon, when vertexCount is at least 3, is
// points[verts[firstVert + k].pointIndex] for k = 0 .. vertexCount − 1. The links default to −1 but the
// bound and leaf indices to 0: code that builds nodes sets those itself.
struct BspNode {
    Plane plane;           // the surface's normal, and w = normal · base point
    uint64_t zoneMask = 0; // bit z for every zone z of this node or any node below it
    uint8_t nodeFlags = 0; // NodeFlags
    int32_t firstVert = 0; // first entry of the node's pool in verts
    int32_t surf = 0;
    int32_t back = -1; // the side where the plane's signed distance is negative
    int32_t front = -1;
    int32_t nextCoplanar = -1;     // next node of the chain lying in the same plane
    int32_t collisionBound = 0;    // start of the node's leaf hull record in leafHulls
    int32_t renderBound = 0;       // the node's render bound in bounds
    std::array<uint8_t, 2> zone{}; // back [0] and front [1] zone; 0 for none, at most 63
    uint8_t vertexCount = 0;       // 0 when the node has no polygon
    std::array<int32_t, 2> leaf{}; // back [0] and front [1] leaf in leaves

    // Blocks a walk: has a polygon and none of the flags Not solid, New this step or `extraFlags`.
    bool isSolid(uint8_t extraFlags = 0) const {
        return vertexCount != 0 && (nodeFlags & (extraFlags | solidityMask)) == 0;
    }
    static constexpr uint8_t solidityMask = 0x21;
};

// A surface shared by coplanar nodes.
struct BspSurf {
    UObject* texture = nullptr;
    uint32_t polyFlags = 0;
    int32_t basePoint = 0;    // in points
    int32_t normalVector = 0; // in vectors, and the three below
    int32_t textureUVector = 0;
    int32_t textureVVector = 0;
    int32_t lightMap = -1;  // in lightMaps
    int32_t brushPoly = -1; // the originating poly in the brush's Polys list
    int16_t panU = 0;
    int16_t panV = 0;
    UObject* actor = nullptr; // the brush actor the surface came from
};

// One entry of a node's vertex pool.
struct Vert {
    int32_t pointIndex = 0; // in points
    // Identifier of the edge ending at this vertex, shared by the two nodes whose polygons hold that
    // edge in opposite directions; −1 when unshared.
    int32_t sharedSide = 0;
};

// One entry of the zone table; entry 0 stands for no zone.
struct ZoneProperties {
    UObject* zoneActor = nullptr;
    uint64_t connectivity = 0; // zones connected through a zone portal, the zone's own bit included
    uint64_t visibility = 0;   // zones visible from this zone
    // Not stored: loading and the zone build zero it, the renderer stamps the frame time into it.
    float lastRenderTime = 0.0f; // the level's TimeSeconds
};

// The lightmap of one surface. Its bitmaps, one per light of its run, follow each other in lightBits
// from bitsOffset, each samplesV rows of (samplesU + 7) / 8 bytes.
struct LightMapIndex {
    int32_t bitsOffset = 0; // in lightBits
    Vector pan;             // grid origin in the surface's U (x) and V (y); z is 0
    int32_t samplesU = 0;
    int32_t samplesV = 0;
    float spacingU = 0.0f;
    float spacingV = 0.0f;
    int32_t firstLight = -1; // start of the null-terminated run of lights in lights
};

// One empty-space leaf. A default leaf is all zero; the zone build makes its own with −1 runs.
struct Leaf {
    int32_t zone = 0;            // the leaf's zone (a group number while zones are built)
    int32_t firstPermeating = 0; // null-terminated run of static lights reaching the leaf, in lights
    int32_t firstVolumetric = 0; // null-terminated run of volumetric lights filling the leaf
    uint64_t volumetricMask = 0;
};

} // namespace hv
