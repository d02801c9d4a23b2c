// A plain and a LOD mesh imported into a content package, saved, then read back by the runtime's mesh
// readers in a process of its own: the meshes equal what was saved, saving them again gives the same
// bytes, and importing a loaded mesh again refills that object instead of adding a twin.
//
// The parent case imports and saves, then starts this test program again for the child case. Run alone,
// the child case is skipped.
#include "AssetFixture.h"
#include "MeshPair.h"

#include "assets/AssetHandler.h"
#include "assets/meshes/MeshFiles.h"
#include "assets/saving/PackageSaving.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"
#include "package/PackageRegistry.h"
#include "package/resources/UMesh.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace hv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* childVariable = "HV_MESH_PACKAGE_ROUND_TRIP_DIR";

compiler::MeshImportParams tetrahedron(const std::string& name, bool lod) {
    compiler::MeshImportParams params;
    params.meshName = name;
    params.dataFile = "tetra_d.3d";
    params.animFile = "tetra_a.3d";
    params.lodMesh = lod;
    return params;
}

std::vector<UMesh*> liveMeshes(UObject* package, const std::string& name) {
    std::vector<UMesh*> found;
    for (UObject* object : allObjects())
        if (auto* mesh = dynamic_cast<UMesh*>(object);
            mesh && !mesh->pendingKill && mesh->outer == package && mesh->name == Name(name))
            found.push_back(mesh);
    return found;
}

class MeshPackageRoundTrip : public AssetFixture {
protected:
    compiler::AssetCommandContext context(const fs::path& base) {
        return {package, base, [this](const std::string& text) { messages.push_back(text); }};
    }
    std::vector<std::string> messages;
};

TEST_F(MeshPackageRoundTrip, MeshesComeBackFromAFreshProcessAndSaveToTheSameBytes) {
    writeTetrahedron(dir.path());
    compiler::readMeshFiles(context(dir.path()), tetrahedron("Box", false));
    compiler::readMeshFiles(context(dir.path()), tetrahedron("Crate", true));
    ASSERT_TRUE(messages.empty()) << messages.front();
    std::vector<UMesh*> box = liveMeshes(package, "Box");
    ASSERT_EQ(box.size(), 1u);
    // Stored in 16 bits: the reader gets the low 16 bits of 40000 back.
    box[0]->vertices[1].x = 40000.0f;
    std::string error;
    ASSERT_TRUE(compiler::saveContentPackage(package, dir.path() / "Content.q", &error)) << error;
    box[0]->vertices[1].x = -25536.0f;
    const std::string expected = describeMeshes(package->name);

    const std::string base = dir.path().string();
    const std::string command = std::string(childVariable) + "='" + base + "' '" + selfPath() +
                                "' --gtest_filter=MeshPackageRoundTripChild.* > '" + base +
                                "/child.log' 2>&1";
    ASSERT_EQ(shell(command), 0) << readFile(dir.path() / "child.log");
    EXPECT_EQ(readFile(dir.path() / "child.txt"), expected) << readFile(dir.path() / "child.log");
    EXPECT_EQ(withoutGuid(readFile(dir.path() / "again" / "Content.q")),
              withoutGuid(readFile(dir.path() / "Content.q")));

    // After the re-import the package holds one Box, as before.
    const PackageFile file = readPackageFile(dir.path() / "reimported" / "Content.q");
    std::vector<std::string> names;
    for (const PackageFile::ExportEntry& entry : file.exports())
        names.push_back(file.nameAt(entry.objectName).text);
    EXPECT_EQ(names, (std::vector<std::string>{"Box", "Crate"}));
}

class MeshPackageRoundTripChild : public MeshPackageRoundTrip {};

TEST_F(MeshPackageRoundTripChild, ReadsSavesAndImportsAgain) {
    const char* parentDir = std::getenv(childVariable);
    if (!parentDir)
        GTEST_SKIP()
            << "started by MeshPackageRoundTrip.MeshesComeBackFromAFreshProcessAndSaveToTheSameBytes";
    const fs::path root(parentDir);
    ASSERT_NE(loadPackageFile(package->name, root / "Content.q", false), nullptr);
    compiler::loadPackageObjects(package);
    std::ofstream(root / "child.txt") << describeMeshes(package->name);
    std::string error;
    ASSERT_TRUE(compiler::saveContentPackage(package, root / "again" / "Content.q", &error)) << error;

    for (const bool lod : {false, true}) {
        const std::string name = lod ? "Crate" : "Box";
        const std::vector<UMesh*> loaded = liveMeshes(package, name);
        ASSERT_EQ(loaded.size(), 1u) << name;
        loaded[0]->vertices[1].x = 100.0f;
        compiler::readMeshFiles(context(root), tetrahedron(name, lod));
        EXPECT_EQ(liveMeshes(package, name), loaded) << name;
        EXPECT_NE(loaded[0]->vertices[1].x, 100.0f) << name;
    }
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(compiler::saveContentPackage(package, root / "reimported" / "Content.q", &error)) << error;
}

} // namespace
} // namespace hv::test
