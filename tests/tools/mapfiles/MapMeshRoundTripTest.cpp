// A map whose actors use a plain and a LOD mesh of the map's own package: saved, reopened by a fresh
// process of this program, and the meshes read back equal and saved again.
#include "MapFixture.h"

#include "assets/MeshFiles.h"
#include "mapfiles/MapWriter.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "package/resources/UMesh.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace hv::test {
namespace {

constexpr const char* childVariable = "HV_MAP_MESH_ROUND_TRIP_DIR";

void appendU16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A tetrahedron over two frames, one translucent face.
void writeTetrahedron(const std::filesystem::path& base) {
    std::string data;
    appendU16(data, 4);
    appendU16(data, 4);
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
    appendU16(anim, 32);
    const int16_t points[4][3] = {{0, 0, 0}, {64, 0, 0}, {0, 64, 0}, {0, 0, 64}};
    for (int frame = 0; frame < 2; ++frame)
        for (const auto& p : points) {
            for (int16_t value : p)
                appendU16(anim, static_cast<uint16_t>(value * (frame + 1) - frame));
            appendU16(anim, 0);
        }
    std::ofstream(base / "tetra_d.3d", std::ios::binary) << data;
    std::ofstream(base / "tetra_a.3d", std::ios::binary) << anim;
}

// The actors of the level that show a mesh, with the mesh each names.
std::string describeMeshUsers(const ULevel& level) {
    std::ostringstream out;
    for (UObject* actor : level.actors) {
        const uint8_t* at = actor ? actor->propertyValue(Name("Mesh"), 0) : nullptr;
        UObject* mesh = nullptr;
        if (at)
            std::memcpy(&mesh, at, sizeof mesh);
        if (mesh)
            out << actor->name.str() << " shows " << mesh->name.str() << '\n';
    }
    return out.str();
}

std::string describeMeshes() {
    std::ostringstream out;
    for (UObject* object : allObjects()) {
        auto* mesh = dynamic_cast<UMesh*>(object);
        if (!mesh || mesh->pendingKill || mesh->outermost()->name != Name("Docks"))
            continue;
        auto* lod = dynamic_cast<ULodMesh*>(mesh);
        out << mesh->name.str() << ' ' << mesh->frameVerts << ' ' << mesh->animFrames << ' ' << mesh->andFlags << ' '
            << mesh->boundingSphere.radius << ' ' << mesh->meshSphere.radius << ' ' << mesh->meshBox.max.z << '\n';
        for (const Vector& v : mesh->vertices)
            out << ' ' << v.x << ',' << v.y << ',' << v.z;
        out << "\n";
        if (!lod)
            for (const MeshTriangle& t : mesh->triangles)
                out << ' ' << t.vertex[0] << ',' << t.vertex[1] << ',' << t.vertex[2] << ',' << t.polyFlags << ','
                    << t.textureIndex << ',' << int(t.texCoords[2][0]);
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

class MapMeshRoundTrip : public MapFixture {};

TEST_F(MapMeshRoundTrip, MeshesOfTheMapsPackageComeBackFromAFreshProcess) {
    ULevel* level = makeLevel("Docks");
    UObject* package = level->outermost();
    writeTetrahedron(dir.path());
    std::vector<std::string> messages;
    const compiler::AssetCommandContext context{package, dir.path(),
                                                [&](const std::string& m) { messages.push_back(m); }};
    for (const bool lod : {false, true}) {
        compiler::MeshImportParams params;
        params.meshName = lod ? "Crate" : "Box";
        params.dataFile = "tetra_d.3d";
        params.animFile = "tetra_a.3d";
        params.lodMesh = lod;
        compiler::readMeshFiles(context, params);
    }
    ASSERT_TRUE(messages.empty()) << messages.front();
    const std::string expected = describeMeshes();
    ASSERT_NE(expected.find("Box 4 2"), std::string::npos) << expected;
    ASSERT_NE(expected.find("Crate "), std::string::npos) << expected;
    UObject* light = addActor(level, "Light");
    for (UObject* object : allObjects())
        if (auto* mesh = dynamic_cast<UMesh*>(object); mesh && mesh->outer == package)
            setReference(mesh->name == Name("Box") ? level->actors[2] : light, "Mesh", mesh);

    const std::string users = describeMeshUsers(*level);
    ASSERT_EQ(users, "PlayerStart0 shows Box\nLight0 shows Crate\n");
    const std::filesystem::path saved = dir.path() / "Docks.hv";
    std::string error;
    ASSERT_TRUE(mapwriter::saveMap(level, saved, &error)) << error;

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    const std::string command = std::string(childVariable) + "='" + dir.path().string() + "' '" + self +
                                "' --gtest_filter=MapMeshRoundTripChild.* > '" +
                                (dir.path() / "child.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.path() / "child.log");
    EXPECT_EQ(readFile(dir.path() / "child.txt"), expected + users) << readFile(dir.path() / "child.log");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "again" / "Docks.hv"));
}

class MapMeshRoundTripChild : public MapFixture {};

TEST_F(MapMeshRoundTripChild, ReopensWhatTheParentSaved) {
    const char* parentDir = std::getenv(childVariable);
    if (!parentDir)
        GTEST_SKIP() << "started by MapMeshRoundTrip.MeshesOfTheMapsPackageComeBackFromAFreshProcess";
    const std::filesystem::path root(parentDir);
    ULevel* level = reopen(root / "Docks.hv");
    ASSERT_NE(level, nullptr);
    std::ofstream(root / "child.txt") << describeMeshes() << describeMeshUsers(*level);
    std::string error;
    ASSERT_TRUE(mapwriter::saveMap(level, root / "again" / "Docks.hv", &error)) << error;
}

} // namespace
} // namespace hv::test
