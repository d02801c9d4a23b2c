// Saving a game into a slot and reading its save info back: slot numbering, the save info's values, the
// slot replaced whole or not at all, and what an interrupted save left repaired by the next.
#include "LevelFixture.h"
#include "SaveWorld.h"

#include "support/StderrCapture.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/Linker.h"
#include "package/resources/ULevel.h"
#include "world/World.h"
#include "world/saves/GameSave.h"
#include "world/saves/SaveDirectories.h"
#include "world/saves/SaveFileSystem.h"

#include <gtest/gtest.h>

#include <set>

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace savegame;

// Lists one directory level without descending. A set makes the comparison independent of the
// order in which the file system returns entries. A missing directory throws, so a test that
// expects absence asks fs::exists instead.
std::set<std::string> namesIn(const fs::path& path) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        names.insert(entry.path().filename().string());
    return names;
}

// Gives each test a world with a player and a level info whose values are distinct enough to be
// recognised in the save info. Tests may replace single file system operations to force a failure.
class GameSave : public test::SaveWorld {
protected:
    // The base set-up runs first because addActor and world are used right after it. The fraction
    // in saveTime is there to show how it is converted to a whole number.
    void SetUp() override {
        SaveWorld::SetUp();
        player = addActor("Halvan.HalvanPlayer", "Player0");
        world->setPlayer(player);
        setValue<float>(player, "saveTime", 125.9f);
        setValue<uint32_t>(player, "bCheatsEnabled", 1);
        UObject* info = addActor("Halvan.HalvanLevelInfo", "HalvanLevelInfo0");
        setValue<std::string>(info, "MissionLocation", "Liberty Island");
        // The map name is taken from this without directory, extension or options:
        // "Maps/Lab.hv?Difficulty=1" gives "Lab".
        world->url = "Maps/Lab.hv?Difficulty=1";
    }
    // The file system operations are shared by all tests, so a replaced copyFile or rename must be
    // put back or it would fail later saves.
    void TearDown() override {
        saveFileSystem() = standardSaveFileSystem();
        SaveWorld::TearDown();
    }

    fs::path root() const { return dir.path() / "Save"; }

    UObject* player = nullptr;
};

TEST_F(GameSave, SlotZeroTakesTheNextNumberAndTheSaveInfoDescribesTheSave) {
    for (const char* name : {"Save0001", "Save0002", "Save0003"})
        fs::create_directories(root() / name);
    // A map already in Current belongs to the same game, so it must reach the slot together with
    // the map being saved.
    dir.write("Save/Current/Dock.hvs", "an earlier map");
    ASSERT_TRUE(saveGame(*world, 0, "Before the docks"));
    // Slots 1 to 3 exist, so slot 0 resolves to 4. The slot holds what Current holds plus the save
    // info, which is never placed in Current itself.
    EXPECT_EQ(namesIn(root() / "Save0004"), (std::set<std::string>{"Dock.hvs", "Lab.hvs", "SaveInfo.hvs"}));
    EXPECT_EQ(namesIn(root() / "Current"), (std::set<std::string>{"Dock.hvs", "Lab.hvs"}));
    EXPECT_EQ(test::readFile(root() / "Save0004/Lab.hvs"), test::readFile(root() / "Current/Lab.hvs"));
    EXPECT_EQ(value<int32_t>(player, "saveCount"), 1);
    // One export directly in the package; the reader stops at its tagged properties.
    EXPECT_EQ(test::linesStarting(dump(root() / "Save0004/SaveInfo.hvs"), "export"),
              std::vector<std::string>{"export 1 HalvanSaveInfo 0 MyHalvanSaveInfo 70004"});

    UObject* info = readSaveInfo(4);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->objectClass, findClass("Halvan.HalvanSaveInfo"));
    EXPECT_EQ(value<int32_t>(info, "DirectoryIndex"), 4);
    EXPECT_EQ(value<std::string>(info, "Description"), "Before the docks");
    EXPECT_EQ(value<std::string>(info, "MissionLocation"), "Liberty Island");
    EXPECT_EQ(value<std::string>(info, "MapName"), "Lab");
    EXPECT_EQ(value<int32_t>(info, "saveCount"), 1);
    // 125.9 is cut to 125, not rounded to 126.
    EXPECT_EQ(value<int32_t>(info, "saveTime"), 125);
    EXPECT_EQ(value<uint32_t>(info, "bCheatsEnabled"), 1u);
    EXPECT_EQ(info->linker->package, Name("SaveInfo_Save0004"));
    EXPECT_TRUE(info->linker->saveGame);
}

