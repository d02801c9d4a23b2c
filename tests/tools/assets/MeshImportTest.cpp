// MESH IMPORT of .3d pairs: shapes written by mesh_files.py (a stdlib struct writer) and imported, the
// file edge cases as a table, LOD imports against a direct builder call, and the refusals.
#include "BuildPaths.h"
#include "AssetFixture.h"

#include "assets/lod/LodCollapse.h"
#include "assets/meshes/MeshFiles.h"
#include "core/UClass.h"
#include "package/ObjectSystem.h"
#include "package/resources/UMesh.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace hv::test {
namespace {

// Runs whole imports on file pairs placed in a temporary folder and inspects the mesh that ends up
// in the package. The helpers build the two files byte by byte, with counts that need not match
// the content, so short and contradictory files are easy to make. The fixture writes a pair, calls
// the import, and learns the outcome from the package's objects and the collected messages. For
// the shapes, a Python script writes the pair and prints the result it expects, and the mesh is
// printed in the same form, so the two texts can be compared directly. The other direction writes
// a pair from a mesh and reads it back.
std::string g(float value) {
    char text[32];
    // Nine significant digits tell any two different floats apart, so equal text means equal
    // values.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Low byte first, and only the low 16 bits are kept, so a count above 65535 would wrap here
// without notice.
void appendU16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A data file header for t triangles of v vertices, then the records as given.
std::string dataFile(uint32_t t, uint32_t v, const std::string& records = {}) {
    std::string bytes;
    appendU16(bytes, t);
    appendU16(bytes, v);
    // Two counts take four bytes and zeros fill the header up to 48. The triangle count is not
    // taken from the records, so a test can announce more than it supplies.
    bytes.resize(48, '\0');
    return bytes + records;
}

// Sixteen bytes: corners at 0 to 5, type at 6, texture coordinates at 8 to 13, texture at 14.
// Bytes 7 and 15 get nonzero filler, which the expected meshes must not depend on.
std::string record(uint16_t a, uint16_t b, uint16_t c, uint8_t type, uint8_t texture,
                   std::array<uint8_t, 6> st = {10, 11, 20, 21, 30, 31}) {
    std::string bytes;
    appendU16(bytes, a);
    appendU16(bytes, b);
    appendU16(bytes, c);
    bytes += static_cast<char>(type);
    bytes += '\x33';
    for (uint8_t value : st)
        bytes += static_cast<char>(value);
    bytes += static_cast<char>(texture);
    bytes += '\x44';
    return bytes;
}

MeshTriangle importTriangle(uint16_t a, uint16_t b, uint16_t c) {
    MeshTriangle t;
    t.vertex = {a, b, c};
    return t;
}

// The frame count and frame size are written as given, independent of the vertices, so frames can
// overlap or run past the end. Each vertex takes eight bytes: three signed 16-bit values and a
// zero pad.
std::string animFile(uint32_t frames, uint32_t frameSize, const std::vector<std::array<int16_t, 3>>& vertices) {
    std::string bytes;
    appendU16(bytes, frames);
    appendU16(bytes, frameSize);
    for (const auto& v : vertices) {
        for (int16_t value : v)
            appendU16(bytes, static_cast<uint16_t>(value));
        appendU16(bytes, 0);
    }
    return bytes;
}

// Each test has its own folder, package and message list. An import reports through the message
// callback and the package, so the helpers here turn both into something a test can compare.
class MeshImport : public AssetFixture {
protected:
    // The callback captures this fixture, so a context must not be kept beyond the test. A new one
    // is made for each call, but they all append to the same message list.
    compiler::AssetCommandContext context() {
        return {package, dir.path(), [this](const std::string& text) { messages.push_back(text); }};
    }
    // The mesh name also gives the file names: "cube" stands for cube_a.3d and cube_d.3d, relative
    // to the folder in the context.
    compiler::MeshImportParams params(const std::string& name, bool lod = false) {
        compiler::MeshImportParams p;
        p.meshName = name;
        p.animFile = name + "_a.3d";
        p.dataFile = name + "_d.3d";
        p.lodMesh = lod;
        return p;
    }
    // Writes the pair and imports it; the mesh of that name in the package, or null.
    UMesh* import(const compiler::MeshImportParams& p, const std::string& data, const std::string& anim) {
        // Importing the same name again replaces both files first, so the second import sees only
        // the new bytes.
        dir.write(p.dataFile, data);
        dir.write(p.animFile, anim);
        compiler::readMeshFiles(context(), p);
        // A refused import leaves an earlier mesh of that name alone, so a pointer returned here
        // does not prove that this import succeeded; the messages have to be checked as well.
        return live(p.meshName);
    }
    // Goes through every object and skips retired ones, since those still carry their old name.
    // LOD meshes match too because they derive from UMesh. Two live matches fail the test, as an
    // import must refill or retire the earlier mesh.
    UMesh* live(const std::string& name) {
        UMesh* found = nullptr;
        for (UObject* object : allObjects())
            if (auto* mesh = dynamic_cast<UMesh*>(object); mesh && !mesh->pendingKill && mesh->outer == package &&
                                                           mesh->name == Name(name)) {
                EXPECT_EQ(found, nullptr) << "two live meshes named " << name;
                found = mesh;
            }
        return found;
    }
    size_t meshCount() {
        size_t count = 0;
        for (UObject* object : allObjects())
            count += dynamic_cast<UMesh*>(object) != nullptr;
        return count;
    }

    // The mesh in the lines mesh_files.py prints.
    static std::string describe(const UMesh& mesh) {
        // The comparison is on the whole text, so the order of the sections and each space count:
        // triangles, bounds per frame, bounds of the mesh, connectivity, then references.
        std::ostringstream out;
        for (const MeshTriangle& t : mesh.triangles) {
            out << "tri " << t.vertex[0] << ' ' << t.vertex[1] << ' ' << t.vertex[2] << ' ' << t.polyFlags << ' '
                << t.textureIndex;
            // The coordinates are bytes and would be printed as characters without the cast.
            for (const auto& st : t.texCoords)
                out << ' ' << int(st[0]) << ' ' << int(st[1]);
            out << '\n';
        }
        auto box = [&](const Box& b) {
            return g(b.min.x) + ' ' + g(b.min.y) + ' ' + g(b.min.z) + ' ' + g(b.max.x) + ' ' + g(b.max.y) + ' ' +
                   g(b.max.z);
        };
        auto sphere = [&](const Sphere& s) { return g(s.x) + ' ' + g(s.y) + ' ' + g(s.z) + ' ' + g(s.radius); };
        // Boxes and spheres share the frame index, so there must be at least as many spheres as
        // boxes.
        for (size_t f = 0; f < mesh.boxes.size(); ++f) {
            out << "box " << f << ' ' << box(mesh.boxes[f]) << '\n';
            out << "sphere " << f << ' ' << sphere(mesh.spheres[f]) << '\n';
        }
        out << "meshbox " << box(mesh.meshBox) << '\n';
        out << "meshsphere " << sphere(mesh.meshSphere) << '\n';
        // Each vertex owns a run in the reference list: count entries starting at first.
        for (size_t v = 0; v < mesh.vertexTriangles.size(); ++v)
            out << "conn " << v << ' ' << mesh.vertexTriangles[v].count << ' ' << mesh.vertexTriangles[v].first
                << '\n';
        out << "refs";
        for (int32_t ref : mesh.triangleRefs)
            out << ' ' << ref;
        out << '\n';
        return out.str();
    }

    // The output goes into the test's own folder: tests run side by side.
    std::string python(const std::string& arguments) const {
        const std::string out = (dir.path() / "mesh_files_out.txt").string();
        const std::string command =
            "python3 '" HV_TEST_DATA_DIR "/tools/assets/mesh_files.py' " + arguments + " > '" + out + "'";
        // A failing script marks the test as failed but does not stop it; the caller still gets
        // whatever was printed.
        EXPECT_EQ(shell(command), 0) << command;
        std::ifstream in(out);
        std::ostringstream all;
        all << in.rdbuf();
        std::remove(out.c_str());
        return all.str();
    }

    // Grows over all imports of a test. A test that compares the whole list after an earlier
    // warning has to clear it first.
    std::vector<std::string> messages;
};

TEST_F(MeshImport, ShapesWrittenByPythonImportAsItExpects) {
    for (const char* shape : {"cube", "tetrahedron", "grid"}) {
        // One script call both writes the pair and prints the expected mesh, so it must come
        // before the import.
        const std::string expected = python("write '" + dir.path().string() + "' " + shape);
        compiler::readMeshFiles(context(), params(shape));
        const UMesh* mesh = live(shape);
        ASSERT_NE(mesh, nullptr) << shape;
        EXPECT_EQ(describe(*mesh), expected) << shape;
        EXPECT_EQ(mesh->objectFlags, 0x00080004u);
        EXPECT_EQ(mesh->objectClass->name.str(), "Mesh");
        EXPECT_EQ(mesh->boundingBox.max.x, mesh->meshBox.max.x);
        EXPECT_EQ(mesh->boundingSphere.radius, mesh->meshSphere.radius);
        // Every frame holds its own full set of positions, stored one frame after another.
        EXPECT_EQ(mesh->vertices.size(), size_t(mesh->frameVerts) * size_t(mesh->animFrames));
    }
    // A successful import says nothing.
    EXPECT_TRUE(messages.empty());
}

TEST_F(MeshImport, PairsWeWriteParseInPython) {
    python("write '" + dir.path().string() + "' grid");
    compiler::readMeshFiles(context(), params("grid"));
    const UMesh* mesh = live("grid");
    ASSERT_NE(mesh, nullptr);
    compiler::MeshImportParams out = params("grid");
    // Backslashes must work as separators and the folder does not exist yet, so the writer has to
    // create it. The script then opens the files with forward slashes.
    out.dataFile = "Out\\grid_d.3d";
    out.animFile = "Out\\grid_a.3d";
    ASSERT_TRUE(compiler::writeMeshFilePair(context(), out, *mesh));
    const std::string parsed =
        python("read '" + (dir.path() / "Out/grid_d.3d").string() + "' '" + (dir.path() / "Out/grid_a.3d").string() + "'");
    std::istringstream lines(parsed);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "header 12 12 zeros");
    // The grid has equal keys, whose order the builder's sort may change: the records compare as a set.
    std::multiset<std::string> written;
    std::multiset<std::string> held;
    for (const MeshTriangle& t : mesh->triangles) {
        // The script's output is read strictly in order: header, triangles, frames line, vertices.
        // One line too many or too few here would shift every comparison after it.
        std::getline(lines, line);
        written.insert(line);
        std::ostringstream want;
        uint8_t type = 0;
        EXPECT_TRUE(compiler::meshTypeFromFlags(t.polyFlags, type));
        // The zeros after the type and at the end of the line are the two record bytes that the
        // writer leaves at 0.
        want << "tri " << t.vertex[0] << ' ' << t.vertex[1] << ' ' << t.vertex[2] << ' ' << int(type) << " 0";
        for (const auto& st : t.texCoords)
            want << ' ' << int(st[0]) << ' ' << int(st[1]);
        want << ' ' << t.textureIndex << " 0";
        held.insert(want.str());
    }
    EXPECT_EQ(written, held);
    std::getline(lines, line);
    // Twelve vertices of 8 bytes make a frame size of 96, and three frames after the 4-byte header
    // make 292 bytes.
    EXPECT_EQ(line, "frames 3 96 " + std::to_string(4 + 3 * 96));
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 12; ++k) {
            std::getline(lines, line);
            // Slot k of frame f is at f × 12 + k, so slot 5 of frame 2 is vertex 29. The values
            // came from 16-bit integers, so converting them back to int loses nothing.
            const Vector& v = mesh->vertices[size_t(f * 12 + k)];
            EXPECT_EQ(line, "vert " + std::to_string(f) + ' ' + std::to_string(k) + ' ' + std::to_string(int(v.x)) +
                                ' ' + std::to_string(int(v.y)) + ' ' + std::to_string(int(v.z)) + " 0");
        }
}

