#pragma once

#include "assets/AssetHandler.h"
#include "assets/meshes/MeshImportParams.h"
#include "assets/meshes/MeshOrder.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace hv {
class ULodMesh;
class UObject;
} // namespace hv

// Meshes back to .3d pairs. A plain mesh goes through the pair writer as it stands. LOD meshes imported
// from one data file are written together: one data file from the first (the reference), one animation
// file each, the vertices ordered so that a new import rebuilds the stored collapse order.
namespace hv::compiler {

// One LOD mesh of a group written together.
struct MeshExportRecord {
    MeshImportParams params;
    ULodMesh* mesh = nullptr;
    std::vector<MeshVertex> frames; // packMeshVertices of the mesh
    std::vector<int32_t> vertexMap; // per vertex of this mesh, the reference mesh's vertex it stands for
    std::string line;               // the MESH IMPORT line the parameters come from, for messages
};

// The handler's export of a MESH IMPORT line: MESHMAP lines and other MESH lines are taken and write
// nothing. A LOD mesh's group comes from the MESH IMPORT lines of the package's class texts.
bool exportMeshCommand(const AssetCommandContext& context, const std::string& line);
// A mesh to <file stem>_d.3d and _a.3d beside the file, format "3d" only; the messages are dropped.
bool exportMeshObject(UObject* object, const std::string& format, const std::filesystem::path& file);

// Writes the group (reordered: zero-texture members first). Nothing is written unless every check passes
// and every file's bytes can be built; true when every file was written.
bool writeMeshFiles(const AssetCommandContext& context, std::vector<MeshExportRecord> group);

// Whether the stored LOD arrays index one another and the frames inside their bounds, so that the export's
// steps may index them unchecked.
bool lodMeshConsistent(const ULodMesh& mesh);
// The triangles the faces and special faces stand for, in triangle order (a stable sort).
std::vector<MeshTriangle> lodMeshTriangles(const ULodMesh& mesh);
// Per face of `reference`, the texture index of the face of `other` with the same texel corners; false
// when the reference has special faces, when the other mesh gives one key two textures, or when a key
// is missing.
bool matchTexturesByCoordinates(const ULodMesh& reference, const ULodMesh& other,
                                std::vector<int32_t>& textureMap);
// The face at each triangle position of the mesh a written data file imports as, the faces given these
// texture indices.
std::vector<uint64_t> predictRoundTripFaceOrder(const ULodMesh& mesh, std::span<const int32_t> textures);

} // namespace hv::compiler
