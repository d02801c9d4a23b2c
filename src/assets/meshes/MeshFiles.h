#pragma once

#include "assets/AssetHandler.h"
#include "assets/meshes/MeshImportParams.h"
#include "assets/meshes/MeshOrder.h"
#include "geometry/Box.h"
#include "package/resources/MeshRecords.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace hv {
class UMesh;
}

// The two files a mesh travels in outside packages: <name>_d.3d with the triangles (a 48-byte header,
// then 16 bytes per triangle) and <name>_a.3d with every frame's vertex positions (frame count, frame
// size, then the frames, 8 bytes per vertex). Both little-endian.
namespace hv::compiler {

inline constexpr size_t meshDataHeaderSize = 48;
inline constexpr size_t meshTriangleRecordSize = 16;
inline constexpr size_t meshAnimHeaderSize = 4;
inline constexpr size_t meshVertexRecordSize = 8;
// More frame vertices than this (frames × vertices per frame) are refused on import.
inline constexpr uint64_t maxMeshFrameVertices = uint64_t{1} << 24;

// MESH IMPORT of the pair the parameters name: a mesh (or LOD mesh) of the context's package made from
// it, or a warning and nothing changed. A live mesh of that name and class in the package is refilled in
// place, so that references to it stay valid; one of the other kind is retired.
void readMeshFiles(const AssetCommandContext& context, const MeshImportParams& params);
// Writes the mesh's triangles and vertices as they stand to the pair the parameters name. False, with
// nothing written, when the files cannot hold the mesh as it is (or the mesh is inconsistent), or when
// writing fails.
bool writeMeshFilePair(const AssetCommandContext& context, const MeshImportParams& params, const UMesh& mesh);

// The triangle flags a type byte stands for: a base from the low four bits (5, 6, 7 and 9 to 15 read as
// 0) and one flag per high bit.
uint32_t meshFlagsFromType(uint8_t type);
// The type byte for the flags, or nothing when the byte cannot hold them; then `fallback` holds what is
// written anyway (base 0 when the base flags fit none of the six bases, with the high bits that apply).
std::optional<uint8_t> meshTypeFromFlags(uint32_t flags, uint8_t& fallback);

// The bytes of a data file. Input triangle i is written at position sorted[i], where sorted is the index
// list put into triangle order; a non-empty override list gives input triangle i its texture index.
// Corners are written as vertexOrder[corner]. `representable` turns false when a value does not fit
// the file (see MeshFileBytes.cpp); the bytes are built anyway.
std::vector<uint8_t> buildMeshDataFile(std::span<const MeshTriangle> triangles, std::span<const int32_t> textureOverride,
                                       std::span<const int32_t> vertexOrder, int32_t vertexCount, bool& representable);
// The bytes of an animation file: slot j of frame f holds frame vertex f × vertexCount + vertexOrder[j].
// The caller makes sure the frames hold every entry the table names.
std::vector<uint8_t> buildMeshAnimFile(std::span<const MeshVertex> frames, int32_t vertexCount, int32_t frameCount,
                                       std::span<const int32_t> vertexOrder);
// Whether an animation file of these counts can be read back as written: the counts fit 16 bits, and the
// frame size does too unless there is only one frame (frame 0 starts at byte 4 whatever the size).
bool meshAnimCountsFit(int32_t vertexCount, int32_t frameCount);

// The mesh's vertices as the animation file holds them: each coordinate truncated toward zero to a 32-bit
// integer and cut to its low 16 bits, pad 0.
std::vector<MeshVertex> packMeshVertices(const UMesh& mesh);

// Centre halfway between the per-axis extremes; radius the largest distance to a point, × 1.001. The
// rounding of each step is part of the stored mesh data.
Sphere boundingSphere(std::span<const Vector> points);

// The file of a mesh command under the base directory, backslashes taken as separators and each
// component that does not exist as written looked up ignoring ASCII case.
std::filesystem::path resolveAssetPath(const std::filesystem::path& baseDirectory, const std::string& file);
// Every byte of the file; empty when it cannot be read.
std::vector<uint8_t> readBinaryFile(const std::filesystem::path& path);
// Makes the folders above the path and replaces the file with the bytes; false on any failure.
bool writeBinaryFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The low byte, then the high byte.
void appendU16(std::vector<uint8_t>& bytes, uint32_t value);

} // namespace hv::compiler