TEST_F(MeshImport, SortedImportWritesBackIdentically) {
    // Distinct keys in triangle order, colour and flags bytes 0: the data file comes back byte for byte.
    std::string records;
    for (uint8_t i = 0; i < 12; ++i) {
        // Six textures with two flag values give twelve keys that each occur once, which leaves
        // the sort without ties. The first and last coordinate bytes depend on i, so a record that
        // ends up in the wrong place cannot pass for another.
        std::string one = record(i % 3, (i + 1) % 3, (i + 2) % 3, i < 6 ? 0 : 0x21, uint8_t(i % 6),
                                 {i, 1, 2, 3, 4, uint8_t(255 - i)});
        // The writer puts zeros in these two bytes, so the filler from the helper would break the
        // byte comparison.
        one[7] = '\0';
        one[15] = '\0';
        records += one;
    }
    // In triangle order: by texture, flags 0 before 0x4100.
    std::string sortedRecords;
    for (int i : {0, 6, 1, 7, 2, 8, 3, 9, 4, 10, 5, 11})
        sortedRecords += records.substr(size_t(i) * 16, 16);
    const std::string data = dataFile(12, 3, sortedRecords);
    // Three vertices of 8 bytes give the frame size 24, exactly what the writer computes, and all
    // pads are 0; otherwise the animation file could not come back unchanged.
    const std::string anim = animFile(2, 24, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}, {0, 0, 0}, {9, 9, 9}});
    const UMesh* mesh = import(params("Sorted"), data, anim);
    ASSERT_NE(mesh, nullptr);
    compiler::MeshImportParams out = params("Sorted");
    out.dataFile = "back_d.3d";
    out.animFile = "back_a.3d";
    ASSERT_TRUE(compiler::writeMeshFilePair(context(), out, *mesh));
    const std::vector<uint8_t> back = compiler::readBinaryFile(dir.path() / "back_d.3d");
    EXPECT_EQ(std::string(back.begin(), back.end()), data);
    const std::vector<uint8_t> backAnim = compiler::readBinaryFile(dir.path() / "back_a.3d");
    EXPECT_EQ(std::string(backAnim.begin(), backAnim.end()), anim);
}

