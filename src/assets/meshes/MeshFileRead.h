#pragma once

#include "assets/meshes/MeshFiles.h"

#include <optional>
#include <string>

// The import's reading half: everything a mesh pair gives, worked out and checked before any object is
// made or touched.
namespace hv::compiler {

struct MeshFileContents {
    int32_t vertexCount = 0; // V, per frame
    int32_t frameCount = 0;  // F
    std::vector<MeshTriangle> triangles; // in triangle order
    std::vector<MeshVertex> frames;      // F × V, frame-major
    int32_t largestTexture = 0;          // of the records read
    size_t textureSlots = 0;             // slots the records read ask for
    bool truncated = false;              // the data file held fewer records than it announced
};

// The outcome: contents, or the warning that stops the import.
struct MeshFileRead {
    std::optional<MeshFileContents> contents;
    std::string warning;
};

MeshFileRead readMeshContents(const std::vector<uint8_t>& animBytes, const std::vector<uint8_t>& dataBytes,
                              const MeshImportParams& params);

} // namespace hv::compiler
