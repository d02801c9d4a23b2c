// The save-game natives: slot directories, sizes, and what deleting under the save root may touch.
#include "runtime/natives/GameNativeFixture.h"

#include "support/TempDir.h"
#include "world/saves/SaveDirectories.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace hv {
namespace {

namespace fs = std::filesystem;
using test::Bytecode;

// The save root is a subdirectory of the temporary directory, which leaves room beside it for
// entries that lie outside the root but are still cleaned up with the test.
class SaveNatives : public test::GameNativeFixture {
protected:
    void SetUp() override {
        GameNativeFixture::SetUp();
        savegame::setSaveRootDirectory(root());
    }
    fs::path root() const { return dir.path() / "Save"; }
    std::string text(int32_t number, const Bytecode& parameters) {
        // The marker text tells a native that wrote an empty string from one that wrote nothing.
        std::string out = "unset";
        call(nullptr, number, parameters, &out);
        return out;
    }

    test::TempDir dir;
};

// Native 3082 takes an omitted slot as 0, while 3083 takes an omitted slot, 0 or -1 as a request
// for the next new slot. Numbers are padded to four digits, and -1 means QuickSave only to 3082.
TEST_F(SaveNatives, SlotDirectoriesForGivenAndOmittedSlots) {
    fs::create_directories(root() / "Save0002");
    fs::create_directories(root() / "Save0010");
    fs::create_directories(root() / "QuickSave");
    // The next slot is one past the highest number present, 10 + 1, although 3 to 9 are free;
    // QuickSave does not count.
    EXPECT_EQ(callWord(nullptr, 3081, Bytecode().end()), 11u);
    EXPECT_EQ(text(3082, Bytecode().end()), (root() / "Save0000").string());
    EXPECT_EQ(text(3082, Bytecode().intConst(0).end()), (root() / "Save0000").string());
    EXPECT_EQ(text(3082, Bytecode().intConst(-1).end()), (root() / "QuickSave").string());
    EXPECT_EQ(text(3082, Bytecode().intConst(7).end()), (root() / "Save0007").string());
    // Save0011 comes back three times in a row, so asking for a new slot's directory does not use
    // up its number.
    EXPECT_EQ(text(3083, Bytecode().end()), (root() / "Save0011").string());
    EXPECT_EQ(text(3083, Bytecode().intConst(0).end()), (root() / "Save0011").string());
    EXPECT_EQ(text(3083, Bytecode().intConst(-1).end()), (root() / "Save0011").string());
    EXPECT_EQ(text(3083, Bytecode().intConst(5).end()), (root() / "Save0005").string());
    // Pointing the variable at itself makes it non-null, so the null below must have been written
    // by the native.
    UObject* info = reinterpret_cast<UObject*>(&info);
    call(nullptr, 3088, Bytecode().intConst(2).end(), &info);
    EXPECT_EQ(info, nullptr) << "no save info in the slot";
}

TEST_F(SaveNatives, DeletingTouchesOnlyEntriesInsideTheRoot) {
    const fs::path outside = dir.path() / "Outside";
    fs::create_directories(outside / "x");
    // SaveOld begins with the same text as the root's path, so a plain string prefix test would
    // wrongly place it inside the root.
    fs::create_directories(dir.path() / "SaveOld" / "x");
    fs::create_directories(root() / "Save0003" / "deep");
    fs::create_directories(root() / "Save0004");
    fs::create_directories(root() / "Current");
    std::ofstream(root() / "Current" / "Map.hvs") << "level";
    // Save0006 is a link in the root to a directory outside it. The second link leads to the
    // root's parent, so link/Outside looks like an entry below the root but resolves to one
    // outside.
    fs::create_directory_symlink(outside, root() / "Save0006");
    fs::create_directory_symlink(dir.path(), root() / "link");

    struct Row {
        std::string path;
        fs::path gone;  // removed by the call, or empty
        fs::path stays; // still there after it
    };
    const std::string r = root().string();
    // The rows run in order on one tree, so whatever a row removes is gone for those after it.
    // Rows with an empty second field must be refused. Save0003 goes together with its
    // subdirectory, and Save0006/ loses the link but not what it points to, despite the trailing
    // slash.
    const Row rows[] = {
        {r, {}, root() / "Save0004"},
        {r + "/", {}, root() / "Save0004"},
        {r + "/../x", {}, dir.path() / "SaveOld" / "x"},
        {r + "/../SaveOld/x", {}, dir.path() / "SaveOld" / "x"},
        {r + "/Save0004/..", {}, root() / "Save0004"},
        {"Save/Save0004", {}, root() / "Save0004"},
        {(dir.path() / "SaveOld" / "x").string(), {}, dir.path() / "SaveOld" / "x"},
        {r + "/link/Outside", {}, outside / "x"},
        {r + "/link/Outside/x", {}, outside / "x"},
        {r + "/Save0003", root() / "Save0003", root() / "Save0004"},
        {r + "/Save0006/", root() / "Save0006", outside / "x"},
        {"", root() / "Current" / "Map.hvs", root() / "Current"},
    };
    for (const Row& row : rows) {
        // An empty path stands for a call with the argument left out, which empties Current but
        // keeps the directory itself.
        if (row.path.empty())
            call(nullptr, 3012, Bytecode().end(), nullptr);
        else
            call(nullptr, 3012, Bytecode().stringConst(row.path).end(), nullptr);
        if (!row.gone.empty()) {
            // symlink_status looks at the link itself. A plain exists would follow it, and would
            // report a link as gone if only its target had been deleted.
            EXPECT_FALSE(fs::exists(fs::symlink_status(row.gone))) << row.path;
        }
        EXPECT_TRUE(fs::exists(row.stays)) << row.path;
    }
    EXPECT_TRUE(fs::is_directory(outside / "x"));
}

TEST_F(SaveNatives, SizesPastTheIntRangeAreClamped) {
    fs::create_directories(root() / "Save0001");
    std::ofstream(root() / "Save0001" / "small.hvs") << std::string(3000, 'x');
    // Sizes are in units of 1024 bytes, rounded down: 3000 / 1024 gives 2.
    EXPECT_EQ(callWord(nullptr, 3094, Bytecode().intConst(1).end()), 2u);
    EXPECT_EQ(callWord(nullptr, 3094, Bytecode().intConst(8).end()), 0u) << "no slot";

    std::error_code error;
    // 3 << 40 bytes is 3221225472 units of 1024, more than an int32 holds, so the native has to
    // return 2147483647 instead of a wrapped negative number. Not every file system accepts a file
    // this long, hence the skip.
    fs::resize_file(root() / "Save0001" / "small.hvs", uintmax_t{3} << 40, error);
    if (error)
        GTEST_SKIP() << "no 3 TB sparse file here: " << error.message();
    EXPECT_EQ(callWord(nullptr, 3094, Bytecode().intConst(1).end()), 2147483647u);
}

TEST_F(SaveNatives, FreeSpaceIsZeroWhenTheRootCannotBeQueried) {
    // 0xDEADBEEF is what the result holds when a native writes nothing, so this checks only that
    // an answer was given, whatever the disk's free space.
    EXPECT_NE(callWord(nullptr, 3093, Bytecode().end()), 0xDEADBEEFu);
    // A path below a regular file can neither exist nor be created, which makes the query fail on
    // any machine.
    std::ofstream(dir.path() / "plain") << "a file";
    savegame::setSaveRootDirectory(dir.path() / "plain" / "Save");
    EXPECT_EQ(callWord(nullptr, 3093, Bytecode().end()), 0u);
}

TEST_F(SaveNatives, SavingWithoutAWorldDoesNothing) {
    // The call is made with and without the description, since neither form may leave a slot
    // directory behind.
    call(nullptr, 3011, Bytecode().intConst(3).stringConst("note").end(), nullptr);
    call(nullptr, 3011, Bytecode().intConst(3).end(), nullptr);
    EXPECT_FALSE(fs::exists(root() / "Save0003"));
}

} // namespace
} // namespace hv