TEST_F(MeshImport, EmptyAndShortDataFiles) {
    const UMesh* empty = import(params("Empty"), dataFile(0, 1), animFile(1, 8, {{1, 2, 3}}));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->triangles.empty());
    EXPECT_TRUE(empty->textures.empty());
    // The texture LOD list has one entry even when there are no textures.
    EXPECT_EQ(empty->textureLod.size(), 1u);
    EXPECT_TRUE(messages.empty());

    // Three announced, two present: the zero record (texture 0, flags 0) sorts ahead of texture 3.
    const UMesh* shortMesh =
        import(params("Short"), dataFile(3, 3, record(0, 1, 2, 0, 3) + record(2, 1, 0, 2, 1)),
               animFile(1, 24, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    ASSERT_NE(shortMesh, nullptr);
    // A short file is a warning, not a refusal: the import goes on and reads the absent record as
    // zeros.
    ASSERT_EQ(messages, std::vector<std::string>{"Warning: MESH IMPORT truncated Short_d.3d"});
    ASSERT_EQ(shortMesh->triangles.size(), 3u);
    EXPECT_EQ(shortMesh->triangles[0].textureIndex, 0);
    EXPECT_EQ(shortMesh->triangles[0].polyFlags, 0u);
    EXPECT_EQ(shortMesh->triangles[0].vertex, (std::array<uint16_t, 3>{0, 0, 0}));
    EXPECT_EQ(shortMesh->triangles[1].textureIndex, 3);
    // Texture alone does not decide the order: the record with flags 0x104 comes last although its
    // texture 1 is lower than 3.
    EXPECT_EQ(shortMesh->triangles[2].polyFlags, 0x104u);
    // The highest texture index is 3, so slots 0 to 3 are needed, including slot 2 that no
    // triangle uses.
    EXPECT_EQ(shortMesh->textures.size(), 4u);
    EXPECT_EQ(shortMesh->textureLod.size(), 4u);

    messages.clear();
    // 47 bytes are one short of the header. Both counts are there, yet the file is rejected and no
    // mesh is made.
    EXPECT_EQ(import(params("Tiny"), dataFile(0, 0).substr(0, 47), animFile(0, 0, {})), nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"Warning: MESH IMPORT could not read Tiny_a.3d / Tiny_d.3d"});
}

