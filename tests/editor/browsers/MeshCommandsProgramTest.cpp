// The mesh lines in the running editor with the real mesh handler: a pair written by the independent
// writer is imported (as a LOD mesh, the import's default), scaled and moved, saved with its package, and
// shown again by a second run.
#include "BuildPaths.h"
#include "../ProgramRun.h"

#include "package/PackageFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(MeshCommandsProgram, AnImportedMeshIsEditedSavedAndShownAgain) {
    hv::test::TempDir dir;
    const std::string base = dir.path().string();
    ASSERT_EQ(std::system(("python3 '" HV_TEST_DATA_DIR "/tools/assets/mesh_files.py' write '" + base +
                           "' cube > /dev/null")
                              .c_str()),
              0);

    const ProgramOutcome first = runProgram(
        dir, onGameDataTree,
        " --new T --width 1280 --height 720 "
        "--at '0:exec meshimport MESH=Box ANIVFILE=cube_a.3d DATAFILE=cube_d.3d PACKAGE=P X=2 Y=2 Z=2' "
        "--at '0:expect status MESH IMPORT into P' --at '2:expect window Mesh Viewer' "
        "--at '3:exec assetexec P MESH ORIGIN MESH=Box X=10 Y=0 Z=0' --at '3:expect status MESH into P' "
        "--at '4:exec savecontent P' --at '4:expect status saved' --frames 5");
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    EXPECT_THAT(first.out, HasSubstr("expectations: 4 passed, 0 failed")) << first.out;
    EXPECT_THAT(first.err, Not(HasSubstr("Warning")));

    std::filesystem::path package;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "data"))
        if (entry.path().stem() == "P")
            package = entry.path();
    ASSERT_FALSE(package.empty()) << first.err;
    const std::string saved = hv::test::readFile(package);
    const PackageFile file = decodePackageFile(package.filename().string(),
                                               std::vector<uint8_t>(saved.begin(), saved.end()));
    EXPECT_GT(file.findExport("LodMesh", "Box"), 0);

    const ProgramOutcome second = runProgram(
        dir, onGameDataTree,
        " --new T --width 1280 --height 720 --at '0:exec showmesh P.Box' --at '2:expect window Mesh Viewer' "
        "--frames 3");
    ASSERT_EQ(second.status, 0) << second.err << second.out;
    EXPECT_THAT(second.out, HasSubstr("expectations: 1 passed, 0 failed")) << second.out;
}

} // namespace
} // namespace hv::editor
