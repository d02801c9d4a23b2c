#pragma once

#include "package/resources/MeshRecords.h"

#include <cstdint>

// What the mesh tools share besides the triangle record: one vertex of one animation frame, and the order
// in which a mesh's triangles are kept (opaque before translucent, then by texture, then by flags).
namespace hv::compiler {

// One vertex of one frame as the animation file holds it. Frame lists are frame-major: vertex j of frame f
// is entry f × vertex count + j.
struct MeshVertex {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    int16_t pad = 0;
};

// −1 when a comes first, 1 when b does, 0 when neither: flag 0x4 clear before set, then the smaller texture
// index (signed), then the smaller flag word (unsigned).
int compareMeshTriangles(const MeshTriangle& a, const MeshTriangle& b);

} // namespace hv::compiler
