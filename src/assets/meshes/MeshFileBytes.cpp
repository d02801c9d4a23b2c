/*
 * Turns triangles and vertices into the bytes of a mesh's data and animation files, and holds the
 * vertex packing and bounding sphere that go with them. Float vertices are first packed to 16-bit
 * records, which the animation builder then writes frame by frame; the data builder writes the
 * triangles. Both builders put out bytes even for input the format cannot hold, so callers must
 * look at the representable flag and at meshAnimCountsFit before using them. Numbers are stored
 * low byte first, as the reader expects.
 */
#include "assets/meshes/MeshFiles.h"

#include "assets/meshes/RecordQuicksort.h"
#include "package/resources/UMesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hv::compiler {

namespace {

constexpr int64_t maxU16 = 0xFFFF;

} // namespace

// Bits above the low 16 are dropped, so range checks belong to the callers: 0x1234 gives 34 12,
// and 0x11234 gives the same.
void appendU16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Not representable: more triangles or vertices than 16 bits count, a corner whose mapped index is not a
// 16-bit value (or that the table has no entry for), a texture index that is no byte, flags the type byte
// cannot hold. The reader would get something else back than was meant.
std::vector<uint8_t> buildMeshDataFile(std::span<const MeshTriangle> triangles, std::span<const int32_t> textureOverride,
                                       std::span<const int32_t> vertexOrder, int32_t vertexCount,
                                       bool& representable) {
    // A failed check only clears the flag and the building goes on, so the bytes mean nothing
    // unless it is still true at the end.
    representable = true;
    const size_t n = triangles.size();
    if (n > maxU16 || vertexCount < 0 || vertexCount > maxU16)
        representable = false;
    if (!textureOverride.empty() && textureOverride.size() != n)
        representable = false;

    // sorted[i] is the index of the triangle that the reader's quicksort would bring to place i.
    // For triangles already in sorted order, that sort can only shuffle equal ones.
    std::vector<size_t> sorted(n);
    std::iota(sorted.begin(), sorted.end(), size_t{0});
    recordQuicksort(sorted.data(), n, [&](size_t a, size_t b) { return compareMeshTriangles(triangles[a], triangles[b]); });

    std::vector<MeshTriangle> placed(n);
    for (size_t i = 0; i < n; ++i) {
        MeshTriangle triangle = triangles[i];
        if (!textureOverride.empty())
            triangle.textureIndex = i < textureOverride.size() ? textureOverride[i] : 0;
        // Undoes the shuffle in advance. If the sort yields 2, 0, 1 for three equal triangles,
        // triangle 0 goes to record 2, triangle 1 to record 0 and triangle 2 to record 1, and the
        // reader's sort restores 0, 1, 2.
        placed[sorted[i]] = triangle;
    }

    std::vector<uint8_t> bytes;
    bytes.reserve(meshDataHeaderSize + n * meshTriangleRecordSize);
    appendU16(bytes, static_cast<uint32_t>(n));
    appendU16(bytes, static_cast<uint32_t>(vertexCount));
    // Fills the rest of the header after the two counts with zeros.
    bytes.resize(meshDataHeaderSize, 0);
    for (const MeshTriangle& triangle : placed) {
        for (uint16_t corner : triangle.vertex) {
            int64_t mapped = 0;
            // Here the table gives the new index of an old vertex, the opposite direction to the
            // table buildMeshAnimFile takes.
            if (corner < vertexOrder.size())
                mapped = vertexOrder[corner];
            else
                representable = false;
            if (mapped < 0 || mapped > maxU16)
                representable = false;
            appendU16(bytes, static_cast<uint32_t>(mapped));
        }
        uint8_t type = 0;
        if (!meshTypeFromFlags(triangle.polyFlags, type))
            representable = false;
        bytes.push_back(type);
        bytes.push_back(0);
        for (const auto& st : triangle.texCoords) {
            bytes.push_back(st[0]);
            bytes.push_back(st[1]);
        }
        if (triangle.textureIndex < 0 || triangle.textureIndex > 0xFF)
            representable = false;
        bytes.push_back(static_cast<uint8_t>(triangle.textureIndex & 0xFF));
        bytes.push_back(0);
    }
    return bytes;
}

