// Meshes written back to .3d pairs: a plain pair byte for byte, LOD meshes re-imported into the stored
// collapse order (read back by mesh_files.py too), groups sharing a data file, and every refusal leaving
// the files as they were.
#include "BuildPaths.h"
#include "AssetFixture.h"
#include "MeshPairBytes.h"

#include "assets/CommandParams.h"
#include "assets/meshes/MeshCommands.h"
#include "assets/meshes/MeshExport.h"
#include "assets/meshes/MeshFiles.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ObjectSystem.h"
#include "package/resources/UMesh.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Imports small meshes, writes them back to file pairs and checks that the files, or the meshes
// imported from them again, match what was stored. The fan functions supply the geometry,
// classText() puts command lines into a class of the package, where the export looks up LOD meshes
// and those sharing their data file, and expectSameLod() compares two results. Several tests
// export over the very files they imported from, so a later import reads the exported bytes. The
// refusal tests compare the data file before and after instead.
std::string readExport(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A ring of 8 vertices around a raised centre in two frames, 8 triangles of two textures: enough for the
// collapse to choose, small enough to follow.
std::vector<PairTriangle> fanTriangles() {
    std::vector<PairTriangle> triangles;
    // Triangle i joins the centre, vertex 8, to ring vertices i and i + 1, wrapping from 7 to 0.
    // Its texels start at 30 × i, so each triangle has its own corners, and the largest value, 7 ×
    // 30 + 30 = 240, still fits a byte.
    for (uint16_t i = 0; i < 8; ++i) {
        const auto next = static_cast<uint16_t>((i + 1) % 8);
        const auto u = static_cast<uint8_t>(i * 30);
        triangles.push_back(
            {{8, i, next}, 0, static_cast<uint8_t>(i % 2), {128, 128, u, 0, uint8_t(u + 30), 0}});
    }
    return triangles;
}

// The ring comes first and the centre last, which makes the centre vertex 8 as fanTriangles()
// needs. In frame 0 the ring lies at z = 0 and the centre at 12; in frame 1 they lie at 3 and 11,
// so the frames differ in shape and it matters which one a LOD build uses.
std::vector<std::vector<std::array<int16_t, 3>>> fanFrames() {
    const int16_t ring[8][2] = {{40, 0},  {29, 27},   {0, 38},  {-31, 30},
                                {-41, 0}, {-26, -29}, {0, -44}, {33, -25}};
    std::vector<std::vector<std::array<int16_t, 3>>> frames(2);
    for (int f = 0; f < 2; ++f) {
        for (const auto& p : ring)
            frames[f].push_back({p[0], p[1], int16_t(f * 3)});
        frames[f].push_back({0, 0, int16_t(12 - f)});
    }
    return frames;
}

class MeshExport : public AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        dir.write("fan_d.3d", meshDataBytes(9, fanTriangles()));
        dir.write("fan_a.3d", meshAnimBytes(fanFrames()));
    }
    // A class of the package whose script text holds the lines, each after "#exec ".
    void classText(const Lines& lines) {
        std::string text = "class Models extends Object;\r\n";
        for (const std::string& line : lines)
            text += "#exec " + line + "\r\n";
        // The counter gives each class a name of its own, so a test may call this repeatedly with
        // the earlier classes still in the package.
        auto* cls = makeObject<UClass>("Models" + std::to_string(++classes), package);
        cls->scriptText = makeObject<UTextBuffer>("ScriptText", cls);
        cls->scriptText->loaded = 1;
        cls->scriptText->text = text;
    }
    UMesh* imported(const std::string& line) {
        const Run result = run(line);
        EXPECT_TRUE(result.clean) << line << ": " << (result.messages.empty() ? "" : result.messages.front());
        compiler::MeshImportParams params;
        std::string_view rest = line;
        // takeCommandWord moves rest past the word it matched, so parseMeshImport sees just the
        // keys. The order of the && chain matters for that reason.
        EXPECT_TRUE(compiler::takeCommandWord(rest, "MESH") && compiler::takeCommandWord(rest, "IMPORT") &&
                    compiler::parseMeshImport(rest, params));
        return compiler::findMeshInPackage(package, params);
    }
    // Null when no mesh was found or when it is not a LOD mesh, so callers that need one assert
    // the result first.
    ULodMesh* importedLod(const std::string& line) { return dynamic_cast<ULodMesh*>(imported(line)); }

    // Every stored field a re-import must give back.
    static void expectSameLod(const ULodMesh& a, const ULodMesh& b) {
        // These lists are compared position by position, so the same shape with its vertices,
        // faces or wedges in another order does not pass.
        EXPECT_EQ(a.pointCollapse, b.pointCollapse);
        EXPECT_EQ(a.faceLevel, b.faceLevel);
        EXPECT_EQ(a.wedgeCollapse, b.wedgeCollapse);
        EXPECT_EQ(a.modelVerts, b.modelVerts);
        EXPECT_EQ(a.specialVerts, b.specialVerts);
        // A size mismatch has to end this helper before the loop indexes past the shorter list.
        // ASSERT leaves just the helper; the calling test goes on.
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            EXPECT_EQ(a.vertices[i].x, b.vertices[i].x) << i;
            EXPECT_EQ(a.vertices[i].y, b.vertices[i].y) << i;
            EXPECT_EQ(a.vertices[i].z, b.vertices[i].z) << i;
        }
        ASSERT_EQ(a.faces.size(), b.faces.size());
        for (size_t i = 0; i < a.faces.size(); ++i) {
            EXPECT_EQ(a.faces[i].wedge, b.faces[i].wedge) << i;
            EXPECT_EQ(a.faces[i].material, b.faces[i].material) << i;
        }
        ASSERT_EQ(a.wedges.size(), b.wedges.size());
        for (size_t i = 0; i < a.wedges.size(); ++i) {
            EXPECT_EQ(a.wedges[i].vertex, b.wedges[i].vertex) << i;
            EXPECT_EQ(a.wedges[i].texU, b.wedges[i].texU) << i;
        }
    }

    std::string python(const std::string& arguments) const {
        const std::string out = (dir.path() / "mesh_files_out.txt").string();
        // A value is returned, so ASSERT cannot be used: a failing script is recorded, and the
        // caller still gets whatever it printed.
        EXPECT_EQ(shell("python3 '" HV_TEST_DATA_DIR "/tools/assets/mesh_files.py' " + arguments + " > '" +
                        out + "'"),
                  0);
        const std::string printed = readExport(out);
        fs::remove(out);
        return printed;
    }

    // Number of classes classText() has made in this test, used for the next name.
    int classes = 0;
};

