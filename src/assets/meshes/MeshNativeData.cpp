/*
 * Serialises a mesh as one fixed sequence of fields, with no tags to tell them apart, so the order
 * of the write calls is itself the format. The entry point picks the object's type, writes the
 * part common to all meshes and then, for a LOD mesh, appends the LOD part directly behind it.
 * Large arrays in the common part go through a wrapper that puts a skip position in front of them,
 * while the other arrays carry just a count. The package writer handles whatever depends on the
 * package as a whole (names, object references, positions), and plain values go straight to the
 * output.
 */
#include "assets/meshes/MeshNativeData.h"

#include "assets/meshes/MeshFiles.h"

#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UMesh.h"

namespace hv::compiler {

namespace {

// Counts are stored as compact indices of their low 32 bits.
void writeCount(Writer& out, size_t count) {
    out.writeCompactIndex(static_cast<int32_t>(static_cast<uint32_t>(count)));
}

// An array the reader can skip: the placeholder before it receives the file position after it.
template <typename Body> void writeSkippable(PackageWriter& writer, Writer& out, Body body) {
    const size_t placeholder = writer.reserveU32(out);
    body();
    // The fixup has to follow body(), since the position wanted is the one reached after the
    // array's last byte.
    writer.addPositionFixup(out, placeholder);
}

void writeU16List(Writer& out, const std::vector<uint16_t>& values) {
    writeCount(out, values.size());
    for (uint16_t value : values)
        out.writeU16(value);
}

// Serves both the ordinary and the special faces of a LOD mesh, so a change here alters both
// lists. The material follows the wedges of each face.
void writeFaces(Writer& out, const std::vector<LodFace>& faces) {
    writeCount(out, faces.size());
    for (const LodFace& face : faces) {
        for (uint16_t wedge : face.wedge)
            out.writeU16(wedge);
        out.writeU16(face.material);
    }
}

// The lod flag changes nothing but the triangle list; every other field is written the same way
// for both mesh types, which lets the LOD part simply follow.
void writeMeshPart(PackageWriter& writer, const UMesh& mesh, Writer& out, bool lod) {
    writeBox(out, mesh.boundingBox);
    writeSphere(out, mesh.boundingSphere);
    writeSkippable(writer, out, [&] {
        const std::vector<MeshVertex> packed = packMeshVertices(mesh);
        writeCount(out, packed.size());
        for (const MeshVertex& v : packed) {
            // The casts keep the bit pattern of the signed coordinates: -1 is stored as 0xFFFF and
            // comes back as -1 when read as a signed 16-bit value.
            out.writeU16(static_cast<uint16_t>(v.x));
            out.writeU16(static_cast<uint16_t>(v.y));
            out.writeU16(static_cast<uint16_t>(v.z));
            // A zero fourth word fills each vertex up to 8 bytes; the pad member of the packed
            // vertex is not consulted.
            out.writeU16(0);
        }
    });
    // A LOD mesh keeps its geometry in faces, wedges and materials; its triangle list is not stored.
    writeSkippable(writer, out, [&] {
        if (lod) {
            // The zero count is still needed: the field keeps its place in the layout and reads as
            // an empty array, whereas leaving it out would shift everything behind it.
            writeCount(out, 0);
            return;
        }
        writeCount(out, mesh.triangles.size());
        for (const MeshTriangle& triangle : mesh.triangles) {
            for (uint16_t vertex : triangle.vertex)
                out.writeU16(vertex);
            for (const auto& corner : triangle.texCoords) {
                out.writeU8(corner[0]);
                out.writeU8(corner[1]);
            }
            out.writeU32(triangle.polyFlags);
            out.writeI32(triangle.textureIndex);
        }
    });
    // Sequences have no skip position. Each one nests its own counted notify list, and the rate
    // comes after that list, so its offset varies with the number of notifies.
    writeCount(out, mesh.sequences.size());
    for (const MeshSequence& sequence : mesh.sequences) {
        writer.writeName(out, sequence.name);
        writer.writeName(out, sequence.group);
        out.writeI32(sequence.startFrame);
        out.writeI32(sequence.numFrames);
        writeCount(out, sequence.notifies.size());
        for (const SequenceNotify& notify : sequence.notifies) {
            out.writeFloat(notify.time);
            writer.writeName(out, notify.function);
        }
        out.writeFloat(sequence.rate);
    }
    writeSkippable(writer, out, [&] {
        writeCount(out, mesh.vertexTriangles.size());
        for (const VertexTriangles& range : mesh.vertexTriangles) {
            // The count goes out before the first index; swapping the two would still produce a
            // file of the same size, but with the ranges misread.
            out.writeI32(range.count);
            out.writeI32(range.first);
        }
    });
    writeBox(out, mesh.meshBox);
    writeSphere(out, mesh.meshSphere);
    writeSkippable(writer, out, [&] {
        writeCount(out, mesh.triangleRefs.size());
        for (int32_t ref : mesh.triangleRefs)
            out.writeI32(ref);
    });
    writeCount(out, mesh.textures.size());
    for (UObject* texture : mesh.textures)
        writer.writeObjectRef(out, texture);
    writeCount(out, mesh.boxes.size());
    for (const Box& box : mesh.boxes)
        writeBox(out, box);
    writeCount(out, mesh.spheres.size());
    for (const Sphere& sphere : mesh.spheres)
        writeSphere(out, sphere);
    out.writeI32(mesh.frameVerts);
    out.writeI32(mesh.animFrames);
    out.writeU32(mesh.andFlags);
    out.writeU32(mesh.orFlags);
    writeVector(out, mesh.scale);
    writeVector(out, mesh.origin);
    out.writeI32(mesh.rotation.pitch);
    out.writeI32(mesh.rotation.yaw);
    out.writeI32(mesh.rotation.roll);
    out.writeI32(mesh.reserved[0]);
    out.writeI32(mesh.reserved[1]);
    writeCount(out, mesh.textureLod.size());
    for (float factor : mesh.textureLod)
        out.writeFloat(factor);
}

// None of these lists has a skip position, unlike the large arrays of the common part, so a reader
// has to go through them in order.
void writeLodPart(const ULodMesh& mesh, Writer& out) {
    writeU16List(out, mesh.pointCollapse);
    writeU16List(out, mesh.faceLevel);
    writeFaces(out, mesh.faces);
    writeU16List(out, mesh.wedgeCollapse);
    writeCount(out, mesh.wedges.size());
    for (const LodWedge& wedge : mesh.wedges) {
        // A wedge takes 4 bytes: a 16-bit vertex index and one byte for each texture coordinate.
        out.writeU16(wedge.vertex);
        out.writeU8(wedge.texU);
        out.writeU8(wedge.texV);
    }
    writeCount(out, mesh.materials.size());
    for (const LodMaterial& material : mesh.materials) {
        out.writeU32(material.polyFlags);
        out.writeI32(material.textureIndex);
    }
    writeFaces(out, mesh.specialFaces);
    out.writeU32(mesh.modelVerts);
    out.writeU32(mesh.specialVerts);
    out.writeFloat(mesh.meshScaleMax);
    out.writeFloat(mesh.lodHysteresis);
    out.writeFloat(mesh.lodStrength);
    out.writeU32(mesh.lodMinVerts);
    out.writeFloat(mesh.lodMorph);
    out.writeFloat(mesh.lodZDisplace);
    writeU16List(out, mesh.animVertRemap);
    out.writeU32(mesh.oldFrameVerts);
}

} // namespace

// The type is settled before the first write, so a rejected object leaves the output untouched. A
// null object is rejected too, because a dynamic_cast of null gives null.
bool writeMeshData(PackageWriter& writer, UObject* object, Writer& out) {
    const auto* mesh = dynamic_cast<const UMesh*>(object);
    if (!mesh)
        return false;
    const auto* lod = dynamic_cast<const ULodMesh*>(mesh);
    writeMeshPart(writer, *mesh, out, lod != nullptr);
    if (lod)
        writeLodPart(*lod, out);
    return true;
}

} // namespace hv::compiler
