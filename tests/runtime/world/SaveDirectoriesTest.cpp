// The save-game tree: slot names and numbers, listing (cross-checked with find), sizes (with stat), the
// map base name, the level-file copy, removals, and the default root in a process of its own.
#include "support/TempDir.h"

#include "world/saves/SaveDirectories.h"
#include "world/saves/SaveFileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace savegame;

// Collects what the command writes to standard output until the pipe ends. A pipe that cannot be
// opened gives empty text, and the exit status is dropped, so a failed command shows only through
// its output.
std::string shellOutput(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

// A set suits output whose order is not fixed, such as that of find, but equal lines become one.
// The newline at the end of the text adds no empty line.
std::set<std::string> lines(const std::string& text) {
    std::set<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.insert(line);
    return result;
}

// Names of the direct entries only, files and directories alike. The iterator throws on a missing
// directory, so a call also proves that the directory exists.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Each test gets a root below its own temporary directory that does not exist at the start. Some
// tests replace single operations of saveFileSystem(), which outlives the fixture, so TearDown
// puts the standard ones back.
class SaveDirectories : public ::testing::Test {
protected:
    void SetUp() override { setSaveRootDirectory(dir.path() / "Save"); }
    void TearDown() override { saveFileSystem() = standardSaveFileSystem(); }

    fs::path root() const { return dir.path() / "Save"; }

    test::TempDir dir;
};

TEST(SaveSlotNames, OnlyTheExactTextOfASlotNumberIsASlot) {
    // Digits are padded to four and no further, so Save0001 is slot 1 while Save001 and Save00001
    // are none. The highest slot is 2147483646, one below the int32_t limit, so the number after
    // it still fits.
    const struct {
        const char* name;
        int32_t slot;
    } cases[] = {
        {"Save0000", 0},
        {"Save0001", 1},
        {"Save0042", 42},
        {"Save9999", 9999},
        {"Save10000", 10000},
        {"Save10001", 10001},
        {"Save2147483646", 2147483646},
        {"Save2147483647", -1},
        {"Save9999999999", -1},
        {"Save12345678901", -1},
        {"Save00001", -1},
        {"Save001", -1},
        {"save0001", -1},
        {"SAVE0001", -1},
        {"Save-002", -1},
        {"Save00a1", -1},
        {"QuickSave", -1},
        {"Save0001.tmp", -1},
        {"Save0001.old", -1},
        {"Save", -1},
        {" Save0001", -1},
        {"Save+001", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saveSlotNumber(c.name), c.slot) << c.name;
}

TEST_F(SaveDirectories, SlotDirectoriesAreNamedByNumberAndTheRootIsMadeOnDemand) {
    // This has to come before the first call of saveRootDirectory(), which makes the directory.
    EXPECT_FALSE(fs::exists(root()));
    EXPECT_EQ(saveRootDirectory(), root());
    EXPECT_TRUE(fs::is_directory(root()));
    EXPECT_EQ(currentSaveDirectory(), root() / "Current");
    EXPECT_EQ(saveSlotDirectory(-1), root() / "QuickSave");
    EXPECT_EQ(saveSlotDirectory(7), root() / "Save0007");
    EXPECT_EQ(saveSlotDirectory(0), root() / "Save0000");
    // The sign takes one of the four places, as with a printf width of four. saveSlotNumber
    // refuses this name, so such a directory is never listed as a slot.
    EXPECT_EQ(saveSlotDirectory(-2), root() / "Save-002");
    EXPECT_EQ(saveSlotDirectory(12345), root() / "Save12345");
    // Asking for a path makes only the root, not the directory that the path names.
    EXPECT_FALSE(fs::exists(root() / "Current"));
    EXPECT_FALSE(fs::exists(root() / "Save0007"));
}

TEST_F(SaveDirectories, ListingTakesSlotDirectoriesAndLinksToThemAsFindSeesThem) {
    // The next slot is one above the highest in use and fills no gaps: 3 and 7 give 8, not 4. With
    // no slots it is 1, although 0 is a valid slot number.
    const struct {
        std::vector<const char*> directories;
        std::vector<int32_t> slots;
        int32_t next;
    } cases[] = {
        {{}, {}, 1},
        {{"Save0003", "Save0007"}, {3, 7}, 8},
        {{"Save9999"}, {9999}, 10000},
        {{"Save9999", "Save10000"}, {9999, 10000}, 10001},
        {{"Save9999", "Save10000", "Save10001"}, {9999, 10000, 10001}, 10002},
        {{"Save00001", "Save2147483647", "Save12345678901", "save0001", "Save001", "QuickSave", "Save-002",
          "Save0002.tmp", "Save0002.old"},
         {},
         1},
        {{"Save0004", "Save2147483646"}, {4, 2147483646}, 2147483647},
    };
    for (const auto& c : cases) {
        // A new root for each case keeps the directories of one case out of the listing of the
        // next.
        test::TempDir caseDir;
        setSaveRootDirectory(caseDir.path());
        for (const char* name : c.directories)
            caseDir.mkdir(name);
        EXPECT_EQ(listSaveSlots(), c.slots);
        EXPECT_EQ(nextSaveSlot(), c.next);
        // With -xtype, find judges a link by its target, and %f prints the bare name. The check
        // runs one way, from slots to find's names, because find also reports directories that are
        // no slots, such as QuickSave.
        const std::set<std::string> found = lines(shellOutput(
            "find '" + caseDir.path().string() + "' -mindepth 1 -maxdepth 1 -xtype d -printf '%f\\n'"));
        for (int32_t slot : c.slots)
            EXPECT_TRUE(found.contains(saveSlotDirectory(slot).filename().string())) << slot;
    }
    // The last case's directory went out of scope with the loop, so the root must not stay on it.
    setSaveRootDirectory(root());
}

TEST_F(SaveDirectories, FilesAndLinksToFilesAreNoSlotsButLinksToDirectoriesAre) {
    // Writing this file also makes the Save directory, which the links below need.
    dir.write("Save/Save0005", "x");
    dir.write("elsewhere/file", "x");
    dir.mkdir("elsewhere/folder");
    fs::create_symlink(dir.path() / "elsewhere/file", root() / "Save0006");
    fs::create_symlink(dir.path() / "elsewhere/folder", root() / "Save0008");
    // The target does not exist, so neither the listing nor find may take this link for a
    // directory.
    fs::create_symlink(dir.path() / "nowhere", root() / "Save0009");
    EXPECT_EQ(listSaveSlots(), std::vector<int32_t>{8});
    EXPECT_EQ(
        lines(shellOutput("find '" + root().string() + "' -mindepth 1 -maxdepth 1 -xtype d -printf '%f\\n'")),
        std::set<std::string>{"Save0008"});
}

TEST_F(SaveDirectories, ARootThatCannotBeListedThrows) {
    // With a regular file as the root, the error must reach the caller. An empty list would look
    // like a root without saves, and the next slot would be 1.
    setSaveRootDirectory(dir.write("notADirectory", "x"));
    EXPECT_THROW(listSaveSlots(), fs::filesystem_error);
    EXPECT_THROW(nextSaveSlot(), fs::filesystem_error);
    setSaveRootDirectory(root());
}

TEST_F(SaveDirectories, SizeCountsTheRegularFilesDirectlyInsideAsStatDoes) {
    EXPECT_EQ(saveSlotSize(3), 0u);
    dir.write("Save/Save0003/01_Intro.hvs", std::string(1000, 'a'));
    dir.write("Save/Save0003/SaveInfo.hvs", std::string(37, 'b'));
    dir.write("Save/Save0003/notes.txt", "12345");
    // A nested file must not count. Its 4096 bytes are more than all the others together, so a
    // recursive sum could not pass by chance.
    dir.write("Save/Save0003/deeper/ignored.hvs", std::string(4096, 'c'));
    dir.write("outside.bin", std::string(300, 'd'));
    // A link to a file counts with the size of its target, here 300 bytes, while the link to a
    // directory below adds nothing. The total is 1000 + 37 + 5 + 300 = 1342.
    fs::create_symlink(dir.path() / "outside.bin", root() / "Save0003/linked.hvs");
    fs::create_symlink(dir.path() / "Save/Save0003/deeper", root() / "Save0003/linkedDir");
    // With -L both find and stat follow links, so linked.hvs passes as a regular file and
    // linkedDir does not.
    const std::string sizes = shellOutput("find -L '" + (root() / "Save0003").string() +
                                          "' -mindepth 1 -maxdepth 1 -type f -exec stat -L -c %s {} +");
    uint64_t statTotal = 0;
    for (const std::string& line : lines(sizes))
        statTotal += std::stoull(line);
    EXPECT_EQ(statTotal, 1000u + 37u + 5u + 300u); // the sizes differ, so the set keeps each
    EXPECT_EQ(saveSlotSize(3), statTotal);
    EXPECT_EQ(saveSlotSize(4), 0u);
    // The slot's path now exists but is a file, and its own bytes do not count.
    dir.write("Save/Save0004", "a file, not a slot");
    EXPECT_EQ(saveSlotSize(4), 0u);
}

TEST(SaveMapNames, TheBaseNameIsTheFileNameBeforeOptionsAndPortal) {
    // Everything from the first ? or # on is dropped, then the path up to the last slash, then the
    // last extension: Maps/01_Intro.hv?Name=Player gives 01_Intro. Only the last dot counts, so
    // a.b.c keeps a.b, and a backslash is part of the name.
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"Maps/01_Intro.hv?Name=Player", "01_Intro"},
        {"Lab#Entry?Game=X", "Lab"},
        {"Lab?Game=X#Entry", "Lab"},
        {"a.b.c", "a.b"},
        {"Maps/", ""},
        {"", ""},
        {"?Game=X", ""},
        {"01_Intro", "01_Intro"},
        {"Maps/Sub/03_Dock.hv?Difficulty=2??Mode=A", "03_Dock"},
        {"Maps\\Dock.hv", "Maps\\Dock"},
        {".hv", ""},
        {"Maps.d/Dock", "Dock"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapBaseName(c.url), c.name) << c.url;
}

TEST_F(SaveDirectories, OnlyLevelFilesAreCopiedAndTheTargetIsMade) {
    const fs::path from = dir.mkdir("from");
    // Each file holds its own name as text, so a copy can be told from what stood there before.
    // Case matters twice: 01_Intro.HVS is no level file, and saveinfo.hvs is one although
    // SaveInfo.hvs is left out.
    for (const char* name : {"01_Intro.hvs", "02_Lab.hvs", "..hvs", "SaveInfo.hvs", "notes.txt", ".hvs",
                             "01_Intro.HVS", "saveinfo.hvs", "x.hvs.bak"})
        dir.write(std::string("from/") + name, name);
    // A directory is skipped even when its name has the form of a level file.
    dir.mkdir("from/folder.hvs");
    dir.write("to/a/02_Lab.hvs", "old");
    const fs::path to = dir.path() / "to/a";
    copyLevelFiles(from, to);
    EXPECT_EQ(namesIn(to), (std::set<std::string>{"01_Intro.hvs", "02_Lab.hvs", "..hvs", "saveinfo.hvs"}));
    // The target held "old" under this name, so an existing level file is overwritten.
    EXPECT_EQ(test::readFile(to / "02_Lab.hvs"), "02_Lab.hvs");

    const fs::path made = dir.path() / "made/b";
    // A missing source is no error: the target is still made, with its parents, and stays empty.
    copyLevelFiles(dir.path() / "missing", made);
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(namesIn(made).empty());

    const fs::path checked = dir.mkdir("checked");
    std::string error;
    EXPECT_TRUE(copyLevelFilesChecked(from, checked, &error)) << error;
    EXPECT_EQ(namesIn(checked), namesIn(to));
}

TEST_F(SaveDirectories, ACheckedCopyReportsTheFirstFailedCopy) {
    dir.write("from/01_Intro.hvs", "level");
    const fs::path to = dir.mkdir("to");
    // Stands in for a full disk: nothing is written and the code is set. The message must then
    // name both the failed step and the file.
    saveFileSystem().copyFile = [](const fs::path&, const fs::path&, std::error_code& code) {
        code = std::make_error_code(std::errc::no_space_on_device);
        return false;
    };
    std::string error;
    EXPECT_FALSE(copyLevelFilesChecked(dir.path() / "from", to, &error));
    EXPECT_NE(error.find("cannot copy"), std::string::npos) << error;
    EXPECT_NE(error.find("01_Intro.hvs"), std::string::npos) << error;
}

TEST_F(SaveDirectories, DeletingASlotIsTrueOnlyWhenAllOfItWent) {
    // Deleting a slot that does not exist is false, and it leaves no directory of that name
    // behind.
    EXPECT_FALSE(deleteSaveSlot(3));
    EXPECT_TRUE(namesIn(root()).empty());

    dir.write("Save/Save0003/01_Intro.hvs", "level");
    dir.write("Save/Save0003/deeper/x", "x");
    dir.write("Save/Save0004/01_Intro.hvs", "level");
    EXPECT_TRUE(deleteSaveSlot(3));
    EXPECT_EQ(namesIn(root()), std::set<std::string>{"Save0004"});

    // Removes one file and then fails, returning the same value as std::filesystem::remove_all on
    // an error. That value is not zero, so a result judged only by a nonzero count would take this
    // for success.
    saveFileSystem().removeAll = [](const fs::path& path, std::error_code& code) -> std::uintmax_t {
        fs::remove(path / "01_Intro.hvs");
        code = std::make_error_code(std::errc::operation_not_permitted);
        return static_cast<std::uintmax_t>(-1);
    };
    EXPECT_FALSE(deleteSaveSlot(4));
}

TEST_F(SaveDirectories, EmptyingKeepsTheDirectoryAndClearingForgetsThePendingLevel) {
    dir.write("Save/Current/01_Intro.hvs", "level");
    dir.write("Save/Current/sub/x", "x");
    dir.write("Save/Save0001/01_Intro.hvs", "level");
    // The pending file lies in the directory about to be cleared, so its path would otherwise name
    // a file that is gone.
    setPendingLevelFile(root() / "Current/01_Intro.hvs");
    clearCurrentSave();
    EXPECT_TRUE(fs::is_directory(root() / "Current"));
    EXPECT_TRUE(namesIn(root() / "Current").empty());
    EXPECT_TRUE(pendingLevelFile().empty());
    EXPECT_TRUE(fs::exists(root() / "Save0001/01_Intro.hvs"));

    const fs::path file = dir.write("plain", "x");
    // A path that is a file or does not exist is left alone, without an exception.
    emptyDirectory(file);
    emptyDirectory(dir.path() / "missing");
    EXPECT_EQ(test::readFile(file), "x");
}

// The root is remembered for the process, so its default is seen only in a process that never set it.
TEST(SaveRootDefault, IsSaveInTheUserDataDirectory) {
    // The threadsafe style runs the test program anew for the child, so no root set by an earlier
    // test is carried over. The child compares the paths itself and reports through its exit code,
    // where 3 means a mismatch.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::FakeHome home;
            const fs::path expected = home.dataHome() / "halvan" / "Save";
            const bool good = saveRootDirectory() == expected && fs::is_directory(expected) &&
                              saveSlotDirectory(2) == expected / "Save0002";
            std::exit(good ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace hv
