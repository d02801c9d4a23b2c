// Halvan.GameDirectory lists maps and save slots, and reads the save info of a listed slot.
#include "runtime/natives/GameNativeFixture.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"
#include "vm/offsets/Offsets.h"
#include "world/saves/SaveDirectories.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::Bytecode;

// Drives one GameDirectory object by native number, as a script would: 3086 sets the type, 3087
// the filter, 3080 fills the list, 3084 counts it and 3085 and 3089 read by index. It works in a
// temporary directory.
class GameDirectories : public test::GameNativeFixture {
protected:
    // The base must go first, since `make` needs the built classes. Old.hv.d is a directory whose
    // name has .hv in its middle, so the tests can tell a text match from an extension match.
    void SetUp() override {
        GameNativeFixture::SetUp();
        // The object system outlives the test, so its game directory is put back in TearDown.
        oldGameDirectory = objectSystem().gameDirectory;
        objectSystem().gameDirectory = dir.path() / "Game";
        savegame::setSaveRootDirectory(dir.path() / "Save");
        for (const char* name : {"B.hv", "a.hv", "Notes.txt"})
            dir.write(std::string("Game/Maps/") + name, "map");
        dir.mkdir("Game/Maps/Old.hv.d");
        directory = make("Halvan.GameDirectory");
    }
    void TearDown() override {
        objectSystem().gameDirectory = oldGameDirectory;
        GameNativeFixture::TearDown();
    }

    // Type and filter must be set before 3080 fills the list; the count and entries are then read
    // from that result.
    std::vector<std::string> list(uint8_t type, const std::string& filter) {
        call(directory, 3086, Bytecode().byteConst(type).end(), nullptr);
        call(directory, 3087, Bytecode().stringConst(filter).end(), nullptr);
        call(directory, 3080, Bytecode().end(), nullptr);
        std::vector<std::string> entries;
        const uint32_t count = callWord(directory, 3084, Bytecode().end());
        for (uint32_t i = 0; i < count; ++i)
            entries.push_back(entry(static_cast<int32_t>(i)));
        return entries;
    }
    std::string entry(int32_t index) {
        // The marker shows that the native wrote an empty string, rather than leaving the result
        // alone.
        std::string out = "unset";
        call(directory, 3085, Bytecode().intConst(index).end(), &out);
        return out;
    }
    UObject* saveInfo(int32_t index) {
        // Starts as a non-null object, so a null answer must have been written by the native.
        UObject* out = directory;
        call(directory, 3089, Bytecode().intConst(index).end(), &out);
        return out;
    }

    test::TempDir dir;
    fs::path oldGameDirectory;
    UObject* directory = nullptr;
};

TEST_F(GameDirectories, AFreshDirectoryIsEmpty) {
    EXPECT_EQ(callWord(directory, 3084, Bytecode().end()), 0u);
    EXPECT_EQ(entry(0), "");
    EXPECT_EQ(saveInfo(0), nullptr);
}

TEST_F(GameDirectories, MapsAreFilteredByTheTextBetweenStarsAndSortedByBytes) {
    // Byte order puts capitals before small letters, so a.hv comes last; a directory counts as an
    // entry too.
    const std::vector<std::string> all = {"B.hv", "Notes.txt", "Old.hv.d", "a.hv"};
    EXPECT_EQ(list(0, "*.hv"), (std::vector<std::string>{"B.hv", "Old.hv.d", "a.hv"}));
    EXPECT_EQ(list(0, ""), all);
    EXPECT_EQ(list(0, "**"), all);
    EXPECT_EQ(list(2, ".HV"), std::vector<std::string>()) << "case matters";
    // Type 255 lists maps just as 0 does, and the type is stored unchanged.
    EXPECT_EQ(list(255, "Notes"), std::vector<std::string>{"Notes.txt"});
    EXPECT_EQ(entry(-1), "");
    // The last listing holds one entry, so index 1 is just past its end.
    EXPECT_EQ(entry(1), "");
    EXPECT_EQ(scriptValueAt<uint8_t>(*directory, offsets::GameDirectory::gameDirectoryType), 255);
    EXPECT_EQ(test::valueOf<std::string>(directory, "currentFilter"), "Notes");

    // A missing maps directory gives an empty list, not a failure.
    fs::remove_all(dir.path() / "Game" / "Maps");
    EXPECT_EQ(list(0, ""), std::vector<std::string>());
}

TEST_F(GameDirectories, SaveSlotsAreListedInSlotOrderUnfiltered) {
    for (const char* slot : {"Save0010", "Save0002", "QuickSave", "Current"})
        dir.mkdir(std::string("Save/") + slot);
    // The filter matches neither slot, yet both are returned; QuickSave and Current are left out
    // because they are not numbered slots.
    EXPECT_EQ(list(1, "*.hv"), (std::vector<std::string>{"Save0002", "Save0010"}));
}

TEST_F(GameDirectories, SaveInfoComesFromTheNumberAfterTheFourthCharacter) {
    // Unreadable save infos name the file they were read from.
    for (const char* slot : {"Save0007", "Save0000"})
        dir.write(std::string("Save/") + slot + "/SaveInfo.hvs", "not a package");
    dir.write("Game/Maps/01_Intro.hv", "map");
    dir.write("Game/Maps/Save99999999999", "map");
    ASSERT_EQ(list(1, ""), std::vector<std::string>({"Save0000", "Save0007"}));
    {
        test::StderrCapture err;
        // Entry 1 is Save0007; the text after its fourth character reads as 7, which leads back to
        // that slot's file.
        EXPECT_EQ(saveInfo(1), nullptr);
        EXPECT_NE(err.text().find("Save0007"), std::string::npos) << err.text();
    }
    ASSERT_EQ(list(0, "hv"), std::vector<std::string>({"01_Intro.hv", "B.hv", "Old.hv.d", "a.hv"}));
    {
        test::StderrCapture err;
        // 01_Intro.hv leaves "ntro.hv" after four characters, so the number is 0 and Save0000 is
        // tried.
        EXPECT_EQ(saveInfo(0), nullptr);
        EXPECT_NE(err.text().find("Save0000"), std::string::npos) << "no digits read as 0: " << err.text();
    }
    {
        test::StderrCapture err;
        // Entry 3, a.hv, has exactly four characters, and index 4 is past the four entries.
        EXPECT_EQ(saveInfo(3), nullptr);
        EXPECT_EQ(saveInfo(4), nullptr);
        ASSERT_EQ(list(0, "Save9"), std::vector<std::string>{"Save99999999999"});
        EXPECT_EQ(saveInfo(0), nullptr);
        EXPECT_EQ(err.text(), "") << "a short entry and a number past the int range read nothing";
    }
}

TEST_F(GameDirectories, TheScratchSaveInfoIsMadeOnceInTransient) {
    UObject* first = nullptr;
    call(directory, 3090, Bytecode().end(), &first);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isA(test::scriptClass("Halvan.HalvanSaveInfo")));
    ASSERT_NE(first->outer, nullptr);
    EXPECT_EQ(first->outer->name, Name("Transient"));
    UObject* second = nullptr;
    call(directory, 3090, Bytecode().end(), &second);
    EXPECT_EQ(second, first);
    // The object is kept in a script property, which is how the second call finds it again.
    EXPECT_EQ(test::valueOf<UObject*>(directory, "tempSaveInfo"), first);
}

} // namespace
} // namespace hv
