#include "assets/meshes/MeshFiles.h"

#include "package/resources/UMesh.h"

#include <numeric>

namespace hv::compiler {

namespace {

// A mesh from a package is not checked like an import: its corners must lie inside a frame and its
// vertices must hold every frame before the builders index them.
bool consistent(const UMesh& mesh) {
    if (mesh.frameVerts < 0 || mesh.animFrames < 0)
        return false;
    for (const MeshTriangle& triangle : mesh.triangles)
        for (uint16_t corner : triangle.vertex)
            if (corner >= mesh.frameVerts)
                return false;
    const uint64_t needed = uint64_t(mesh.frameVerts) * uint64_t(mesh.animFrames);
    return needed <= mesh.vertices.size();
}

} // namespace

bool writeMeshFilePair(const AssetCommandContext& context, const MeshImportParams& params, const UMesh& mesh) {
    if (!consistent(mesh) || !meshAnimCountsFit(mesh.frameVerts, mesh.animFrames))
        return false;
    std::vector<int32_t> order(static_cast<size_t>(mesh.frameVerts));
    std::iota(order.begin(), order.end(), 0);
    bool representable = true;
    const std::vector<uint8_t> data = buildMeshDataFile(mesh.triangles, {}, order, mesh.frameVerts, representable);
    if (!representable)
        return false;
    const std::vector<uint8_t> anim = buildMeshAnimFile(packMeshVertices(mesh), mesh.frameVerts, mesh.animFrames, order);
    if (!writeBinaryFile(resolveAssetPath(context.baseDirectory, params.dataFile), data))
        return false;
    return writeBinaryFile(resolveAssetPath(context.baseDirectory, params.animFile), anim);
}

} // namespace hv::compiler
