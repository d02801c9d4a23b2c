/*
 * Turns the stored triangles of plain and LOD meshes into the common MeshDrawTriangle form, and
 * finds sequences by name. A plain triangle is copied directly, while a LOD face goes through its
 * wedges for vertices and texels and through its material for flags and texture.
 */
#include "package/resources/UMesh.h"

namespace hv {

std::vector<MeshDrawTriangle> UMesh::renderTriangles() const {
    std::vector<MeshDrawTriangle> out;
    out.reserve(triangles.size());
    for (const MeshTriangle& triangle : triangles) {
        MeshDrawTriangle draw;
        for (size_t k = 0; k < 3; ++k) {
            draw.vertex[k] = triangle.vertex[k];
            draw.texU[k] = triangle.texCoords[k][0];
            draw.texV[k] = triangle.texCoords[k][1];
        }
        draw.polyFlags = triangle.polyFlags;
        draw.textureIndex = triangle.textureIndex;
        out.push_back(draw);
    }
    return out;
}

// The first of several equal names wins. The pointer leads into `sequences` and is valid only
// until that vector changes.
const MeshSequence* UMesh::findSequence(Name sequenceName) const {
    for (const MeshSequence& sequence : sequences) {
        if (sequence.name == sequenceName)
            return &sequence;
    }
    return nullptr;
}

// Faces with a missing material or wedge are dropped, so the result can be shorter than `faces`.
// specialFaces are not included.
std::vector<MeshDrawTriangle> ULodMesh::renderTriangles() const {
    std::vector<MeshDrawTriangle> out;
    for (const LodFace& face : faces) {
        if (face.material >= materials.size())
            continue;
        bool wedgesExist = true;
        for (uint16_t wedge : face.wedge)
            wedgesExist = wedgesExist && wedge < wedges.size();
        if (!wedgesExist)
            continue;
        MeshDrawTriangle draw;
        for (size_t k = 0; k < 3; ++k) {
            const LodWedge& wedge = wedges[face.wedge[k]];
            draw.vertex[k] = remapVertex(wedge.vertex);
            draw.texU[k] = wedge.texU;
            draw.texV[k] = wedge.texV;
        }
        draw.polyFlags = materials[face.material].polyFlags;
        draw.textureIndex = materials[face.material].textureIndex;
        out.push_back(draw);
    }
    return out;
}

// With specialVerts 10, vertex 3 looks up entry 13 of animVertRemap; if the table has only 12
// entries, the result is 13 itself.
int32_t ULodMesh::remapVertex(int32_t i) const {
    // In 64 bits: specialVerts comes from the file and may be anything.
    int64_t j = int64_t{specialVerts} + i;
    if (j >= 0 && static_cast<uint64_t>(j) < animVertRemap.size())
        return animVertRemap[static_cast<size_t>(j)];
    return static_cast<int32_t>(j);
}

} // namespace hv