TEST_F(MeshExport, LinesOtherThanMeshImportAreTakenAndWriteNothing) {
    const compiler::AssetCommandContext context{
        package, dir.path(), [this](const std::string& text) { exportMessages.push_back(text); }};
    // True here means the line was taken and there is nothing to write. False covers three
    // outcomes: a first word that is not a mesh command, an import line lacking ANIVFILE, and a
    // mesh that does not exist. Of these, the missing mesh alone produces a message.
    EXPECT_TRUE(compiler::exportMeshCommand(context, "MESHMAP SCALE MESHMAP=Fan X=1"));
    EXPECT_TRUE(compiler::exportMeshCommand(context, "MESH ORIGIN MESH=Fan X=1"));
    EXPECT_FALSE(compiler::exportMeshCommand(context, "MESHES IMPORT MESH=Fan"));
    EXPECT_FALSE(compiler::exportMeshCommand(context, "MESH IMPORT MESH=Fan DATAFILE=fan_d.3d"));
    EXPECT_FALSE(
        compiler::exportMeshCommand(context, "MESH IMPORT MESH=Fan ANIVFILE=x_a.3d DATAFILE=x_d.3d"));
    EXPECT_EQ(exportMessages, Lines{"Warning: mesh Fan not found"});
    EXPECT_FALSE(fs::exists(dir.path() / "x_d.3d"));
}

