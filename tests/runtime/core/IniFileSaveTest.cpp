/*
 * Checks the bytes that IniFile::save writes and what is left on disk when it succeeds or fails.
 * Most tests load a file, change a value, save, and compare both the target's content and the
 * directory listing. The listing matters because a save must not leave extra files beside the
 * target. The target is the path given to the last load, even when that load failed.
 */
#include "core/IniFile.h"

#include "support/TempDir.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace hv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make them comparable with
    // a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// The load result is dropped; callers pass files they have just written.
IniFile loaded(const fs::path& path) {
    IniFile ini;
    ini.load(path);
    return ini;
}

TEST(IniFileSave, WritesNormalisedCrLfWithAnEmptyLineAfterEverySection) {
    test::TempDir dir;
    const auto path = dir.write("Halvan.ini", "; a comment\n[A]\n  x = 1 \n\nnoise\ny=2\n[B]\nz=\n[a]\n");
    IniFile ini = loaded(path);
    ini.set("Added", "Key", "v");
    // "X" finds the existing key "x", which keeps its spelling and its place. In the same way the
    // later [a] header joined [A] and adds no section to the output.
    ini.set("A", "X", "one");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(test::readFile(path), "[A]\r\nx=one\r\ny=2\r\n\r\n"
                                    "[B]\r\nz=\r\n\r\n"
                                    "[Added]\r\nKey=v\r\n\r\n");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"Halvan.ini"});
}

TEST(IniFileSave, NarrowedUtf16TextIsWrittenAsSingleBytes) {
    test::TempDir dir;
    // The length is explicit because the text holds NUL bytes: 2 for the mark and 16 for eight
    // UTF-16 units. U+00E9 fits one byte and stays, U+0442 does not and becomes "?".
    const auto path = dir.write("Wide.int", std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0\x42\x04", 18));
    IniFile ini = loaded(path);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(test::readFile(path), "[S]\r\nk=\xE9?\r\n\r\n");
}

TEST(IniFileSave, NoSectionsWritesAnEmptyFile) {
    test::TempDir dir;
    const auto path = dir.write("blank.ini", "\n\n; only a comment\nstray=line\n");
    IniFile ini = loaded(path);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(test::readFile(path), "");
}

TEST(IniFileSave, MissingDirectoryFailsAndCreatesNothing) {
    test::TempDir dir;
    IniFile ini;
    // The failed load still sets the save path, so the save below fails because the directory is
    // missing and not for want of a path.
    EXPECT_FALSE(ini.load(dir.path() / "absent" / "User.ini"));
    ini.set("S", "k", "v");
    EXPECT_FALSE(ini.save());
    EXPECT_FALSE(fs::exists(dir.path() / "absent"));
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(IniFileSave, UnwritableTargetsFail) {
    test::TempDir dir;
    IniFile unset;
    unset.set("S", "k", "v");
    // A file that was never loaded has no save path.
    EXPECT_FALSE(unset.save());

    IniFile onDirectory;
    EXPECT_FALSE(onDirectory.load(dir.mkdir("Halvan.ini")));
    onDirectory.set("S", "k", "v");
    EXPECT_FALSE(onDirectory.save());
    EXPECT_TRUE(fs::is_directory(dir.path() / "Halvan.ini"));
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"Halvan.ini"});
}

TEST(IniFileSave, WriteErrorLeavesTheTargetAsItWas) {
    test::TempDir dir;
    const std::string original = "[S]\nk=old\n";
    const auto path = dir.write("User.ini", original);
    IniFile ini = loaded(path);
    ini.set("S", "k", std::string(4096, 'x'));
    // Starts as true so that only a false returned by save can satisfy the check.
    bool saved = true;
    {
        // The 4096-byte value cannot be written under a 1024-byte limit. The limit ends with this
        // block, before the files are read back.
        hv::test::FileSizeLimit limit(1024);
        saved = ini.save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(test::readFile(path), original);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"User.ini"});
}

TEST(IniFileSave, ReplacingKeepsPermissionsAndFollowsLinks) {
    test::TempDir dir;
    const auto real = dir.write("dotfiles/User.ini", "[S]\nk=1\n");
    // Set explicitly so that a replacement file created with other permissions would be noticed.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto link = dir.path() / "User.ini";
    fs::create_symlink(real, link);

    IniFile ini = loaded(link);
    ini.set("S", "k", "2");
    ASSERT_TRUE(ini.save());
    // Replacing the link itself would leave the real file with its old text; the link has to
    // survive and the new text has to land behind it.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::readFile(real), "[S]\r\nk=2\r\n\r\n");
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entriesOf(dir.path() / "dotfiles"), std::vector<std::string>{"User.ini"});
}

} // namespace
} // namespace hv
