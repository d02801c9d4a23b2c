/*
 * Checks where game data is looked for and which place wins. Some tests compare the full candidate
 * list, others test a single directory for the package file, and the fixture tests run the whole
 * search against planted files. Environment variables and the fake home steer the search, and each
 * override lasts until its scoped object is destroyed. The directory beside the test binary is
 * always a candidate, so real data there would disturb the fixture tests.
 */
#include "core/GameData.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

// game-data in the executable's own directory, the program directory the search is given.
fs::path besideBinary() {
    // The Linux link /proc/self/exe names the running executable, so the result does not depend on
    // the working directory.
    return fs::read_symlink("/proc/self/exe").parent_path() / "game-data";
}

void plantGameData(const test::TempDir& dir, const std::string& root) {
    dir.write(root + "/System/Halvan.q", "package");
}

// A fake home with no explicit root and no AppImage: only the directory beside
// the test binary and the Steam places under the fake home are searched.
class GameDataSearch : public ::testing::Test {
protected:
    // The directory beside the binary is searched before the Steam places, so data found there
    // would answer the searches that expect a later candidate or the fallback.
    void SetUp() override {
        if (holdsGameData(besideBinary()))
            GTEST_SKIP() << besideBinary() << " holds game data and would be found first";
    }

    test::FakeHome home;
    // A null value leaves the variable unset, which differs from an empty one:
    // EmptyExplicitRootMeansTheCurrentDirectory sets "" and gets a result of its own.
    test::ScopedEnv explicitRoot{"HALVAN_GAME_DATA", nullptr};
    test::ScopedEnv appImage{"APPIMAGE", nullptr};
};

TEST(GameDataCandidates, InSearchOrder) {
    test::FakeHome home;
    test::TempDir libs;
    // Lists two libraries in the first .steam root. Both are expected directly after that root's
    // own directory and before the next Steam root.
    home.dir().write(".steam/steam/steamapps/libraryfolders.vdf",
                     "\"path\"\t\"" + (libs.path() / "one").string() + "\"\n\"path\"\t\"" +
                         (libs.path() / "two").string() + "\"\n");
    test::ScopedEnv explicitRoot("HALVAN_GAME_DATA", "/explicit/root");
    test::ScopedEnv appImage("APPIMAGE", "/opt/app/Tool.AppImage");

    const fs::path h = home.home();
    const fs::path tail = fs::path("steamapps") / "common" / "Halvane";
    // No package is planted here, so the list names places whether or not they hold data. The
    // AppImage entry is game-data next to the image file, not inside it.
    EXPECT_EQ(gameDataCandidates(besideBinary().parent_path()), (Paths{
                                        "/explicit/root",
                                        "/opt/app/game-data",
                                        besideBinary(),
                                        h / "Library/Application Support/Steam" / tail,
                                        h / ".steam/steam" / tail,
                                        libs.path() / "one" / tail,
                                        libs.path() / "two" / tail,
                                        h / ".local/share/Steam" / tail,
                                        h / ".var/app/com.valvesoftware.Steam/.local/share/Steam" / tail,
                                    }));
}

TEST(GameDataCandidates, WithoutHomeOnlyTheBinaryDirectory) {
    test::ScopedEnv home("HOME", nullptr);
    test::ScopedEnv explicitRoot("HALVAN_GAME_DATA", nullptr);
    test::ScopedEnv appImage("APPIMAGE", nullptr);
    // Without HOME every Steam place drops out, as they all lie below it or are listed there.
    EXPECT_EQ(gameDataCandidates(besideBinary().parent_path()), Paths{besideBinary()});
}