// Sorted triangles of distinct keys come back in place, and the colour and flags bytes as zeros.
TEST_F(MeshExport, ASortedPlainPairIsWrittenByteForByte) {
    const std::vector<PairTriangle> sorted = {{{0, 1, 2}, 0, 0, {1, 2, 3, 4, 5, 6}},
                                              {{0, 2, 3}, 0x40, 1, {7, 8, 9, 10, 11, 12}},
                                              {{1, 2, 3}, 1, 1, {13, 14, 15, 16, 17, 18}},
                                              {{3, 2, 0}, 2, 0, {19, 20, 21, 22, 23, 24}}};
    const std::string data = meshDataBytes(4, sorted);
    // The second frame differs from the first and holds negative values as well as 300 and -300,
    // which do not fit a byte, so swapped frames or narrowed components would show in the
    // comparison.
    const std::string anim =
        meshAnimBytes({unitSquareFrame(), {{-5, 6, 7}, {300, -300, 1}, {2, 2, 2}, {0, 0, 9}}});
    dir.write("sq_d.3d", data);
    dir.write("sq_a.3d", anim);
    ASSERT_NE(imported("MESH IMPORT MESH=Sq ANIVFILE=sq_a.3d DATAFILE=sq_d.3d MLOD=0"), nullptr);
    // Writing into Out leaves the source pair alone, so the bytes compared next can only come from
    // the export. The path uses backslashes, and the test does not create the folder itself.
    // Unlike the LOD meshes below, this MLOD=0 mesh is exported without any class text.
    EXPECT_TRUE(exportLine("MESH IMPORT MESH=Sq ANIVFILE=Out\\sq_a.3d DATAFILE=Out\\sq_d.3d MLOD=0"));
    EXPECT_EQ(readExport(dir.path() / "Out/sq_d.3d"), data);
    EXPECT_EQ(readExport(dir.path() / "Out/sq_a.3d"), anim);
    EXPECT_TRUE(exportMessages.empty());
}

// Exported by its line and by object, the LOD mesh imports again as it is stored.
TEST_F(MeshExport, ALodMeshReimportsIntoItsStoredCollapseOrder) {
    const std::string line = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d LODFRAME=1";
    ULodMesh* knight = importedLod(line);
    ASSERT_NE(knight, nullptr);
    classText({line});
    EXPECT_TRUE(exportLine(line));
    // The streamed message is evaluated only on failure, when the list has an entry, so front() is
    // not called on an empty list.
    EXPECT_TRUE(exportMessages.empty()) << exportMessages.front();
    // The export has replaced fan_a.3d and fan_d.3d, so this import reads its output. LODFRAME=1
    // must be repeated, because building from the other frame could choose another order.
    ULodMesh* again = importedLod("MESH IMPORT MESH=Again ANIVFILE=fan_a.3d DATAFILE=fan_d.3d LODFRAME=1");
    ASSERT_NE(again, nullptr);
    expectSameLod(*knight, *again);

    // The object export checks the order with frame 0, as a line without LODFRAME= builds it.
    ULodMesh* frame0 = importedLod("MESH IMPORT MESH=Frame0 ANIVFILE=fan_a.3d DATAFILE=fan_d.3d");
    ASSERT_NE(frame0, nullptr);
    // The one path given becomes two files, out/Knight_d.3d and out/Knight_a.3d, which the next
    // import names.
    ASSERT_TRUE(compiler::dispatchObjectExport(frame0, "3d", dir.path() / "out" / "Knight.3d"));
    ULodMesh* object =
        importedLod("MESH IMPORT MESH=Object ANIVFILE=out/Knight_a.3d DATAFILE=out/Knight_d.3d");
    ASSERT_NE(object, nullptr);
    expectSameLod(*frame0, *object);

    const std::string read = python("read '" + (dir.path() / "out/Knight_d.3d").string() + "' '" +
                                    (dir.path() / "out/Knight_a.3d").string() + "'");
    // 8 and 9 are the fan's triangles and vertices, read from the file by a separate Python reader
    // rather than by the importer under test.
    EXPECT_EQ(read.substr(0, read.find('\n')), "header 8 9 zeros");
    EXPECT_NE(read.find("frames 2 72 "), std::string::npos);
    // The file type is matched with its case: "3D" is not taken and no file appears.
    EXPECT_FALSE(compiler::dispatchObjectExport(knight, "3D", dir.path() / "out" / "K.3d"));
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "K_d.3d"));
}

