// Stored levels around a map change: the pending level opened for its own map only, the level left stored
// or forgotten and the other missions' levels dropped, and a save slot put back into "Current" whole or
// not at all.
#include "SaveWorld.h"

#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "support/StderrCapture.h"
#include "world/World.h"
#include "world/saves/LevelSave.h"
#include "world/saves/SaveDirectories.h"
#include "world/saves/SaveFileSystem.h"
#include "world/saves/SavedLevels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <system_error>

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace savegame;
using Files = std::set<std::string>;

// Checks what a map change does to stored levels by running the save functions on real files and
// comparing the directory afterwards. Each test lays out the current save directory or numbered
// slots, calls one step (open the pending level, store the level being left, restore a slot) and
// reads back names and contents. Since touch writes known text, a file whose contents differ was
// written by the code under test. The pending file and the save file system table are state that
// outlives a single call, so the order of calls within a test matters.
class SavedLevelTravel : public test::SaveWorld {
protected:
    // Takes names only and does not descend, so a folder counts as one entry. A missing directory
    // gives the empty set instead of the exception directory_iterator would throw.
    static Files filesIn(const fs::path& directory) {
        Files names;
        if (fs::is_directory(directory))
            for (const fs::directory_entry& entry : fs::directory_iterator(directory))
                names.insert(entry.path().filename().string());
        return names;
    }

