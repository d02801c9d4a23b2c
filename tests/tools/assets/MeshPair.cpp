/*
 * Supplies the mesh round-trip test with its input and its means of comparison. One function
 * writes a small two-frame tetrahedron as a data file and an animation file, which the test
 * imports as a plain and as a LOD mesh. The other turns the live meshes of a package into text, so
 * that the state in one process can be compared with the state read back in another.
 */
#include "MeshPair.h"

#include "package/ObjectSystem.h"
#include "package/resources/UMesh.h"

#include <fstream>
#include <sstream>

namespace hv::test {

namespace {

// Appends the low 16 bits, low byte first; higher bits are dropped.
void appendU16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

} // namespace

// The folder must already exist, and the file names must match those in the test's import
// parameters.
void writeTetrahedron(const std::filesystem::path& folder) {
    std::string data;
    appendU16(data, 4);
    appendU16(data, 4);
    // Pads the header with zeros to 48 bytes; four face records of 16 bytes bring the file to 112.
    data.resize(48, '\0');
    const uint16_t faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (int f = 0; f < 4; ++f) {
        for (uint16_t corner : faces[f])
            appendU16(data, corner);
        data += static_cast<char>(f == 2 ? 2 : 0);
        data += '\0';
        for (int st = 0; st < 6; ++st)
            data += static_cast<char>(f * 40 + st * 7);
        data += static_cast<char>(f % 2);
        data += '\0';
    }
    std::string anim;
    appendU16(anim, 2);
    // The size of one frame in bytes: four points of four 16-bit values.
    appendU16(anim, 32);
    const int16_t points[4][3] = {{0, 0, 0}, {64, 0, 0}, {0, 64, 0}, {0, 0, 64}};
    for (int frame = 0; frame < 2; ++frame)
        for (const auto& p : points) {
            for (int16_t value : p)
                appendU16(anim, static_cast<uint16_t>(value * (frame + 1) - frame));
            appendU16(anim, 0);
        }
    std::ofstream(folder / "tetra_d.3d", std::ios::binary) << data;
    std::ofstream(folder / "tetra_a.3d", std::ios::binary) << anim;
}

// Meshes appear in the order of allObjects(), so equal texts also need the same object order in
// both processes.
std::string describeMeshes(Name package) {
    std::ostringstream out;
    for (UObject* object : allObjects()) {
        auto* mesh = dynamic_cast<UMesh*>(object);
        if (!mesh || mesh->pendingKill || mesh->outermost()->name != package)
            continue;
        auto* lod = dynamic_cast<ULodMesh*>(mesh);
        out << mesh->name.str() << ' ' << mesh->frameVerts << ' ' << mesh->animFrames << ' ' << mesh->andFlags
            << ' ' << mesh->boundingSphere.radius << ' ' << mesh->meshSphere.radius << ' '
            << mesh->meshBox.max.z << '\n';
        for (const Vector& v : mesh->vertices)
            out << ' ' << v.x << ',' << v.y << ',' << v.z;
        out << "\n";
        // A LOD mesh's triangles are saved as an empty list, so they are left out here and its
        // faces and wedges are printed instead.
        if (!lod)
            for (const MeshTriangle& t : mesh->triangles)
                out << ' ' << t.vertex[0] << ',' << t.vertex[1] << ',' << t.vertex[2] << ',' << t.polyFlags
                    << ',' << t.textureIndex << ',' << int(t.texCoords[2][0]);
        for (const VertexTriangles& r : mesh->vertexTriangles)
            out << ' ' << r.count << '/' << r.first;
        for (int32_t ref : mesh->triangleRefs)
            out << ' ' << ref;
        for (const Sphere& s : mesh->spheres)
            out << ' ' << s.radius;
        out << " textures " << mesh->textures.size() << " lod " << mesh->textureLod.size() << '\n';
        if (lod) {
            for (uint16_t v : lod->pointCollapse)
                out << ' ' << v;
            for (const LodFace& f : lod->faces)
                out << ' ' << f.wedge[0] << ',' << f.wedge[1] << ',' << f.wedge[2] << ',' << f.material;
            for (const LodWedge& w : lod->wedges)
                out << ' ' << w.vertex << ',' << int(w.texU) << ',' << int(w.texV);
            for (const LodMaterial& m : lod->materials)
                out << ' ' << m.polyFlags << ',' << m.textureIndex;
            out << ' ' << lod->modelVerts << ' ' << lod->specialVerts << ' ' << lod->lodMinVerts << ' '
                << lod->lodMorph << ' ' << lod->oldFrameVerts << '\n';
        }
    }
    return out.str();
}

} // namespace hv::test