TEST_F(MeshExport, MeshesSharingADataFileWriteItOnce) {
    // Squire holds Knight's frames in the opposite order. Its frame 1 is therefore Knight's frame
    // 0, and with LODFRAME=1 both collapses are built from the same shape, which lets them agree
    // on one data file.
    dir.write("b_a.3d", meshAnimBytes({fanFrames()[1], fanFrames()[0]}));
    const std::string knightLine = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d";
    const std::string squireLine = "MESH IMPORT MESH=Squire ANIVFILE=b_a.3d DATAFILE=FAN_D.3D LODFRAME=1";
    ULodMesh* knight = importedLod(knightLine);
    ULodMesh* squire = importedLod(squireLine);
    ASSERT_TRUE(knight && squire);
    // Squire's line comes first, spells the data file in capitals, and is separated from Knight's
    // by another command. The group must still be recognised from Knight's line alone.
    classText({squireLine, "MESH ORIGIN MESH=Knight X=1", knightLine});
    EXPECT_TRUE(exportLine(knightLine));
    EXPECT_TRUE(exportMessages.empty()) << exportMessages.front();
    expectSameLod(*knight, *importedLod("MESH IMPORT MESH=K2 ANIVFILE=fan_a.3d DATAFILE=fan_d.3d"));
    // One data file means one vertex numbering for both meshes. Squire matches only if its own
    // animation file follows that numbering too, although the export was started from Knight's
    // line.
    expectSameLod(*squire, *importedLod("MESH IMPORT MESH=S2 ANIVFILE=b_a.3d DATAFILE=fan_d.3d LODFRAME=1"));
}

// The reference imported with ZEROTEX= takes each face's texture from the member without it whose face
// has the same texel corners; each imports again as stored.
TEST_F(MeshExport, AZeroTextureReferenceTakesTexturesFromAMember) {
    const std::string knightLine = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d ZEROTEX=1";
    // No file s_a.3d exists yet; the mesh itself is imported from fan_a.3d. The export has to
    // create the file, or the import of S2 further down would fail.
    const std::string squireLine = "MESH IMPORT MESH=Squire ANIVFILE=s_a.3d DATAFILE=fan_d.3d";
    ULodMesh* squire = importedLod("MESH IMPORT MESH=Squire ANIVFILE=fan_a.3d DATAFILE=fan_d.3d");
    ULodMesh* knight = importedLod(knightLine);
    ASSERT_TRUE(knight && squire);
    classText({squireLine, knightLine});
    EXPECT_TRUE(exportLine(squireLine));
    EXPECT_TRUE(exportMessages.empty()) << exportMessages.front();
    expectSameLod(*knight, *importedLod("MESH IMPORT MESH=K2 ANIVFILE=fan_a.3d DATAFILE=fan_d.3d ZEROTEX=1"));
    expectSameLod(*squire, *importedLod("MESH IMPORT MESH=S2 ANIVFILE=s_a.3d DATAFILE=fan_d.3d"));
    // Texture i % 2 went with the texel corners of triangle i.
    std::istringstream read(python("read '" + (dir.path() / "fan_d.3d").string() + "' '" +
                                   (dir.path() / "s_a.3d").string() + "'"));
    std::string line;
    std::getline(read, line);
    int triangles = 0;
    // Reading stops at the first line that is not a triangle. The count checked at the end keeps a
    // loop that never ran from passing.
    while (std::getline(read, line) && line.rfind("tri ", 0) == 0) {
        std::istringstream fields(line.substr(4));
        int value[13] = {};
        for (int& v : value)
            fields >> v;
        // Triangle 3, for example, has s = 90 at corner 1, so 90 / 30 % 2 = 1 must be its texture.
        // This holds in whatever order the triangles were written.
        EXPECT_EQ(value[11], value[7] / 30 % 2) << line; // s of corner 1 is 30 × the fan triangle's number
        ++triangles;
    }
    EXPECT_EQ(triangles, 8);
}