TEST_F(MeshImport, TypeBytesUnmirrorAndZeroTex) {
    struct Case {
        const char* name;
        bool unmirror;
        int32_t unmirrorTex;
        bool zeroTex;
        std::array<uint16_t, 3> corners;
        std::array<uint8_t, 6> st;
        int32_t texture;
        int16_t x;
    };
    // Unmirroring swaps the last two corners with their coordinates and negates x. The first
    // coordinate of each pair becomes 255 minus itself only on the chosen texture: 10, 30, 20 turn
    // into 245, 225, 235. ZeroTex still gets that flip, so the texture is compared before it is
    // set to 0.
    const Case cases[] = {
        {"Plain", false, -1, false, {0, 1, 2}, {10, 11, 20, 21, 30, 31}, 2, 5},
        {"Mirrored", true, 2, false, {0, 2, 1}, {245, 11, 225, 31, 235, 21}, 2, -5},
        {"OtherTexture", true, 1, false, {0, 2, 1}, {10, 11, 30, 31, 20, 21}, 2, -5},
        {"ZeroTex", true, 2, true, {0, 2, 1}, {245, 11, 225, 31, 235, 21}, 0, -5},
    };
    for (const Case& c : cases) {
        compiler::MeshImportParams p = params(c.name);
        p.unmirror = c.unmirror;
        p.unmirrorTex = c.unmirrorTex;
        p.zeroTex = c.zeroTex;
        const std::string data = dataFile(2, 3, record(0, 1, 2, 0x92, 2) + record(0, 1, 2, 5, 2));
        const UMesh* mesh = import(p, data, animFile(1, 24, {{5, 6, 7}, {-32768, 0, 0}, {0, 0, 0}}));
        ASSERT_NE(mesh, nullptr) << c.name;
        // Type 5 reads as 0 and sorts ahead of 0x92's flags.
        EXPECT_EQ(mesh->triangles[0].polyFlags, 0u) << c.name;
        // The record under test is first in the file but second after sorting.
        const MeshTriangle& t = mesh->triangles[1];
        EXPECT_EQ(t.polyFlags, 0x400904u) << c.name;
        EXPECT_EQ(t.vertex, c.corners) << c.name;
        const std::array<uint8_t, 6> st = {t.texCoords[0][0], t.texCoords[0][1], t.texCoords[1][0],
                                           t.texCoords[1][1], t.texCoords[2][0], t.texCoords[2][1]};
        EXPECT_EQ(st, c.st) << c.name;
        EXPECT_EQ(t.textureIndex, c.texture) << c.name;
        EXPECT_EQ(mesh->vertices[0].x, float(c.x)) << c.name;
        // −(−32768) stays −32768 in 16 bits.
        EXPECT_EQ(mesh->vertices[1].x, -32768.0f) << c.name;
    }
}

