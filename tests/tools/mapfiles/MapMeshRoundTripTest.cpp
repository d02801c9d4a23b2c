// A map whose actors use a plain and a LOD mesh of the map's own package: saved, reopened by a fresh
// process of this program, the meshes read back equal and saved again to the same bytes.
#include "MapFixture.h"
#include "../assets/MeshPair.h"

#include "assets/meshes/MeshFiles.h"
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

// Environment variable that hands the parent's temporary folder to the child process. When it is
// unset, the child case skips itself.
constexpr const char* childVariable = "HV_MAP_MESH_ROUND_TRIP_DIR";

// The actors of the level that show a mesh, with the mesh each names.
std::string describeMeshUsers(const ULevel& level) {
    std::ostringstream out;
    for (UObject* actor : level.actors) {
        // An empty slot, or an actor whose class has no Mesh property, gives null here and adds no
        // line to the text.
        const uint8_t* at = actor ? actor->propertyValue(Name("Mesh"), 0) : nullptr;
        UObject* mesh = nullptr;
        if (at)
            std::memcpy(&mesh, at, sizeof mesh);
        if (mesh)
            out << actor->name.str() << " shows " << mesh->name.str() << '\n';
    }
    return out.str();
}

class MapMeshRoundTrip : public MapFixture {};

// Imports two meshes into the package of a new level, lets one actor show each, saves the map, and
// has a second process describe what it loads. The fresh process matters: objects still in this
// one's memory could otherwise hide data that never reached the file.
TEST_F(MapMeshRoundTrip, MeshesOfTheMapsPackageComeBackFromAFreshProcess) {
    ULevel* level = makeLevel("Docks");
    UObject* package = level->outermost();
    writeTetrahedron(dir.path());
    std::vector<std::string> messages;
    const compiler::AssetCommandContext context{package, dir.path(),
                                                [&](const std::string& m) { messages.push_back(m); }};
    // Both passes read the same tetrahedron files; the first makes the plain mesh Box, the second
    // the LOD mesh Crate.
    for (const bool lod : {false, true}) {
        compiler::MeshImportParams params;
        params.meshName = lod ? "Crate" : "Box";
        params.dataFile = "tetra_d.3d";
        params.animFile = "tetra_a.3d";
        params.lodMesh = lod;
        compiler::readMeshFiles(context, params);
    }
    ASSERT_TRUE(messages.empty()) << messages.front();
    const std::string expected = describeMeshes(Name("Docks"));
    // These two checks make sure that the description names both meshes. Without them two equally
    // empty descriptions would compare as equal later.
    ASSERT_NE(expected.find("Box 4 2"), std::string::npos) << expected;
    ASSERT_NE(expected.find("Crate "), std::string::npos) << expected;
    UObject* light = addActor(level, "Light");
    // The outer test limits the search to meshes of this map's package. Slot 2 is the PlayerStart
    // that makeLevel appended, so Box goes there and Crate to the light.
    for (UObject* object : allObjects())
        if (auto* mesh = dynamic_cast<UMesh*>(object); mesh && mesh->outer == package)
            setReference(mesh->name == Name("Box") ? level->actors[2] : light, "Mesh", mesh);

    const std::string users = describeMeshUsers(*level);
    ASSERT_EQ(users, "PlayerStart0 shows Box\nLight0 shows Crate\n");
    const std::filesystem::path saved = dir.path() / "Docks.hv";
    std::string error;
    ASSERT_TRUE(mapwriter::saveMap(level, saved, &error)) << error;

    char self[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    // The assignment in front of the program name sets the variable for the child alone, and the
    // filter picks the child case. Its output goes to a log, which the assertions below print on
    // failure.
    const std::string command = std::string(childVariable) + "='" + dir.path().string() + "' '" + self +
                                "' --gtest_filter=MapMeshRoundTripChild.* > '" +
                                (dir.path() / "child.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir.path() / "child.log");
    EXPECT_EQ(readFile(dir.path() / "child.txt"), expected + users) << readFile(dir.path() / "child.log");
    // Saved again unchanged, the map is the same file but for the GUID every write draws anew.
    EXPECT_EQ(withoutGuid(readFile(dir.path() / "again" / "Docks.hv")), withoutGuid(readFile(saved)));
}

class MapMeshRoundTripChild : public MapFixture {};

TEST_F(MapMeshRoundTripChild, ReopensWhatTheParentSaved) {
    const char* parentDir = std::getenv(childVariable);
    if (!parentDir)
        GTEST_SKIP() << "started by MapMeshRoundTrip.MeshesOfTheMapsPackageComeBackFromAFreshProcess";
    const std::filesystem::path root(parentDir);
    ULevel* level = reopen(root / "Docks.hv");
    ASSERT_NE(level, nullptr);
    // The two descriptions must come in the order in which the parent joins expected and users.
    // The temporary stream closes at the end of the statement, so the text is complete before the
    // child exits.
    std::ofstream(root / "child.txt") << describeMeshes(Name("Docks")) << describeMeshUsers(*level);
    std::string error;
    // The second copy keeps the file name but goes to another folder, which leaves the first one
    // in place for the parent to compare.
    ASSERT_TRUE(mapwriter::saveMap(level, root / "again" / "Docks.hv", &error)) << error;
}

} // namespace
} // namespace hv::test
