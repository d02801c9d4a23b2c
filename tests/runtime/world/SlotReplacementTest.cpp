// Replacing a slot directory through "<dir>.tmp": a failure at any step leaves the old contents in place,
// and what an interrupted run left beside the slot is put right by the next one.
#include "support/TempDir.h"

#include "world/saves/SaveFileSystem.h"
#include "world/saves/SlotReplacement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace hv {
namespace {

namespace fs = std::filesystem;
using namespace savegame;

// Iteration order of a directory is unspecified; the set makes comparisons independent of it.
// Subdirectories count as names but are not entered.
std::set<std::string> slotNamesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// The rename hook captures nothing, so its counter and its target live at namespace scope and
// SetUp resets them for each test.
int renameCalls = 0;
int failingRename = 0; // the call (1-based) that fails; 0: none

class SlotReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        renameCalls = 0;
        failingRename = 0;
        dir.write("Save0002/old.hvs", "old");
        dir.write("Save0002/SaveInfo.hvs", "old info");
    }
    // The hooks sit in an object shared beyond the fixture, so a replaced rename or removeAll
    // would carry over into the next test.
    void TearDown() override { saveFileSystem() = standardSaveFileSystem(); }

    fs::path slot() const { return dir.path() / "Save0002"; }

    bool replace(bool fillSucceeds = true) {
        error.clear();
        return replaceDirectory(
            slot(),
            [fillSucceeds](const fs::path& staging, std::string* fillError) {
                if (!slotNamesIn(staging).empty())
                    return false; // the staging directory must start empty
                // The temporary stream closes at the end of this statement, so no open file is
                // left in the staging directory when it is renamed.
                std::ofstream(staging / "new.hvs") << "new";
                if (!fillSucceeds)
                    *fillError = "the disk is full";
                return fillSucceeds;
            },
            &error);
    }

    // Makes exactly one rename fail, without touching the disk. With call 2 the first rename
    // really happens, the second reports io_error, and later ones, such as moving the old slot
    // back, work again. The count is not reset here.
    void failRenameNumber(int call) {
        failingRename = call;
        saveFileSystem().rename = [](const fs::path& from, const fs::path& to, std::error_code& code) {
            if (++renameCalls == failingRename)
                code = std::make_error_code(std::errc::io_error);
            else
                fs::rename(from, to, code);
        };
    }

    // Listing the parent as well catches a leftover "Save0002.tmp" or "Save0002.old", not just
    // damage to the slot itself.
    void expectOldSlotOnly() {
        EXPECT_EQ(slotNamesIn(dir.path()), std::set<std::string>{"Save0002"});
        EXPECT_EQ(slotNamesIn(slot()), (std::set<std::string>{"old.hvs", "SaveInfo.hvs"}));
        EXPECT_EQ(test::readFile(slot() / "old.hvs"), "old");
    }

    test::TempDir dir;
    std::string error;
};

TEST_F(SlotReplacement, TheNewContentsTakeThePlaceOfTheOld) {
    ASSERT_TRUE(replace()) << error;
    EXPECT_EQ(slotNamesIn(dir.path()), std::set<std::string>{"Save0002"});
    EXPECT_EQ(slotNamesIn(slot()), std::set<std::string>{"new.hvs"});
    // With no slot present there is nothing to move aside, and the replacement must still succeed.
    fs::remove_all(slot());
    ASSERT_TRUE(replace()) << error;
    EXPECT_EQ(slotNamesIn(slot()), std::set<std::string>{"new.hvs"});
}

TEST_F(SlotReplacement, AFailedFillLeavesTheOldSlotAndNoStaging) {
    EXPECT_FALSE(replace(false));
    EXPECT_EQ(error, "the disk is full");
    expectOldSlotOnly();
}

TEST_F(SlotReplacement, AFailedRenameLeavesTheOldSlot) {
    for (int call : {1, 2}) { // the old slot moved aside; the new one moved in
        failRenameNumber(call);
        // The first pass leaves the count at 1 or more, so without this reset the second pass
        // would not fail its own second rename.
        renameCalls = 0;
        EXPECT_FALSE(replace()) << call;
        EXPECT_NE(error.find("cannot move"), std::string::npos) << error;
        expectOldSlotOnly();
    }
}

TEST_F(SlotReplacement, AStaleStagingAndALoneBackupAreRepaired) {
    // A run that stopped between the two renames: the old slot aside, the new one still staged.
    fs::rename(slot(), dir.path() / "Save0002.old");
    dir.write("Save0002.tmp/half.hvs", "half");
    // Even though this fill fails, the repair must have moved the backup back to "Save0002" and
    // dropped the staged half.
    EXPECT_FALSE(replace(false));
    expectOldSlotOnly();

    fs::rename(slot(), dir.path() / "Save0002.old");
    dir.write("Save0002.tmp/half.hvs", "half");
    // The fill refuses a staging directory that is not empty, so success also proves that half.hvs
    // was gone before it ran.
    ASSERT_TRUE(replace()) << error;
    EXPECT_EQ(slotNamesIn(dir.path()), std::set<std::string>{"Save0002"});
    EXPECT_EQ(slotNamesIn(slot()), std::set<std::string>{"new.hvs"});
}

TEST_F(SlotReplacement, ABackupBesideALiveSlotIsDropped) {
    dir.write("Save0002.old/older.hvs", "older");
    ASSERT_TRUE(replace()) << error;
    EXPECT_EQ(slotNamesIn(dir.path()), std::set<std::string>{"Save0002"});
}

TEST_F(SlotReplacement, ARepairThatCannotRemoveTheStagingFailsFirst) {
    dir.write("Save0002.tmp/half.hvs", "half");
    // Reports failure the way std::filesystem::remove_all does, with a code and the value −1, and
    // deletes nothing. "Save0002.tmp" therefore stays, which is why the check below lists the slot
    // alone and not its parent.
    saveFileSystem().removeAll = [](const fs::path&, std::error_code& code) -> std::uintmax_t {
        code = std::make_error_code(std::errc::operation_not_permitted);
        return static_cast<std::uintmax_t>(-1);
    };
    EXPECT_FALSE(replace());
    EXPECT_NE(error.find("cannot remove"), std::string::npos) << error;
    EXPECT_EQ(slotNamesIn(slot()), (std::set<std::string>{"old.hvs", "SaveInfo.hvs"}));
}

} // namespace
} // namespace hv
