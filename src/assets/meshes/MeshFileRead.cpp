/*
 * Decodes the bytes of an animation file and a data file into sorted triangles and packed vertex
 * frames. The headers are checked first, then the vertex total, then each triangle corner, and
 * only then are the frames read. A failed check returns a warning and no contents, while a file
 * that merely ends early is still accepted. The unmirror parameter acts in two places that have to
 * agree: triangles swap two corners and vertices negate x.
 */
#include "assets/meshes/MeshFileRead.h"

#include "assets/meshes/RecordQuicksort.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// Low byte first. It does not check the offset, so callers make sure that both bytes lie inside
// the file.
uint16_t u16At(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::string refusal(const MeshImportParams& params, const std::string& reason) {
    return "Warning: MESH IMPORT refused " + params.animFile + " / " + params.dataFile + ": " + reason;
}

MeshTriangle readTriangle(const std::vector<uint8_t>& bytes, size_t at, const MeshImportParams& params) {
    MeshTriangle triangle;
    for (size_t corner = 0; corner < 3; ++corner) {
        triangle.vertex[corner] = u16At(bytes, at + 2 * corner);
        triangle.texCoords[corner] = {bytes[at + 8 + 2 * corner], bytes[at + 9 + 2 * corner]};
    }
    const uint8_t textureByte = bytes[at + 14];
    if (params.unmirror) {
        // Negating x in readFrames mirrors the mesh and so reverses the winding of its triangles;
        // swapping two corners, each with its texture coordinates, turns it back.
        std::swap(triangle.vertex[1], triangle.vertex[2]);
        std::swap(triangle.texCoords[1], triangle.texCoords[2]);
        // Compared with the file's texture byte, whatever ZEROTEX then stores.
        if (textureByte == params.unmirrorTex)
            for (auto& st : triangle.texCoords)
                st[0] = static_cast<uint8_t>(255 - st[0]);
    }
    triangle.polyFlags = meshFlagsFromType(bytes[at + 6]);
    triangle.textureIndex = params.zeroTex ? 0 : textureByte;
    return triangle;
}

// Frame f starts at 4 + f × frame size; a frame ends at its first vertex that the file does not hold
// whole, and what is missing stays at the origin.
void readFrames(const std::vector<uint8_t>& bytes, uint16_t frameSize, bool negateX, MeshFileContents& contents) {
    const auto v = static_cast<uint64_t>(contents.vertexCount);
    for (uint64_t f = 0; f < static_cast<uint64_t>(contents.frameCount) && v > 0; ++f) {
        // Steps by the frame size in the file's header, not by the vertex count times the record
        // size.
        const uint64_t start = meshAnimHeaderSize + f * frameSize;
        for (uint64_t k = 0; k < v; ++k) {
            const uint64_t at = start + meshVertexRecordSize * k;
            if (at + meshVertexRecordSize > bytes.size())
                break;
            int16_t x = static_cast<int16_t>(u16At(bytes, at));
            // -32768 has no positive counterpart in 16 bits and stays as it is.
            if (negateX)
                x = static_cast<int16_t>(-static_cast<uint16_t>(x));
            contents.frames[f * v + k] = {x, static_cast<int16_t>(u16At(bytes, at + 2)),
                                          static_cast<int16_t>(u16At(bytes, at + 4)),
                                          static_cast<int16_t>(u16At(bytes, at + 6))};
        }
    }
}

} // namespace

MeshFileRead readMeshContents(const std::vector<uint8_t>& animBytes, const std::vector<uint8_t>& dataBytes,
                              const MeshImportParams& params) {
    MeshFileRead read;
    if (animBytes.size() < meshAnimHeaderSize || dataBytes.size() < meshDataHeaderSize) {
        read.warning = "Warning: MESH IMPORT could not read " + params.animFile + " / " + params.dataFile;
        return read;
    }
    MeshFileContents contents;
    const uint16_t triangleCount = u16At(dataBytes, 0);
    contents.vertexCount = u16At(dataBytes, 2);
    contents.frameCount = u16At(animBytes, 0);
    const uint16_t frameSize = u16At(animBytes, 2);
    // Two 16-bit counts can multiply to nearly 2^32, so the product is taken in 64 bits and
    // checked before any storage is sized by it.
    const uint64_t frameVertices = uint64_t(contents.vertexCount) * uint64_t(contents.frameCount);
    if (frameVertices > maxMeshFrameVertices) {
        read.warning = refusal(params, "too many vertices");
        return read;
    }

    // Sized by the header's count, so after a short file the triangles not read remain as default
    // records.
    contents.triangles.resize(triangleCount);
    for (size_t i = 0; i < triangleCount; ++i) {
        const size_t at = meshDataHeaderSize + meshTriangleRecordSize * i;
        if (at + meshTriangleRecordSize > dataBytes.size()) {
            contents.truncated = true;
            break;
        }
        contents.triangles[i] = readTriangle(dataBytes, at, params);
        contents.largestTexture = std::max(contents.largestTexture, contents.triangles[i].textureIndex);
        // Slots run from 0 to the highest index used, gaps included: textures 0 and 2 need three.
        contents.textureSlots = std::max(contents.textureSlots, size_t(contents.triangles[i].textureIndex) + 1);
    }
    // The zero records of a short file name vertex 0 as well.
    for (const MeshTriangle& triangle : contents.triangles)
        for (uint16_t corner : triangle.vertex)
            if (corner >= contents.vertexCount) {
                // One bad corner refuses the whole import. A file with triangles but no vertices
                // ends here too, since even corner 0 is out of range.
                read.warning = refusal(params, "vertex index out of range");
                return read;
            }
    // Has to be the same sort and comparison as in buildMeshDataFile, which places equal triangles
    // according to how this one moves them.
    recordQuicksort(contents.triangles.data(), contents.triangles.size(), compareMeshTriangles);

    // readFrames writes by index, so the storage has to have its full size first.
    contents.frames.resize(frameVertices);
    readFrames(animBytes, frameSize, params.unmirror, contents);
    read.contents = std::move(contents);
    return read;
}

} // namespace hv::compiler