// Slot -1 is the directory QuickSave. The second save replaces the first, and the player's count
// goes from 0 to 2 across both.
TEST_F(GameSave, TheQuickSaveAndTwoSavesInARow) {
    ASSERT_TRUE(saveGame(*world, -1, "quick"));
    ASSERT_TRUE(saveGame(*world, -1, "again"));
    EXPECT_EQ(namesIn(root()), (std::set<std::string>{"Current", "QuickSave"}));
    UObject* info = readSaveInfo(-1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(value<int32_t>(info, "DirectoryIndex"), -1);
    EXPECT_EQ(value<std::string>(info, "Description"), "again");
    EXPECT_EQ(value<int32_t>(info, "saveCount"), 2);
    EXPECT_EQ(value<int32_t>(player, "saveCount"), 2);
}

TEST_F(GameSave, ACopiedSaveInfoReadsTheSlotAskedFor) {
    ASSERT_TRUE(saveGame(*world, 3, ""));
    fs::create_directories(root() / "Save0005");
    fs::copy_file(root() / "Save0003/SaveInfo.hvs", root() / "Save0005/SaveInfo.hvs");
    UObject* info = readSaveInfo(5);
    ASSERT_NE(info, nullptr);
    // The copied file was written for slot 3, so the 5 comes from the slot asked for and not from
    // the stored value.
    EXPECT_EQ(value<int32_t>(info, "DirectoryIndex"), 5);
    EXPECT_EQ(readSaveInfo(6), nullptr);
    fs::create_directories(root() / "Save0007");
    // A slot directory without a save info gives null just as a missing directory does.
    EXPECT_EQ(readSaveInfo(7), nullptr);
}

TEST_F(GameSave, AnUnreadableSaveInfoIsReportedAndGivesNull) {
    dir.write("Save/Save0002/SaveInfo.hvs", "not a package");
    test::StderrCapture capture;
    EXPECT_EQ(readSaveInfo(2), nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix; the
    // reason that follows the colon is left open.
    EXPECT_EQ(capture.text().rfind(
                  "cannot read save info " + (root() / "Save0002/SaveInfo.hvs").string() + ": ", 0),
              0u)
        << capture.text();
}

// Files the new save does not write must vanish too, so the slot is exchanged as a directory and
// not written over file by file.
TEST_F(GameSave, AnExistingSlotIsReplacedWhole) {
    dir.write("Save/Save0002/notes.txt", "left from before");
    dir.write("Save/Save0002/Old.hvs", "old");
    ASSERT_TRUE(saveGame(*world, 2, "over"));
    EXPECT_EQ(namesIn(root() / "Save0002"), (std::set<std::string>{"Lab.hvs", "SaveInfo.hvs"}));
    EXPECT_EQ(namesIn(root()), (std::set<std::string>{"Current", "Save0002"}));
}

TEST_F(GameSave, APlayerOfAnotherClassCountsNoSavesAndADestroyedLevelInfoNamesNoLocation) {
    UObject* pawn = addActor("Engine.PlayerPawn", "Pawn0");
    world->setPlayer(pawn);
    world->actors[3]->pendingKill = 1; // the HalvanLevelInfo
    ASSERT_TRUE(saveGame(*world, 1, ""));
    UObject* info = readSaveInfo(1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(value<int32_t>(info, "saveCount"), 0);
    EXPECT_EQ(value<int32_t>(info, "saveTime"), 0);
    EXPECT_EQ(value<std::string>(info, "MissionLocation"), "");
    EXPECT_EQ(value<uint32_t>(info, "bCheatsEnabled"), 0u);
    // The fixture's player is no longer the world's player, so its own count is left alone.
    EXPECT_EQ(value<int32_t>(player, "saveCount"), 0);
}

TEST_F(GameSave, NoLevelOrNoMapNameWritesNothing) {
    // A URL of options alone has no map name. Both failures come before anything is written, so
    // not even Current is created and the count stays 0.
    world->url = "?Game=X";
    EXPECT_FALSE(saveGame(*world, 1, ""));
    world->url = "Maps/Lab.hv";
    world->level = nullptr;
    EXPECT_FALSE(saveGame(*world, 1, ""));
    EXPECT_FALSE(fs::exists(root() / "Save0001"));
    EXPECT_FALSE(fs::exists(root() / "Current"));
    EXPECT_EQ(value<int32_t>(player, "saveCount"), 0);
}

TEST_F(GameSave, AFailedCopyLeavesTheOldSlotAndKeepsTheCount) {
    ASSERT_TRUE(saveGame(*world, 2, "first"));
    const std::string oldInfo = test::readFile(root() / "Save0002/SaveInfo.hvs");
    // Every copy reports a full disk through the error code, the way the real operation would.
    saveFileSystem().copyFile = [](const fs::path&, const fs::path&, std::error_code& code) {
        code = std::make_error_code(std::errc::no_space_on_device);
        return false;
    };
    test::StderrCapture capture;
    EXPECT_FALSE(saveGame(*world, 2, "second"));
    EXPECT_EQ(capture.text().rfind("save failed: cannot copy ", 0), 0u) << capture.text();
    EXPECT_EQ(test::readFile(root() / "Save0002/SaveInfo.hvs"), oldInfo);
    // The half-made Save0002.tmp has been removed as well.
    EXPECT_EQ(namesIn(root()), (std::set<std::string>{"Current", "Save0002"}));
    // The count is raised before the copy and is not taken back on failure: 1 after the first
    // save, 2 after the failed one.
    EXPECT_EQ(value<int32_t>(player, "saveCount"), 2);
}

TEST_F(GameSave, AFailedSwapLeavesTheOldSlot) {
    ASSERT_TRUE(saveGame(*world, 2, "first"));
    const std::string oldInfo = test::readFile(root() / "Save0002/SaveInfo.hvs");
    // Only the move of the finished Save0002.tmp fails. Other renames go through, so an old slot
    // that was set aside can still be moved back.
    saveFileSystem().rename = [](const fs::path& from, const fs::path& to, std::error_code& code) {
        if (from.filename() == "Save0002.tmp")
            code = std::make_error_code(std::errc::io_error);
        else
            fs::rename(from, to, code);
    };
    test::StderrCapture capture;
    EXPECT_FALSE(saveGame(*world, 2, "second"));
    EXPECT_NE(capture.text().find("save failed: cannot move into place"), std::string::npos)
        << capture.text();
    EXPECT_EQ(test::readFile(root() / "Save0002/SaveInfo.hvs"), oldInfo);
    EXPECT_EQ(namesIn(root()), (std::set<std::string>{"Current", "Save0002"}));
}

// Both leftovers exist with no Save0002 beside them. Neither counts as a slot, and the next save
// to slot 2 clears them without carrying over Half.hvs or Old.hvs.
TEST_F(GameSave, WhatAnInterruptedSaveLeftIsRepairedByTheNext) {
    dir.write("Save/Save0002.tmp/Half.hvs", "half");
    dir.write("Save/Save0002.old/Old.hvs", "old");
    EXPECT_EQ(listSaveSlots(), std::vector<int32_t>{});
    ASSERT_TRUE(saveGame(*world, 2, "repaired"));
    EXPECT_EQ(namesIn(root()), (std::set<std::string>{"Current", "Save0002"}));
    EXPECT_EQ(namesIn(root() / "Save0002"), (std::set<std::string>{"Lab.hvs", "SaveInfo.hvs"}));
}

// Engine classes built in memory: no game package, so no save-info class.
class GameSaveWithoutGameClasses : public test::LevelFixture {};

TEST_F(GameSaveWithoutGameClasses, AMissingSaveInfoClassFailsSilentlyWithTheOldSlotIntact) {
    test::TempDir dir;
    // The root is the temporary directory itself here, so slots lie directly in it with no Save
    // directory between.
    setSaveRootDirectory(dir.path());
    dir.write("Save0002/Old.hvs", "old");
    dir.write("Save0002/SaveInfo.hvs", "old info");
    World world;
    world.level = level;
    world.actors = level->actors;
    world.url = "Maps/Lab.hv";
    test::StderrCapture capture;
    EXPECT_FALSE(saveGame(world, 2, "lost"));
    // Unlike a failed copy or move, this failure prints nothing; the false result is the only sign
    // of it.
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"Current", "Save0002"}));
    EXPECT_EQ(namesIn(dir.path() / "Save0002"), (std::set<std::string>{"Old.hvs", "SaveInfo.hvs"}));
    // The map is written to Current before the save info class is needed, so it remains there
    // although the slot was never touched.
    EXPECT_EQ(namesIn(dir.path() / "Current"), std::set<std::string>{"Lab.hvs"});
}

} // namespace
} // namespace hv