bool meshAnimCountsFit(int32_t vertexCount, int32_t frameCount) {
    if (vertexCount < 0 || frameCount < 0 || vertexCount > maxU16 || frameCount > maxU16)
        return false;
    // The frame size in bytes has to fit 16 bits: at 8 bytes a vertex, 8191 vertices make 65528
    // and fit, 8192 make 65536 and do not. With one frame the size does not matter, as the reader
    // multiplies it by frame number 0.
    return frameCount <= 1 || int64_t{vertexCount} * int64_t{meshVertexRecordSize} <= maxU16;
}

std::vector<uint8_t> buildMeshAnimFile(std::span<const MeshVertex> frames, int32_t vertexCount, int32_t frameCount,
                                       std::span<const int32_t> vertexOrder) {
    std::vector<uint8_t> bytes;
    appendU16(bytes, static_cast<uint32_t>(frameCount));
    appendU16(bytes, static_cast<uint32_t>(int64_t{vertexCount} * int64_t{meshVertexRecordSize}));
    if (vertexCount <= 0 || frameCount <= 0)
        return bytes;
    const size_t v = static_cast<size_t>(vertexCount);
    bytes.reserve(meshAnimHeaderSize + static_cast<size_t>(frameCount) * v * meshVertexRecordSize);
    for (size_t f = 0; f < static_cast<size_t>(frameCount); ++f) {
        for (size_t j = 0; j < v; ++j) {
            // The table gives the old vertex for place j of the file. Nothing is checked here: it
            // needs an entry below the vertex count for each place, and frames must hold every
            // frame whole.
            const MeshVertex& vertex = frames[f * v + static_cast<size_t>(vertexOrder[j])];
            for (int16_t value : {vertex.x, vertex.y, vertex.z, vertex.pad})
                appendU16(bytes, static_cast<uint16_t>(value));
        }
    }
    return bytes;
}

namespace {

// Truncation toward zero to 32 bits, then the low 16 bits; values beyond 32 bits (and NaN) give 0
// rather than an undefined conversion.
int16_t packCoordinate(float value) {
    const double truncated = std::trunc(static_cast<double>(value));
    // Put as a negated range test because NaN fails both comparisons and so lands here too.
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0))
        return 0;
    // Keeps the low 16 bits, so larger values wrap: 40000.7 is cut to 40000 and stored as -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(truncated))));
}

} // namespace

std::vector<MeshVertex> packMeshVertices(const UMesh& mesh) {
    std::vector<MeshVertex> packed;
    packed.reserve(mesh.vertices.size());
    for (const Vector& v : mesh.vertices)
        packed.push_back({packCoordinate(v.x), packCoordinate(v.y), packCoordinate(v.z), 0});
    return packed;
}

// Centred on the middle of the points' box, so it is not always the smallest sphere. For (0,0,0)
// and (6,8,0) the centre is (3,4,0), the largest squared distance 25 and the radius 5 × 1.001 =
// 5.005.
Sphere boundingSphere(std::span<const Vector> points) {
    if (points.empty())
        return {};
    Vector low = points.front();
    Vector high = points.front();
    for (const Vector& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const float cx = (low.x + high.x) * 0.5f;
    const float cy = (low.y + high.y) * 0.5f;
    const float cz = (low.z + high.z) * 0.5f;
    float largest = 0.0f;
    for (const Vector& p : points) {
        const double dx = static_cast<double>(p.x) - cx;
        const double dy = static_cast<double>(p.y) - cy;
        const double dz = static_cast<double>(p.z) - cz;
        const double squared = dx * dx + dy * dy + dz * dz;
        if (squared > largest)
            largest = static_cast<float>(squared);
    }
    // The extra thousandth keeps the outermost points inside despite rounding to float.
    return {cx, cy, cz, static_cast<float>(std::sqrt(static_cast<double>(largest)) * 1.001)};
}

} // namespace hv::compiler
