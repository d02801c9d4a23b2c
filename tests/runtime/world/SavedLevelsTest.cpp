// The load-game request of a map URL and the stored level made pending for a map.
#include "support/TempDir.h"

#include "world/saves/SaveDirectories.h"
#include "world/saves/SavedLevels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace hv {
namespace {

using namespace savegame;

// Checks how a map URL selects a saved game: first the slot number read from its load-game option,
// then the stored file made pending for its map. Both tests run a table of URLs and preset the
// result with a marker value, so a row shows whether the call wrote it, cleared it or left it
// alone. The pending file is shared between tests, so the second one clears it at the end.
TEST(SavedLevels, TheLoadGameOptionIsReadAsStrtolReadsIt) {
    struct Case {
        const char* url;
        bool found;
        int slot;
    };
    // Leading blanks and a sign are accepted and reading stops at the first other character, so "
    // -3x" gives -3. No digits give 0 with the option still found, and a number too large is held
    // at the 32-bit limit. Without a "?" before it the option is not found and the slot keeps 55.
    const Case cases[] = {
        {"Map?LoadGame=12", true, 12},
        {"Map?Name=Bob?LOADGAME= -3x", true, -3},
        {"Map?loadgame=+7?Name=Bob", true, 7},
        {"Map?loadgame=", true, 0},
        {"Map?loadgame=abc", true, 0},
        {"Map?loadgame=99999999999", true, 2147483647},
        {"Map?loadgame=-99999999999", true, -2147483647 - 1},
        {"Map?load=3", false, 55},
        {"loadgame=3", false, 55},
        {"Map#?loadgame=4", true, 4},
        {"", false, 55},
    };
    for (const Case& c : cases) {
        int slot = 55;
        EXPECT_EQ(parseLoadGameOption(c.url, slot), c.found) << c.url;
        EXPECT_EQ(slot, c.slot) << c.url;
    }
}

TEST(SavedLevels, OnlyAStoredRegularFileBecomesPendingAndAMissClearsIt) {
    test::TempDir dir;
    setSaveRootDirectory(dir.path());
    const std::filesystem::path current = currentSaveDirectory();
    const std::filesystem::path dock = dir.write("Current/03_Dock.hvs", "level");
    dir.mkdir("Current/Folder.hvs");
    std::filesystem::create_symlink(dock, current / "Linked.hvs");
    // Links are followed: Linked.hvs ends at a regular file and counts, while this one ends
    // nowhere and does not.
    std::filesystem::create_symlink(current / "Gone", current / "Broken.hvs");

    struct Case {
        const char* url;
        bool pending;
    };
    const Case cases[] = {
        {"Maps/03_Dock.hv?Name=Bob#Door", true},
        {"Linked", true},
        {"03_Yard", false},
        {"Folder", false},
        {"Broken", false},
        {"03_dock", false},
    };
    for (const Case& c : cases) {
        // A leftover pending file is set before each row, so a miss passes only if the call clears
        // it.
        setPendingLevelFile(dir.path() / "stale");
        EXPECT_EQ(setPendingSavedLevel(c.url), c.pending) << c.url;
        const std::filesystem::path expected =
            c.pending ? current / (mapBaseName(c.url) + ".hvs") : std::filesystem::path();
        EXPECT_EQ(pendingLevelFile(), expected) << c.url;
    }
    setPendingLevelFile({});
}

} // namespace
} // namespace hv