TEST(HoldsGameData, OnlyARegularFileFollowingLinks) {
    test::TempDir dir;
    plantGameData(dir, "file");
    dir.mkdir("directory/System/Halvan.q");
    dir.mkdir("link/System");
    fs::create_symlink(dir.path() / "file/System/Halvan.q", dir.path() / "link/System/Halvan.q");
    dir.mkdir("dangling/System");
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling/System/Halvan.q");
    // The root itself is a regular file here, so looking below it fails with an error that has to
    // come back as false and not as an exception.
    dir.write("notadir", "x");

    EXPECT_TRUE(holdsGameData(dir.path() / "file"));
    EXPECT_TRUE(holdsGameData(dir.path() / "link"));
    EXPECT_FALSE(holdsGameData(dir.path() / "directory"));
    EXPECT_FALSE(holdsGameData(dir.path() / "dangling"));
    EXPECT_FALSE(holdsGameData(dir.path() / "missing"));
    EXPECT_FALSE(holdsGameData(dir.path() / "notadir"));
}

TEST_F(GameDataSearch, NothingFoundGivesTheFallbackUnchanged) {
    // Paths compare element by element without normalising, so a fallback shortened to "fallback/"
    // would not be equal.
    EXPECT_EQ(findGameData(besideBinary().parent_path(), "relative/../fallback/"), fs::path("relative/../fallback/"));
    EXPECT_EQ(findGameData(besideBinary().parent_path(), ""), fs::path());
}

TEST_F(GameDataSearch, ExplicitRootWithoutPackageIsPassedOverForASteamLibrary) {
    test::TempDir elsewhere;
    // The System directory exists but holds no package, so the explicit root is a candidate that
    // fails the check.
    elsewhere.mkdir("empty/System");
    test::ScopedEnv explicitRoot("HALVAN_GAME_DATA", (elsewhere.path() / "empty").c_str());
    // The library lies outside the fake home and can be found only through this list.
    home.dir().write(".local/share/Steam/steamapps/libraryfolders.vdf",
                     "\t\t\"path\"\t\t\"" + (elsewhere.path() / "Library").string() + "\"\n");
    plantGameData(elsewhere, "Library/steamapps/common/Halvane");
    EXPECT_EQ(findGameData(besideBinary().parent_path(), "/fallback"), elsewhere.path() / "Library/steamapps/common/Halvane");

    // A Steam root's own steamapps comes before the libraries it lists.
    plantGameData(home.dir(), ".local/share/Steam/steamapps/common/Halvane");
    EXPECT_EQ(findGameData(besideBinary().parent_path(), "/fallback"), home.home() / ".local/share/Steam/steamapps/common/Halvane");
}

TEST_F(GameDataSearch, EarlierCandidatesWin) {
    test::TempDir dir;
    plantGameData(home.dir(), ".steam/steam/steamapps/common/Halvane");
    plantGameData(dir, "app/game-data");
    plantGameData(dir, "explicit");

    // The planted files all stay in place while the variables add one earlier candidate at a time:
    // first the AppImage directory beats Steam, then the explicit root beats both.
    test::ScopedEnv appImage("APPIMAGE", (dir.path() / "app" / "Tool.AppImage").c_str());
    EXPECT_EQ(findGameData(besideBinary().parent_path(), "/fallback"), dir.path() / "app" / "game-data");

    test::ScopedEnv explicitRoot("HALVAN_GAME_DATA", (dir.path() / "explicit").c_str());
    EXPECT_EQ(findGameData(besideBinary().parent_path(), "/fallback"), dir.path() / "explicit");
}

TEST_F(GameDataSearch, EmptyExplicitRootMeansTheCurrentDirectory) {
    test::TempDir dir;
    // The root "." puts System/Halvan.q directly into the directory that becomes the working
    // directory.
    plantGameData(dir, ".");
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    test::ScopedEnv explicitRoot("HALVAN_GAME_DATA", "");
    const fs::path found = findGameData(besideBinary().parent_path(), "/fallback");
    // Restored before the check and before dir goes out of scope, so the process is not left
    // inside a temporary directory.
    fs::current_path(saved);
    // The empty root comes back as given and is not turned into an absolute path.
    EXPECT_EQ(found, fs::path());
}

} // namespace
} // namespace hv