TEST_F(MeshImport, OverlappingAndShortFrames) {
    // Frame size 8 with two vertices: frame 1 starts at vertex 1 of frame 0. Frame size 0 reads every
    // frame from byte 4. The third frame of the 8-byte case runs out after one vertex.
    const std::string data = dataFile(1, 2, record(0, 1, 1, 0, 0));
    const UMesh* overlap = import(params("Overlap"), data, animFile(3, 8, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
    ASSERT_NE(overlap, nullptr);
    // Frames start at bytes 4, 12 and 20 of a 28-byte file. Frame 0 reads 1 and 2, frame 1 reads 2
    // and 3, and frame 2 reads 3 and then finds nothing, which gives 0.
    const std::vector<float> xs = {1, 2, 2, 3, 3, 0};
    ASSERT_EQ(overlap->vertices.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_EQ(overlap->vertices[i].x, xs[i]) << i;
    const UMesh* same = import(params("Same"), data, animFile(2, 0, {{4, 4, 4}, {5, 5, 5}}));
    ASSERT_NE(same, nullptr);
    // Two vertices per frame put the first vertex of frame 1 at index 2. With a frame size of 0 it
    // repeats frame 0.
    EXPECT_EQ(same->vertices[2].x, 4.0f);
    EXPECT_EQ(same->vertices[3].x, 5.0f);
    // Connectivity: the triangle names vertex 1 twice.
    EXPECT_EQ(same->triangleRefs, (std::vector<int32_t>{0, 0, 0}));
    // Repeated corners are counted each time: corners 0, 1, 1 give vertex 0 one reference and
    // vertex 1 two, three in all, and each names triangle 0.
    EXPECT_EQ(same->vertexTriangles[1].count, 2);
}

TEST_F(MeshImport, LodImportIsTheBuildersResultWithBoundsFromBefore) {
    python("write '" + dir.path().string() + "' cube");
    compiler::readMeshFiles(context(), params("cube", false));
    const UMesh* plain = live("cube");
    ASSERT_NE(plain, nullptr);
    // The values to compare with are copied now, because the second import replaces this mesh.
    const Box plainBox = plain->meshBox;
    const Sphere plainSphere = plain->meshSphere;
    std::vector<MeshTriangle> sorted = plain->triangles;
    std::vector<compiler::MeshVertex> frames;
    for (const Vector& v : plain->vertices)
        frames.push_back({int16_t(v.x), int16_t(v.y), int16_t(v.z), 0});
    std::string failure;
    // Gets the triangles as the plain import sorted them and the positions as 16-bit values. The
    // LOD import below must feed the builder the same input, or the collapse tables will differ.
    const auto direct = compiler::buildLodCollapse(sorted, frames, plain->frameVerts, plain->animFrames, {}, nullptr,
                                                   failure);
    ASSERT_TRUE(direct) << failure;

    compiler::readMeshFiles(context(), params("cube", true));
    auto* lod = dynamic_cast<ULodMesh*>(live("cube"));
    ASSERT_NE(lod, nullptr);
    // A retired mesh is only marked, not freed at once, so the old pointer can still be read here.
    EXPECT_TRUE(plain->pendingKill); // the plain mesh of that name is retired
    EXPECT_EQ(lod->objectClass->name.str(), "LodMesh");
    EXPECT_EQ(lod->andFlags, 0xFFFFFFFFu);
    EXPECT_EQ(lod->frameVerts, direct->vertexCount);
    EXPECT_EQ(lod->oldFrameVerts, uint32_t(direct->vertexCount));
    EXPECT_EQ(lod->pointCollapse, direct->collapseTargets);
    EXPECT_EQ(lod->faceLevel, direct->faceLevels);
    EXPECT_EQ(lod->wedgeCollapse, direct->wedgeCollapseTargets);
    ASSERT_EQ(lod->faces.size(), direct->faces.size());
    ASSERT_EQ(lod->wedges.size(), direct->wedges.size());
    for (size_t i = 0; i < lod->wedges.size(); ++i)
        EXPECT_EQ(lod->wedges[i].vertex, direct->wedges[i].vertex);
    EXPECT_EQ(lod->materials.size(), direct->materials.size());
    EXPECT_EQ(lod->modelVerts, uint32_t(direct->modelVertexCount));
    EXPECT_EQ(lod->specialVerts, uint32_t(direct->specialVertexCount));
    ASSERT_EQ(lod->vertices.size(), direct->frameVertices.size());
    EXPECT_EQ(lod->vertices[0].x, float(direct->frameVertices[0].x));
    // The per-vertex triangle lists belong to plain meshes; a LOD mesh is expected to leave them
    // empty.
    EXPECT_TRUE(lod->vertexTriangles.empty());
    // The parameters set no LOD values, so these are the defaults an import without such options
    // produces.
    EXPECT_EQ(lod->lodMinVerts, 10u);
    EXPECT_EQ(lod->lodMorph, 0.3f);
    EXPECT_EQ(lod->lodStrength, 1.0f);
    EXPECT_EQ(lod->lodHysteresis, 0.0f);
    EXPECT_EQ(lod->lodZDisplace, 0.0f);
    // The bounds must equal those of the plain import, whatever the builder did to the order or
    // number of vertices.
    EXPECT_EQ(lod->meshBox.max.z, plainBox.max.z);
    EXPECT_EQ(lod->meshSphere.radius, plainSphere.radius);
    EXPECT_EQ(lod->textures.size(), 3u);
}

TEST_F(MeshImport, ReimportRefillsTheSameObject) {
    const std::string anim = animFile(1, 24, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    UMesh* first = import(params("Again"), dataFile(1, 3, record(0, 1, 2, 0, 4)), anim);
    ASSERT_NE(first, nullptr);
    // Settings made after the first import, which importing again must reset.
    first->scale = {2, 2, 2};
    first->sequences.push_back({});
    UMesh* second = import(params("Again"), dataFile(1, 3, record(0, 1, 2, 0, 1)), anim);
    // The same object is refilled, so pointers to it held elsewhere stay good.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->objectFlags, 0x00080004u);
    EXPECT_EQ(second->scale.x, 0.0f);
    EXPECT_TRUE(second->sequences.empty());
    // Texture 1 needs two slots, so the list shrinks from the five that texture 4 had needed.
    EXPECT_EQ(second->textures.size(), 2u);

    // A LOD mesh refilled as a LOD mesh stays; MLOD=0 over it retires it for a new plain mesh.
    UMesh* lod = import(params("Again", true), dataFile(1, 3, record(0, 1, 2, 0, 0)), anim);
    ASSERT_NE(lod, nullptr);
    // A plain object cannot turn into a LOD mesh in place, so a change of kind makes a new object
    // and retires the old one.
    EXPECT_TRUE(first->pendingKill);
    EXPECT_EQ(import(params("Again", true), dataFile(1, 3, record(0, 1, 2, 0, 0)), anim), lod);
    UMesh* plain = import(params("Again", false), dataFile(1, 3, record(0, 1, 2, 0, 0)), anim);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, lod);
    EXPECT_TRUE(lod->pendingKill);
    EXPECT_EQ(dynamic_cast<ULodMesh*>(plain), nullptr);
}

TEST_F(MeshImport, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        bool lod;
        int32_t lodFrame;
        std::string data;
        std::string anim;
        std::string reason;
    };
    const std::string triangle = record(0, 1, 2, 0, 0);
    const std::string three = animFile(1, 24, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Each case sits just past a limit. With three vertices the valid corners are 0 to 2, with one
    // frame the only LOD frame is 0, and with no vertices even the zeros of an absent record are
    // out of range. The last case multiplies to 4,294,836,225 vertices, more than a signed 32-bit
    // count can hold.
    const std::vector<Case> cases = {
        {"corner = V", false, 0, dataFile(1, 3, record(0, 1, 3, 0, 0)), three, "vertex index out of range"},
        {"zero record, V 0", false, 0, dataFile(1, 0), animFile(1, 0, {}), "vertex index out of range"},
        {"LODFRAME = F", true, 1, dataFile(1, 3, triangle), three, "LODFRAME outside the frames"},
        {"V = 65535 as LOD", true, 0, dataFile(1, 65535, triangle), animFile(1, 0, {}), "too many vertices"},
        {"65535 frames of 65535 vertices", false, 0, dataFile(0, 65535), animFile(65535, 65535, {}),
         "too many vertices"},
    };
    for (const Case& c : cases) {
        messages.clear();
        // Counted before the import, so an object made and then abandoned by a refusal would show
        // up.
        const size_t objects = allObjects().size();
        compiler::MeshImportParams p = params("Refused", c.lod);
        p.lodFrame = c.lodFrame;
        EXPECT_EQ(import(p, c.data, c.anim), nullptr) << c.what;
        EXPECT_EQ(allObjects().size(), objects) << c.what;
        EXPECT_EQ(messages, std::vector<std::string>{"Warning: MESH IMPORT refused Refused_a.3d / Refused_d.3d: " +
                                                     c.reason})
            << c.what;
    }
    // A refusal leaves an existing mesh of the name as it was.
    UMesh* kept = import(params("Kept"), dataFile(1, 3, triangle), three);
    ASSERT_NE(kept, nullptr);
    // The pointer is the earlier mesh, not a new one; the corner checked next shows that its
    // triangles were not overwritten.
    EXPECT_EQ(import(params("Kept"), dataFile(1, 3, record(0, 1, 3, 0, 0)), three), kept);
    EXPECT_EQ(kept->triangles[0].vertex[2], 2);
}

TEST_F(MeshImport, PairWriterWritesNothingItCannotHold) {
    // Tries the mesh and reports whether it was written. A return of false must mean that neither
    // file exists, and both are removed afterwards so that the next try does not find old ones.
    auto pairWritten = [&](const UMesh& mesh) {
        compiler::MeshImportParams out = params("W");
        const bool written = compiler::writeMeshFilePair(context(), out, mesh);
        const bool exists = std::filesystem::exists(dir.path() / out.dataFile) ||
                            std::filesystem::exists(dir.path() / out.animFile);
        std::filesystem::remove(dir.path() / out.dataFile);
        std::filesystem::remove(dir.path() / out.animFile);
        EXPECT_EQ(written, exists);
        return written;
    };
    // A valid mesh to start from. Each step then breaks one thing and undoes the previous change,
    // so a refusal has a single cause.
    UMesh mesh;
    mesh.frameVerts = 3;
    mesh.animFrames = 1;
    mesh.vertices.assign(3, {});
    mesh.triangles.push_back(importTriangle(0, 1, 2));
    EXPECT_TRUE(pairWritten(mesh));
    mesh.triangles[0].vertex[2] = 3; // a corner = frameVerts
    EXPECT_FALSE(pairWritten(mesh));
    mesh.triangles[0].vertex[2] = 2;
    mesh.vertices.resize(2); // short of F × V
    EXPECT_FALSE(pairWritten(mesh));
    mesh.vertices.resize(3);
    mesh.triangles[0].polyFlags = 0x200;
    EXPECT_FALSE(pairWritten(mesh));
    mesh.triangles[0].polyFlags = 0;
    mesh.frameVerts = -1;
    EXPECT_FALSE(pairWritten(mesh));

    // 8192 vertices: the frame size wraps to 0, so two frames cannot be told apart; one frame can.
    mesh.frameVerts = 8192;
    mesh.animFrames = 2;
    // The array has the full 2 × 8192 entries, so its length cannot be the reason for the refusal.
    mesh.vertices.assign(2 * 8192, {});
    // Marks the last slot, to prove further down that the whole frame survives the round trip.
    mesh.vertices[8191] = {1, 2, 3};
    EXPECT_FALSE(pairWritten(mesh));
    mesh.animFrames = 1;
    mesh.vertices.resize(8192);
    compiler::MeshImportParams out = params("W");
    ASSERT_TRUE(compiler::writeMeshFilePair(context(), out, mesh));
    // Writing a pair only makes files. The mesh is a local object outside the package, so nothing
    // is found until the import runs.
    const UMesh* back = live("W");
    EXPECT_EQ(back, nullptr);
    compiler::readMeshFiles(context(), params("W"));
    back = live("W");
    ASSERT_NE(back, nullptr);
    // The frame size in the file is 0 here, so the count must come from the data file's header.
    EXPECT_EQ(back->frameVerts, 8192);
    EXPECT_EQ(back->animFrames, 1);
    EXPECT_EQ(back->vertices[8191].z, 3.0f);
}

TEST_F(MeshImport, ManyTrianglesConnectInOnePass) {
    // 65535 announced triangles in a 52-byte file: all zero records on vertex 0.
    const UMesh* mesh = import(params("Many"), dataFile(65535, 65535).substr(0, 52), animFile(1, 0, {}));
    ASSERT_NE(mesh, nullptr);
    // Every triangle names vertex 0 three times, giving 3 × 65535 = 196605 references in a single
    // run. The last of them belongs to the last triangle, 65534.
    EXPECT_EQ(mesh->vertexTriangles[0].count, 3 * 65535);
    EXPECT_EQ(mesh->triangleRefs.size(), size_t(3 * 65535));
    EXPECT_EQ(mesh->triangleRefs[3 * 65535 - 1], 65534);
}

} // namespace
} // namespace hv::test
