/*
 * Reads a LOD mesh's arrays and scalars from a package, directly after the plain mesh data that
 * UMesh::serialize consumes. Nothing in the stream names a field, so the order of the reads is the
 * stored layout, and moving one shifts every later value. Indices are kept as read;
 * ULodMesh::renderTriangles tests the material and wedge indices when it uses them.
 */
#include "package/PackageReader.h"
#include "package/resources/MeshStoredForm.h"
#include "package/resources/UMesh.h"

namespace hv {

namespace {

// Three uint16 wedges and a uint16 material make 8 bytes; readMeshCount holds each count against
// such a size before the array is resized.
constexpr uint64_t storedFaceSize = 8;
constexpr uint64_t storedWedgeSize = 4;
constexpr uint64_t storedMaterialSize = 8;

void readFaces(PackageReader& reader, std::vector<LodFace>& faces) {
    faces.resize(readMeshCount(reader, storedFaceSize));
    for (LodFace& face : faces) {
        for (uint16_t& wedge : face.wedge)
            wedge = reader.readU16();
        face.material = reader.readU16();
    }
}

} // namespace

void ULodMesh::serialize(PackageReader& reader, Linker& linker) {
    UMesh::serialize(reader, linker);
    readU16Array(reader, pointCollapse);
    readU16Array(reader, faceLevel);
    readFaces(reader, faces);
    readU16Array(reader, wedgeCollapse);
    wedges.resize(readMeshCount(reader, storedWedgeSize));
    for (LodWedge& wedge : wedges) {
        wedge.vertex = reader.readU16();
        wedge.texU = reader.readU8();
        wedge.texV = reader.readU8();
    }
    materials.resize(readMeshCount(reader, storedMaterialSize));
    for (LodMaterial& material : materials) {
        material.polyFlags = reader.readU32();
        material.textureIndex = reader.readI32();
    }
    // Same record layout as the ordinary faces, but kept apart.
    readFaces(reader, specialFaces);
    modelVerts = reader.readU32();
    specialVerts = reader.readU32();
    meshScaleMax = reader.readFloat();
    lodHysteresis = reader.readFloat();
    lodStrength = reader.readFloat();
    lodMinVerts = reader.readU32();
    lodMorph = reader.readFloat();
    lodZDisplace = reader.readFloat();
    readU16Array(reader, animVertRemap);
    oldFrameVerts = reader.readU32();
}

} // namespace hv