TEST_F(MeshExport, ALineInNoClassTextWritesNothing) {
    const std::string line = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d";
    ASSERT_NE(importedLod(line), nullptr);
    // The mesh and the animation file agree with the exported line, but the data file does not,
    // and that is enough for the line to count as absent.
    classText({"MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=other_d.3d"});
    // Removed after the import, so that a write by the export would bring the file back and be
    // noticed.
    fs::remove(dir.path() / "fan_d.3d");
    EXPECT_FALSE(exportLine(line));
    EXPECT_TRUE(exportMessages.empty());
    EXPECT_FALSE(fs::exists(dir.path() / "fan_d.3d"));
}

// Refusals decided before the first write: the shared data file stays as it was.
TEST_F(MeshExport, RefusedGroupsLeaveTheDataFile) {
    dir.write("sq_d.3d", meshDataBytes(4, unitSquareTriangles()));
    dir.write("sq_a.3d", meshAnimBytes({unitSquareFrame()}));
    std::vector<PairTriangle> special = unitSquareTriangles();
    // The 8 makes the import store this triangle as a special face, which is asserted below.
    // Without that, the Marked case would not test what it is meant to.
    special.push_back({{1, 2, 3}, 8, 0, {}});
    dir.write("sp_d.3d", meshDataBytes(4, special));
    const std::string knightLine = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d";
    ULodMesh* knight = importedLod(knightLine);
    ULodMesh* small = importedLod("MESH IMPORT MESH=Small ANIVFILE=sq_a.3d DATAFILE=sq_d.3d");
    ULodMesh* withSpecial = importedLod("MESH IMPORT MESH=Marked ANIVFILE=sq_a.3d DATAFILE=sp_d.3d");
    ASSERT_TRUE(knight && small && withSpecial);
    ASSERT_FALSE(withSpecial->specialFaces.empty());
    // Read after the imports and before the first export. Each case must leave exactly these
    // bytes.
    const std::string data = readExport(dir.path() / "fan_d.3d");
    struct Case {
        std::string member;
        Lines messages;
    };
    const std::string outside = "MESH IMPORT MESH=Small ANIVFILE=../outside_a.3d DATAFILE=fan_d.3d";
    // A link inside the folder to one outside it, written in another case.
    fs::create_directories(dir.path() / ".." / (dir.path().filename().string() + "-elsewhere"));
    fs::create_directory_symlink(dir.path() / ".." / (dir.path().filename().string() + "-elsewhere"),
                                 dir.path() / "link");
    // As text this path stays inside the folder. The export has to match LINK to link without
    // regard to case and follow it to find that it leads outside.
    const std::string linked = "MESH IMPORT MESH=Small ANIVFILE=LINK/a.3d DATAFILE=fan_d.3d";
    // The cases fail for different reasons: other triangles, a path leading up and out, a path
    // through the link, and a special face in a mesh imported with ZEROTEX=1. One unfit member
    // stops the whole group, although the exported line is Knight's each time.
    const Case cases[] = {
        {"MESH IMPORT MESH=Small ANIVFILE=s_a.3d DATAFILE=fan_d.3d",
         {"Warning: meshes sharing fan_d.3d do not share triangles"}},
        {outside, {"Warning: #exec path outside the package folder: " + outside}},
        {linked, {"Warning: #exec path outside the package folder: " + linked}},
        {"MESH IMPORT MESH=Marked ANIVFILE=s_a.3d DATAFILE=fan_d.3d ZEROTEX=1",
         {"Warning: meshes sharing fan_d.3d do not share texture coordinates"}},
    };
    for (const Case& c : cases) {
        classText({c.member, knightLine});
        exportMessages.clear();
        EXPECT_FALSE(exportLine(knightLine)) << c.member;
        EXPECT_EQ(exportMessages, c.messages) << c.member;
        EXPECT_EQ(readExport(dir.path() / "fan_d.3d"), data) << c.member;
        EXPECT_FALSE(fs::exists(dir.path() / "s_a.3d"));
        EXPECT_FALSE(fs::exists(dir.path() / ".." / "outside_a.3d"));
        EXPECT_FALSE(fs::exists(dir.path() / "link" / "a.3d"));
        // Retires this case's class so that its member line does not join the group of the next
        // case.
        for (UObject* object : allObjects())
            if (dynamic_cast<UClass*>(object) && object->outer == package)
                object->pendingKill = 1;
    }
    // Removed by hand because it is outside dir; the link inside dir is not the folder itself.
    fs::remove_all(dir.path() / ".." / (dir.path().filename().string() + "-elsewhere"));
}

