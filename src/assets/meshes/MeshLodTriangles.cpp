// What a stored LOD mesh's faces stand for as file triangles: the checks that make its arrays safe to
// index, its triangles, the texture map between members of a group and the face order after a round trip.
#include "assets/meshes/MeshExport.h"

#include "assets/meshes/RecordQuicksort.h"
#include "package/resources/UMesh.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace hv::compiler {

namespace {

using TexelKey = std::array<uint8_t, 6>;

TexelKey texelKey(const ULodMesh& mesh, const LodFace& face) {
    TexelKey key{};
    for (size_t k = 0; k < 3; ++k) {
        const LodWedge& wedge = mesh.wedges[face.wedge[k]];
        key[2 * k] = wedge.texU;
        key[2 * k + 1] = wedge.texV;
    }
    return key;
}

// The index list 0 .. n − 1 sorted by the triangle order of the records it names.
std::vector<size_t> sortedPositions(std::span<const MeshTriangle> triangles) {
    std::vector<size_t> sorted(triangles.size());
    std::iota(sorted.begin(), sorted.end(), size_t{0});
    recordQuicksort(sorted.data(), sorted.size(),
                    [&](size_t a, size_t b) { return compareMeshTriangles(triangles[a], triangles[b]); });
    return sorted;
}

} // namespace

bool lodMeshConsistent(const ULodMesh& mesh) {
    for (const LodFace& face : mesh.faces) {
        if (face.material >= mesh.materials.size())
            return false;
        for (uint16_t wedge : face.wedge)
            if (wedge >= mesh.wedges.size())
                return false;
    }
    for (const LodWedge& wedge : mesh.wedges)
        if (wedge.vertex >= mesh.modelVerts)
            return false;
    for (const LodFace& face : mesh.specialFaces)
        for (uint16_t vertex : face.wedge)
            if (vertex >= mesh.specialVerts)
                return false;
    if (mesh.frameVerts < 0 || mesh.animFrames < 0 ||
        uint64_t(mesh.frameVerts) != uint64_t(mesh.specialVerts) + uint64_t(mesh.modelVerts))
        return false;
    return uint64_t(mesh.animFrames) * uint64_t(mesh.frameVerts) <= mesh.vertices.size();
}

std::vector<MeshTriangle> lodMeshTriangles(const ULodMesh& mesh) {
    std::vector<MeshTriangle> triangles;
    triangles.reserve(mesh.faces.size() + mesh.specialFaces.size());
    for (const LodFace& face : mesh.faces) {
        MeshTriangle triangle;
        for (size_t k = 0; k < 3; ++k) {
            const LodWedge& wedge = mesh.wedges[face.wedge[k]];
            triangle.vertex[k] = static_cast<uint16_t>(mesh.specialVerts + wedge.vertex);
            triangle.texCoords[k] = {wedge.texU, wedge.texV};
        }
        const LodMaterial& material = mesh.materials[face.material];
        triangle.polyFlags = material.polyFlags;
        triangle.textureIndex = material.textureIndex;
        triangles.push_back(triangle);
    }
    // The special faces take the last texture slot, unless a face already uses it (or one past it).
    auto special = static_cast<int32_t>(std::min<size_t>(mesh.textures.size(), INT32_MAX)) - 1;
    for (const MeshTriangle& triangle : triangles)
        if (triangle.textureIndex >= special) {
            special = 0;
            break;
        }
    for (auto face = mesh.specialFaces.rbegin(); face != mesh.specialFaces.rend(); ++face) {
        MeshTriangle triangle;
        triangle.vertex = face->wedge;
        triangle.polyFlags = 0x101;
        triangle.textureIndex = special;
        triangles.push_back(triangle);
    }
    // Stable, unlike the record sort: the faces keep their order within a texture.
    std::stable_sort(triangles.begin(), triangles.end(), [](const MeshTriangle& a, const MeshTriangle& b) {
        return compareMeshTriangles(a, b) < 0;
    });
    return triangles;
}

bool matchTexturesByCoordinates(const ULodMesh& reference, const ULodMesh& other,
                                std::vector<int32_t>& textureMap) {
    if (!reference.specialFaces.empty())
        return false;
    std::map<TexelKey, int32_t> textures;
    for (const LodFace& face : other.faces) {
        const int32_t texture = other.materials[face.material].textureIndex;
        const auto [at, added] = textures.try_emplace(texelKey(other, face), texture);
        if (!added && at->second != texture)
            return false;
    }
    textureMap.clear();
    for (const LodFace& face : reference.faces) {
        const auto found = textures.find(texelKey(reference, face));
        if (found == textures.end())
            return false;
        textureMap.push_back(found->second);
    }
    return true;
}

// The data file builder's placement, then the import's sort of the placed records.
std::vector<uint64_t> predictRoundTripFaceOrder(const ULodMesh& mesh, std::span<const int32_t> textures) {
    const size_t n = mesh.faces.size();
    std::vector<MeshTriangle> records(n);
    for (size_t i = 0; i < n; ++i) {
        const LodMaterial& material = mesh.materials[mesh.faces[i].material];
        records[i].polyFlags = material.polyFlags;
        records[i].textureIndex = material.textureIndex;
    }
    const std::vector<size_t> first = sortedPositions(records);
    std::vector<MeshTriangle> placed(n);
    std::vector<uint64_t> faceAt(n);
    for (size_t i = 0; i < n; ++i) {
        placed[first[i]] = records[i];
        placed[first[i]].textureIndex = i < textures.size() ? textures[i] : 0;
        faceAt[first[i]] = i;
    }
    const std::vector<size_t> second = sortedPositions(placed);
    std::vector<uint64_t> order(n);
    for (size_t k = 0; k < n; ++k)
        order[k] = faceAt[second[k]];
    return order;
}

} // namespace hv::compiler