    // Creates the parent folders first, so a path such as "Sub.hvs/inside" also serves to make a
    // folder named like a level. The temporary stream closes at the end of its statement, so the
    // text is on disk on return.
    static void touch(const fs::path& file, const std::string& text = "old") {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // A missing file reads as an empty string, which also differs from "old"; callers comparing
    // against "old" must check first that the file exists.
    static std::string contents(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A slot whose save info names the map.
    static void writeSaveInfo(int32_t slot, const std::string& mapName) {
        UObject* info = make("Halvan.HalvanSaveInfo", findOrCreatePackage(Name("InfoWork")), "Info");
        setValue<std::string>(info, "MapName", mapName);
        PackageWriter writer(Name("SaveInfo"));
        writer.addExport(info, nullptr);
        std::string error;
        // A failed ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(writer.write(saveSlotDirectory(slot) / "SaveInfo.hvs", &error)) << error;
    }
};

TEST_F(SavedLevelTravel, ThePendingLevelOpensForItsOwnMapOnlyAndIsConsumed) {
    const fs::path stored = currentSaveDirectory() / "01_Intro.hvs";
    std::string error;
    ASSERT_TRUE(saveLevel(*world, stored, true, &error)) << error;

    ASSERT_TRUE(setPendingSavedLevel("01_Intro"));
    // Asking for another map returns nothing and also clears the pending file, so the right map
    // asked for next gets nothing either.
    EXPECT_EQ(loadSavedLevel("Maps/02_Lab.hv"), nullptr);
    EXPECT_TRUE(pendingLevelFile().empty());
    EXPECT_EQ(loadSavedLevel("01_Intro"), nullptr) << "nothing waits any more";

    ASSERT_TRUE(setPendingSavedLevel("01_Intro"));
    // The match ignores folder, extension, options and case: "Maps/01_INTRO.hv?Name=Bob" finds the
    // stored "01_Intro".
    Linker* linker = loadSavedLevel("Maps/01_INTRO.hv?Name=Bob");
    ASSERT_NE(linker, nullptr);
    EXPECT_TRUE(pendingLevelFile().empty());
    EXPECT_TRUE(linker->saveGame);
    // The package name takes its spelling from the requested URL, not from the stored file.
    EXPECT_EQ(linker->packageObject->name.str(), "SaveGame_01_INTRO");
    EXPECT_GT(linker->findExport(Name("MyLevel"), Name("Level"), "*"), 0);

    // The file exists, so it can become pending; only opening it fails, and that is reported on
    // stderr instead of passing in silence.
    touch(currentSaveDirectory() / "02_Lab.hvs", "not a package");
    ASSERT_TRUE(setPendingSavedLevel("02_Lab"));
    test::StderrCapture capture;
    EXPECT_EQ(loadSavedLevel("02_Lab"), nullptr);
    EXPECT_THAT(capture.text(), ::testing::StartsWith("cannot open saved level " +
                                                      (currentSaveDirectory() / "02_Lab.hvs").string() + ": "));
}

TEST_F(SavedLevelTravel, LeavingAMapStoresOrForgetsItAndEnteringAMissionDropsTheOthers) {
    UObject* levelInfo = addActor("Halvan.HalvanLevelInfo", "DockInfo");
    const fs::path current = currentSaveDirectory();
    struct Case {
        std::string left;
        int32_t mission;
        std::string destination;
        Files after;
    };
    // Two levels of mission 03, one of mission 04, one level without a number, a file that is no
    // level, and a folder named like a level.
    const Files before = {"03_Dock.hvs", "03_Yard.hvs", "04_Gate.hvs", "Intro.hvs", "notes.txt", "Sub.hvs"};
    // In the first row the destination is the map being left, in other case, so 03_Dock is
    // forgotten. In the second, mission 04 begins and both 03 levels go, as does Intro. "Intro"
    // and "4_Tower" do not begin with two digits and drop nothing. The row with no map left stores
    // nothing but still drops the other missions' levels.
    const std::vector<Case> cases = {
        {"03_Dock", 3, "Maps/03_dock.hv?Name=Bob", {"03_Yard.hvs", "notes.txt", "Sub.hvs"}},
        {"03_Dock", 3, "04_Tower#Gate", {"04_Gate.hvs", "notes.txt", "Sub.hvs"}},
        {"03_Dock", 3, "03_Yard", {"03_Dock.hvs", "03_Yard.hvs", "notes.txt", "Sub.hvs"}},
        {"03_Dock", 3, "Intro", before},
        {"03_Dock", 98, "Intro", before},
        {"03_Dock", -1, "Intro", before},
        {"", 3, "04_Tower", {"04_Gate.hvs", "notes.txt", "Sub.hvs"}},
        {"03_Dock", 0, "4_Tower", before},
    };
    for (const Case& c : cases) {
        fs::remove_all(current);
        for (const std::string& name : before)
            if (name != "Sub.hvs")
                touch(current / name);
        // A folder named like a level: its removal fails and is passed over.
        touch(current / "Sub.hvs" / "inside");
        world->url = c.left.empty() ? "" : "Maps/" + c.left + ".hv?Name=Bob";
        setValue<int32_t>(levelInfo, "missionNumber", c.mission);
        // The negative row also marks the level info as being destroyed; it is unmarked after the
        // call so that the next row finds it alive.
        if (c.mission < 0)
            levelInfo->pendingKill = 1;
        storeLevelForTravel(*world, c.destination);
        levelInfo->pendingKill = 0;
        EXPECT_EQ(filesIn(current), c.after) << c.left << " -> " << c.destination << " mission " << c.mission;
        // Storing needs a mission from 0 to 97, a map to leave and a different destination. The
        // only row that returns to its own map spells it "03_dock", so a plain search is enough
        // here.
        const bool stored = c.mission >= 0 && c.mission <= 97 && !c.left.empty() &&
                            c.destination.find("03_dock") == std::string::npos;
        // A stored level may be dropped again in the same call, as on the way to 04_Tower, so the
        // contents are compared only where the file remains.
        if (filesIn(current).count("03_Dock.hvs")) {
            EXPECT_EQ(contents(current / "03_Dock.hvs") != "old", stored) << c.destination << " " << c.mission;
        }
    }
}

TEST_F(SavedLevelTravel, AStoredLevelThatCannotBeWrittenIsReported) {
    addActor("Halvan.HalvanLevelInfo", "DockInfo");
    world->url = "03_Dock";
    // A folder stands where the temporary file would be written, and the file inside it keeps it
    // from being removed as an empty directory.
    touch(currentSaveDirectory() / "03_Dock.hvs.tmp" / "blocker");
    test::StderrCapture capture;
    storeLevelForTravel(*world, "Intro");
    EXPECT_THAT(capture.text(), ::testing::StartsWith("cannot store 03_Dock: "));
}

TEST_F(SavedLevelTravel, ASlotIsRestoredWholeOrNotAtAll) {
    const fs::path current = currentSaveDirectory();
    touch(saveSlotDirectory(4) / "05_Base.hvs", "base");
    touch(saveSlotDirectory(4) / "04_Gate.hvs", "gate");
    touch(saveSlotDirectory(4) / "readme.txt", "text");
    writeSaveInfo(4, "05_Base");
    // Slot 5 has a save info but no level file for the map it names.
    writeSaveInfo(5, "05_Base");
    // The names in slots 6 and 7 are set up to lead to files that exist, so their refusal comes
    // from the name leaving the slot, not from a missing file.
    touch(saveSlotDirectory(2) / "05_Base.hvs", "elsewhere");
    writeSaveInfo(6, "../Save0002/05_Base");
    touch(dir.path() / "Outside.hvs", "outside");
    writeSaveInfo(7, (dir.path() / "Outside").string());
    writeSaveInfo(8, "");

    struct Case {
        int32_t slot;
        std::function<void()> before;
        bool restored;
        std::string mapName;
    };
    const auto failingCopy = [] {
        saveFileSystem().copyFile = [](const fs::path&, const fs::path&, std::error_code& code) {
            code = std::make_error_code(std::errc::io_error);
            return false;
        };
    };
    // The map name is handed out whenever the save info can be read, even if the restore then
    // fails; slot 9 was never written, so the caller's string stays as it was. Slot 4 fails first
    // through the copy and then succeeds with the same files.
    const std::vector<Case> cases = {
        {5, [] {}, false, "05_Base"},
        {6, [] {}, false, "../Save0002/05_Base"},
        {7, [] {}, false, (dir.path() / "Outside").string()},
        {8, [] {}, false, ""},
        {9, [] {}, false, "unchanged"},
        {4, failingCopy, false, "05_Base"},
        {4, [] {}, true, "05_Base"},
    };
    for (const Case& c : cases) {
        fs::remove_all(current);
        // This level must survive a failed restore and be gone after a successful one, which shows
        // that the directory is replaced and not merged.
        touch(current / "03_Dock.hvs", "dock");
        c.before();
        std::string mapName = "unchanged";
        EXPECT_EQ(restoreSaveSlot(c.slot, mapName), c.restored) << c.slot;
        // The failing copy would otherwise stay in force for the following rows.
        saveFileSystem() = standardSaveFileSystem();
        EXPECT_EQ(mapName, c.mapName) << c.slot;
        if (c.restored) {
            // Neither readme.txt nor SaveInfo.hvs is carried over from the slot.
            EXPECT_EQ(filesIn(current), (Files{"04_Gate.hvs", "05_Base.hvs"}));
            EXPECT_EQ(contents(current / "05_Base.hvs"), "base");
        } else {
            EXPECT_EQ(filesIn(current), (Files{"03_Dock.hvs"})) << c.slot;
        }
        EXPECT_FALSE(fs::exists(current.string() + ".tmp")) << c.slot;
    }
}

} // namespace
} // namespace hv
