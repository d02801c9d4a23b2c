// A map whose actors show a plain and a LOD mesh of the map's own package, opened by the running program
// and saved there again: the program writes the map, meshes and all, as it was written.
#include "BuildPaths.h"
#include "LevelFixture.h"
#include "ProgramRun.h"

#include "assets/AssetHandler.h"
#include "assets/meshes/MeshFiles.h"
#include "package/ObjectLookup.h"
#include "package/resources/ULevel.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace hv::editor::test {
namespace {

// Builds a map with two imported meshes inside the test process, saves it, and lets a separate run
// of the program open that file and save it under a second path. The two files must then agree
// byte for byte apart from the GUID. The fixture class adds nothing of its own to LevelFixture.
class MeshMapProgram : public LevelFixture {};

TEST_F(MeshMapProgram, TheProgramSavesTheMeshesOfTheMapItOpened) {
    ASSERT_TRUE(editor->newMap("T"));
    const std::string base = dir.path().string();
    // The script writes the cube's mesh files into the temporary directory, where the import below
    // looks for them.
    ASSERT_EQ(std::system(("python3 '" HV_TEST_DATA_DIR "/tools/assets/mesh_files.py' write '" + base +
                           "' cube > /dev/null")
                              .c_str()),
              0);
    ULevel* level = editor->document().level();
    std::vector<std::string> messages;
    // Importing into the level's outermost package is what makes the lookup by "T." plus the mesh
    // name succeed.
    const compiler::AssetCommandContext context{level->outermost(), dir.path(),
                                                [&](const std::string& line) { messages.push_back(line); }};
    std::vector<UObject*> shown;
    for (const bool lod : {false, true}) {
        compiler::MeshImportParams params;
        params.meshName = lod ? "Crate" : "Box";
        params.dataFile = "cube_d.3d";
        params.animFile = "cube_a.3d";
        params.lodMesh = lod;
        compiler::readMeshFiles(context, params);
        shown.push_back(findObject("T." + params.meshName, nullptr));
        ASSERT_NE(shown.back(), nullptr) << params.meshName;
    }
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_GE(level->actors.size(), 3u);
    // Assigns from the end of the actor list: with three actors Box goes to index 2 and Crate to
    // index 1. The copy stores the object pointer in the property, not the mesh's data.
    for (size_t i = 0; i < shown.size(); ++i)
        std::memcpy(level->actors[level->actors.size() - 1 - i]->propertyValue(Name("Mesh")), &shown[i],
                    sizeof shown[i]);
    const std::string map = base + "/T.hv";
    ASSERT_TRUE(editor->command("saveas " + map));

    // Another directory keeps the first file for the comparison, and the same file name keeps the
    // status "saved T.hv".
    const std::string again = base + "/again/T.hv";
    ProgramOutcome run =
        runProgram(dir, onGameDataTree,
                   "'" + map + "' --at '0:exec saveas " + again +
                       "' --at '1:expect status saved T.hv' --frames 2 --width 640 --height 400");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "expect passed: status saved T.hv (status is 'saved T.hv')\n"
                       "expectations: 1 passed, 0 failed\n");
    const std::string saved = hv::test::readFile(map);
    // Without this check two files that both lacked the meshes would still compare equal.
    for (const char* held : {"Box", "Crate", "LodMesh"})
        EXPECT_NE(saved.find(held), std::string::npos) << held;
    EXPECT_EQ(hv::test::withoutGuid(hv::test::readFile(again)), hv::test::withoutGuid(saved));
}

} // namespace
} // namespace hv::editor::test
