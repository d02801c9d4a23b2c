/*
 * Checks, against real files in a temporary directory, how the start-up lists pick and order map
 * and texture package names, and when a map option counts as a path. The lists return names
 * without extension, and a missing directory is an error, not an empty list.
 */
#include "editor/program/StartupLists.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hv::editor {
namespace {

using ::testing::ElementsAre;

TEST(StartupLists, MapsKeepTheirCaseAndSortByBytes) {
    hv::test::TempDir dir;
    for (const char* name : {"b.hv", "Zed.hv", "C.HV", "A.hv", "notes.txt", "D.hvs"})
        dir.write(std::string("Maps/") + name, "x");
    dir.mkdir("Maps/Sub.hv.d");
    // C.HV is left out because the map extension must be lower case. In byte order capitals come
    // first, so Zed precedes b.
    EXPECT_THAT(listMapNames(dir.path() / "Maps"), ElementsAre("A", "Zed", "b"));
}

TEST(StartupLists, TexturePackagesMatchAnyCase) {
    hv::test::TempDir dir;
    for (const char* name : {"y.qtx", "X.QTX", "w.Qtx", "v.qax"})
        dir.write(std::string("Textures/") + name, "x");
    EXPECT_THAT(listTexturePackageNames(dir.path() / "Textures"), ElementsAre("X", "w", "y"));
}

TEST(StartupLists, MissingDirectoryThrows) {
    hv::test::TempDir dir;
    EXPECT_THROW(listMapNames(dir.path() / "Maps"), std::filesystem::filesystem_error);
    EXPECT_THROW(listTexturePackageNames(dir.path() / "Textures"), std::filesystem::filesystem_error);
}

TEST(StartupLists, MapOptionOpensByPathOnlyWithADirectoryPart) {
    hv::test::TempDir dir;
    dir.write("Maps/Foo.hv", "x");
    // The working directory belongs to the whole process, so it is put back at the end for the
    // tests that follow.
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    dir.write("Foo.hv", "x");
    EXPECT_TRUE(mapOptionIsPath("Maps/Foo.hv"));
    EXPECT_TRUE(mapOptionIsPath((dir.path() / "Maps/Foo.hv").string()));
    EXPECT_FALSE(mapOptionIsPath("Foo.hv")); // no directory part, whatever lies here
    EXPECT_FALSE(mapOptionIsPath("Foo"));
    // It has a directory part, but no such file exists.
    EXPECT_FALSE(mapOptionIsPath("Maps/Bar.hv"));
    EXPECT_FALSE(mapOptionIsPath("Maps")); // a directory, not a file
    EXPECT_FALSE(mapOptionIsPath("Maps/"));
    std::filesystem::current_path(old);
}

} // namespace
} // namespace hv::editor