// A stored LOD mesh whose arrays do not index one another is refused before anything is read through them.
TEST_F(MeshExport, InconsistentLodDataIsRefused) {
    const std::string line = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d";
    ULodMesh* knight = importedLod(line);
    ASSERT_NE(knight, nullptr);
    classText({line});
    const std::string data = readExport(dir.path() / "fan_d.3d");
    // Each craft breaks one relation. The first three set an index to the size of the list it
    // points into, one past the last valid entry. The fourth adds a special face to a mesh
    // imported without any. The others make the vertex list disagree with the frame size or count:
    // frameVerts one too high, one vertex missing, and a negative number of frames.
    const std::function<void(ULodMesh&)> crafts[] = {
        [](ULodMesh& m) { m.faces[0].wedge[1] = static_cast<uint16_t>(m.wedges.size()); },
        [](ULodMesh& m) { m.faces[2].material = static_cast<uint16_t>(m.materials.size()); },
        [](ULodMesh& m) { m.wedges[3].vertex = static_cast<uint16_t>(m.modelVerts); },
        [](ULodMesh& m) {
            m.specialFaces.push_back({{0, 0, 0}, 0});
        },
        [](ULodMesh& m) { m.frameVerts += 1; },
        [](ULodMesh& m) { m.vertices.pop_back(); },
        [](ULodMesh& m) { m.animFrames = -1; },
    };
    for (size_t i = 0; i < std::size(crafts); ++i) {
        // Importing over an existing mesh refills the same object, so knight stays usable. This
        // also relies on the refused exports having left both source files alone.
        ASSERT_EQ(importedLod(line), knight); // refilled as imported
        crafts[i](*knight);
        exportMessages.clear();
        EXPECT_FALSE(exportLine(line)) << i;
        EXPECT_EQ(exportMessages, Lines{"Warning: Knight LOD data inconsistent"}) << i;
        EXPECT_EQ(readExport(dir.path() / "fan_d.3d"), data) << i;
    }
    // Once restored, the same mesh and line export normally, which shows that the refusals came
    // from the crafted damage.
    ASSERT_EQ(importedLod(line), knight);
    EXPECT_TRUE(exportLine(line));
}

// Model vertices renumbered against the stored collapse: the order cannot come back, and the export says
// so but writes.
TEST_F(MeshExport, AnOrderTheBuilderWouldNotChooseIsReported) {
    const std::string line = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d";
    ULodMesh* knight = importedLod(line);
    ASSERT_NE(knight, nullptr);
    classText({line});
    const uint32_t s = knight->specialVerts;
    const uint32_t last = knight->modelVerts - 1;
    // Each frame stores its special vertices first, so model vertex p is at f × frameVerts + s +
    // p. The highest number collapses first; trading 0 with last therefore asks for a collapse
    // that begins with the vertex meant to stay longest.
    for (int32_t f = 0; f < knight->animFrames; ++f)
        std::swap(knight->vertices[f * knight->frameVerts + s],
                  knight->vertices[f * knight->frameVerts + s + last]);
    // The wedges follow the trade, so the triangles keep their shape and the arrays still index
    // one another. Otherwise the mesh would differ in more than its order.
    for (LodWedge& wedge : knight->wedges)
        wedge.vertex = wedge.vertex == 0 ? uint16_t(last) : wedge.vertex == last ? uint16_t(0) : wedge.vertex;
    EXPECT_TRUE(exportLine(line));
    ASSERT_EQ(exportMessages.size(), 1u);
    EXPECT_EQ(exportMessages[0].rfind("Warning: Knight LOD collapse order not reproducible (", 0), 0u)
        << exportMessages[0];
}

