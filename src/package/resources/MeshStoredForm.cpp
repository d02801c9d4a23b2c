/*
 * Reads a plain mesh from its package form, and supplies the count and uint16 array readers that
 * the LOD mesh shares. UMesh::serialize lets UPrimitive read its part first, then takes each field
 * in stored order. Counts are bounded by the bytes left before memory is sized, and the arrays
 * that carry an end position are also checked against it. Index values are not checked here, so
 * code that follows them must do so.
 */
#include "package/resources/MeshStoredForm.h"

#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UMesh.h"

#include <algorithm>
#include <stdexcept>

namespace hv {

namespace {

// Smallest stored sizes of the mesh records.
constexpr uint64_t storedMeshVertexSize = 8;
// Three uint16 vertices, three pairs of texel bytes, the flags and the texture index: 20 bytes.
constexpr uint64_t storedTriangleSize = 6 + 6 + 4 + 4;
// Name, group, start frame, frame count, notify count and rate: at least 15 bytes, since names and
// counts have a variable length of one byte or more.
constexpr uint64_t storedSequenceSize = 1 + 1 + 4 + 4 + 1 + 4;
constexpr uint64_t storedNotifySize = 4 + 1;
constexpr uint64_t storedVertexTrianglesSize = 8;

// Reads an array whose absolute end position is stored in front of it, and checks that it ends there.
template <typename Read> void readCheckedArray(PackageReader& reader, Read read) {
    // `read` must consume the count and all records, no more and no less, because the end is
    // compared only afterwards.
    uint32_t end = reader.readU32();
    read();
    if (reader.tell() != end)
        throw std::runtime_error("unexpected lazy array size in mesh");
}

// The rate is stored after the notifies, although the struct declares it before them.
MeshSequence readSequence(PackageReader& reader, Linker& linker) {
    MeshSequence sequence;
    sequence.name = linker.readName(reader);
    sequence.group = linker.readName(reader);
    sequence.startFrame = reader.readI32();
    sequence.numFrames = reader.readI32();
    sequence.notifies.resize(readMeshCount(reader, storedNotifySize));
    for (SequenceNotify& notify : sequence.notifies) {
        notify.time = reader.readFloat();
        notify.function = linker.readName(reader);
    }
    sequence.rate = reader.readFloat();
    // Notifies with equal times keep their stored order: A at 0.5, B at 0.2 and C at 0.5 become B,
    // A, C.
    std::stable_sort(sequence.notifies.begin(), sequence.notifies.end(),
                     [](const SequenceNotify& a, const SequenceNotify& b) { return a.time < b.time; });
    return sequence;
}

} // namespace

// The size is a lower bound, so a valid array always passes while a corrupt count cannot force a
// huge allocation: with 40 bytes left and 20 per triangle, 2 is the largest count accepted.
size_t readMeshCount(PackageReader& reader, uint64_t minRecordSize) {
    return reader.readArrayCount(minRecordSize, "negative array count in mesh");
}

void readU16Array(PackageReader& reader, std::vector<uint16_t>& array) {
    array.resize(readMeshCount(reader, 2));
    for (uint16_t& value : array)
        value = reader.readU16();
}

void UMesh::serialize(PackageReader& reader, Linker& linker) {
    UPrimitive::serialize(reader, linker);
    readCheckedArray(reader, [&] {
        vertices.resize(readMeshCount(reader, storedMeshVertexSize));
        for (Vector& vertex : vertices) {
            // The cast to int16 restores the sign before the conversion to float: 0xFFFF becomes
            // -1, not 65535.
            vertex.x = static_cast<int16_t>(reader.readU16());
            vertex.y = static_cast<int16_t>(reader.readU16());
            vertex.z = static_cast<int16_t>(reader.readU16());
            reader.readU16(); // writers store 0; never used
        }
    });
    readCheckedArray(reader, [&] {
        triangles.resize(readMeshCount(reader, storedTriangleSize));
        for (MeshTriangle& triangle : triangles) {
            for (uint16_t& vertex : triangle.vertex)
                vertex = reader.readU16();
            for (auto& corner : triangle.texCoords) {
                corner[0] = reader.readU8();
                corner[1] = reader.readU8();
            }
            triangle.polyFlags = reader.readU32();
            triangle.textureIndex = reader.readI32();
        }
    });
    // Sequences have no end position in front of them, so they are read without the check; the
    // same holds for textures, boxes, spheres and textureLod.
    sequences.resize(readMeshCount(reader, storedSequenceSize));
    for (MeshSequence& sequence : sequences)
        sequence = readSequence(reader, linker);
    // These ranges point into triangleRefs, which is read further down, so they cannot be tested
    // at this point.
    readCheckedArray(reader, [&] {
        vertexTriangles.resize(readMeshCount(reader, storedVertexTrianglesSize));
        for (VertexTriangles& entry : vertexTriangles) {
            entry.count = reader.readI32();
            entry.first = reader.readI32();
        }
    });
    meshBox = readBox(reader);
    meshSphere = readSphere(reader);
    readCheckedArray(reader, [&] {
        triangleRefs.resize(readMeshCount(reader, 4));
        for (int32_t& ref : triangleRefs)
            ref = reader.readI32();
    });
    textures.resize(readMeshCount(reader, 1));
    for (UObject*& texture : textures)
        texture = linker.readObject(reader);
    boxes.resize(readMeshCount(reader, storedBoxSize));
    for (Box& box : boxes)
        box = readBox(reader);
    spheres.resize(readMeshCount(reader, storedSphereSize));
    for (Sphere& sphere : spheres)
        sphere = readSphere(reader);
    // interpolateFrame cuts the vertex array into frames of this size and treats a negative value
    // as 0.
    frameVerts = reader.readI32();
    animFrames = reader.readI32();
    andFlags = reader.readU32();
    orFlags = reader.readU32();
    scale = readVector(reader);
    origin = readVector(reader);
    rotation.pitch = reader.readI32();
    rotation.yaw = reader.readI32();
    rotation.roll = reader.readI32();
    // Both words must be consumed, or the textureLod count would be read from the wrong place.
    reserved[0] = reader.readI32();
    reserved[1] = reader.readI32();
    textureLod.resize(readMeshCount(reader, 4));
    for (float& factor : textureLod)
        factor = reader.readFloat();
}

} // namespace hv
