/*
 * Ranks two mesh triangles by three keys, each consulted only when the earlier ones tie.
 */
#include "assets/meshes/MeshOrder.h"

namespace hv::compiler {

int compareMeshTriangles(const MeshTriangle& a, const MeshTriangle& b) {
    constexpr uint32_t translucent = 0x4;
    const bool aTranslucent = (a.polyFlags & translucent) != 0;
    const bool bTranslucent = (b.polyFlags & translucent) != 0;
    // Translucency outranks texture: flags 0x4 with texture 0 sort after flags 0 with texture 5.
    if (aTranslucent != bTranslucent)
        return aTranslucent ? 1 : -1;
    if (a.textureIndex != b.textureIndex)
        return a.textureIndex < b.textureIndex ? -1 : 1;
    if (a.polyFlags != b.polyFlags)
        return a.polyFlags < b.polyFlags ? -1 : 1;
    return 0;
}

} // namespace hv::compiler
