#include "assets/lod/LodCollapse.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The builder's input comes from mesh files and from stored meshes: every count and index is tested here,
// before the build sizes anything by it. The 16-bit limits bind the output: collapse positions, face
// levels, vertex and wedge indices are all 16-bit, and 0xFFFF means "none" while the build runs.
namespace hv::compiler {
namespace {

constexpr uint32_t specialTriangleFlag = 0x1;
constexpr size_t sixteenBitLimit = 65535;

bool isSpecial(const MeshTriangle& triangle) {
    return (triangle.polyFlags & specialTriangleFlag) != 0;
}

std::string frameFault(size_t frameEntries, int32_t vertexCount, int32_t frameCount, int32_t lodFrame) {
    if (vertexCount == 0)
        return {}; // nothing is read: an empty LOD mesh
    if (lodFrame < 0 || lodFrame >= frameCount)
        return "LODFRAME outside the frames";
    const uint64_t needed = static_cast<uint64_t>(frameCount) * static_cast<uint64_t>(vertexCount);
    if (frameEntries < needed)
        return "LODFRAME outside the frames";
    return {};
}

// Vertices the output holds: S special, and M model ones (all V without special triangles, else those
// that a normal triangle uses). A vertex both special and model is output twice.
std::string vertexFault(std::span<const MeshTriangle> triangles, int32_t vertexCount) {
    const size_t count = static_cast<size_t>(vertexCount);
    std::vector<uint8_t> special(count, 0);
    std::vector<uint8_t> model(count, 0);
    bool anySpecial = false;
    for (const MeshTriangle& triangle : triangles) {
        anySpecial = anySpecial || isSpecial(triangle);
        for (const uint16_t vertex : triangle.vertex)
            (isSpecial(triangle) ? special : model)[vertex] = 1;
    }
    size_t specialCount = 0;
    size_t modelCount = 0;
    for (size_t i = 0; i < count; ++i) {
        specialCount += special[i];
        modelCount += model[i];
    }
    if (!anySpecial)
        modelCount = count;
    if (modelCount >= sixteenBitLimit || specialCount + modelCount > sixteenBitLimit)
        return "too many vertices";
    return {};
}

// Materials are (flags, texture index) pairs, wedges (vertex, s, t, material) keys, over normal triangles.
std::string wedgeFault(std::span<const MeshTriangle> triangles, bool noTexture) {
    std::unordered_map<uint64_t, uint64_t> materials;
    std::unordered_set<uint64_t> wedges;
    for (const MeshTriangle& triangle : triangles) {
        if (isSpecial(triangle))
            continue;
        const uint64_t pair =
            (static_cast<uint64_t>(triangle.polyFlags) << 32) | static_cast<uint32_t>(triangle.textureIndex);
        const uint64_t material = materials.try_emplace(pair, materials.size()).first->second;
        if (materials.size() > sixteenBitLimit)
            return "too many wedges";
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint64_t s = noTexture ? 0 : triangle.texCoords[corner][0];
            const uint64_t t = noTexture ? 0 : triangle.texCoords[corner][1];
            wedges.insert((material << 32) | (static_cast<uint64_t>(triangle.vertex[corner]) << 16) |
                          (t << 8) | s);
            if (wedges.size() > sixteenBitLimit)
                return "too many wedges";
        }
    }
    return {};
}

} // namespace

std::string lodCollapseInputFault(std::span<const MeshTriangle> triangles, std::span<const MeshVertex> frames,
                                  int32_t vertexCount, int32_t frameCount,
                                  const LodCollapseOptions& options) {
    if (vertexCount < 0 || frameCount < 0)
        return "negative vertex or frame count";
    if (std::string fault = frameFault(frames.size(), vertexCount, frameCount, options.lodFrame);
        !fault.empty())
        return fault;
    for (const MeshTriangle& triangle : triangles)
        for (const uint16_t vertex : triangle.vertex)
            if (vertex >= vertexCount)
                return "vertex index out of range";
    if (std::string fault = vertexFault(triangles, vertexCount); !fault.empty())
        return fault;
    return wedgeFault(triangles, options.lodNoTex != 0);
}

} // namespace hv::compiler