// The last three vertices of the fan tie, so the reference orders them 2, 1, 0; a member whose vertices
// 0 and 2 trade places asks for the opposite order of the same reference vertices.
TEST_F(MeshExport, TiesThatContradictEachOtherAreRefused) {
    const std::string knightLine = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d";
    const std::string squireLine = "MESH IMPORT MESH=Squire ANIVFILE=sq_a.3d DATAFILE=fan_d.3d";
    ULodMesh* knight = importedLod(knightLine);
    ULodMesh* squire = importedLod("MESH IMPORT MESH=Squire ANIVFILE=fan_a.3d DATAFILE=fan_d.3d");
    ASSERT_TRUE(knight && squire);
    classText({knightLine, squireLine});
    // Vertices 0 and 2 trade places in each frame, and the wedges follow below, so Squire keeps
    // Knight's shape and differs just in the collapse order it asks for.
    for (int32_t f = 0; f < squire->animFrames; ++f)
        std::swap(squire->vertices[size_t(f * squire->frameVerts)],
                  squire->vertices[size_t(f * squire->frameVerts + 2)]);
    for (LodWedge& wedge : squire->wedges)
        wedge.vertex = wedge.vertex == 0 ? uint16_t(2) : wedge.vertex == 2 ? uint16_t(0) : wedge.vertex;
    const std::string data = readExport(dir.path() / "fan_d.3d");
    // A single data file can give tied vertices one order, so 2, 1, 0 for Knight and 0, 1, 2 for
    // Squire cannot both be met. The refusal comes before either file of the pair is written.
    EXPECT_FALSE(exportLine(knightLine));
    EXPECT_EQ(exportMessages, Lines{"Warning: inconsistent LOD collapse order for fan_d.3d"});
    EXPECT_EQ(readExport(dir.path() / "fan_d.3d"), data);
    EXPECT_FALSE(fs::exists(dir.path() / "sq_a.3d"));
}

// An animation file that cannot hold a member's frames is found before the data file is replaced.
TEST_F(MeshExport, AnUnrepresentableMemberWritesNothing) {
    const std::string knightLine = "MESH IMPORT MESH=Knight ANIVFILE=fan_a.3d DATAFILE=fan_d.3d";
    const std::string squireLine = "MESH IMPORT MESH=Squire ANIVFILE=many_a.3d DATAFILE=fan_d.3d";
    ULodMesh* knight = importedLod(knightLine);
    ULodMesh* squire = importedLod("MESH IMPORT MESH=Squire ANIVFILE=fan_a.3d DATAFILE=fan_d.3d");
    ASSERT_TRUE(knight && squire);
    classText({knightLine, squireLine});
    // 70000 is above 65535, the most a 16-bit frame count can hold. The vertex list grows with it,
    // to 70000 × 9 = 630000 entries, because a list of the wrong length would already be refused
    // as inconsistent data and the frame limit would go untested.
    squire->animFrames = 70000;
    squire->vertices.resize(size_t(70000) * size_t(squire->frameVerts));
    const std::string data = readExport(dir.path() / "fan_d.3d");
    EXPECT_FALSE(exportLine(knightLine));
    EXPECT_EQ(readExport(dir.path() / "fan_d.3d"), data);
    EXPECT_FALSE(fs::exists(dir.path() / "many_a.3d"));
}

} // namespace
} // namespace hv::test
