/*
 * Checks how Steam folders are found: first the candidate roots derived from HOME, then the
 * libraries that a root's libraryfolders.vdf adds to it. The tests set HOME for their own scope or
 * write small list files into a temporary directory, then compare complete path lists, so order
 * and repeats count as well as content.
 */
#include "core/Steam.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;

TEST(SteamRoots, FourPlacesUnderHomeInOrder) {
    test::ScopedEnv home("HOME", "/home/user");
    // The order is part of the result, and the paths are built from HOME alone; the test creates
    // none of these folders.
    EXPECT_EQ(steamRoots(), (Paths{
                                "/home/user/Library/Application Support/Steam",
                                "/home/user/.steam/steam",
                                "/home/user/.local/share/Steam",
                                "/home/user/.var/app/com.valvesoftware.Steam/.local/share/Steam",
                            }));
}

TEST(SteamRoots, EmptyWithoutHome) {
    test::ScopedEnv home("HOME", nullptr);
    EXPECT_TRUE(steamRoots().empty());
}

TEST(SteamLibraryFolders, QuotedPathLinesAfterTheRoot) {
    test::TempDir root;
    // Each line is read on its own, without regard to braces. It yields a path when its first
    // token is exactly lowercase path and a complete second token follows. Backslash escapes are
    // undone, so D:\\Games becomes D:\Games. An escaped closing quote leaves the string open,
    // which drops that line. Quotes and the gap between tokens are optional, and trailing words
    // and a carriage return are ignored.
    root.write("steamapps/libraryfolders.vdf", "\"libraryfolders\"\n"
                                               "{\n"
                                               "\t\"0\"\n"
                                               "\t{\n"
                                               "\t\t\"path\"\t\t\"/mnt/games/SteamLibrary\"\n"
                                               "\t\t\"label\"\t\t\"\"\n"
                                               "\t\t\"apps\"\n"
                                               "\t}\n"
                                               "\t\"path\"\n"
                                               "\t\"PATH\"\t\"/upper/case/key\"\n"
                                               "\t\"path\"\t\"/never/closed\n"
                                               "\t\"path\"\t\"/escaped/end\\\"\n"
                                               "\t\"path\"\t\"D:\\\\Games\\\\Steam\"\n"
                                               "\t\"path\"\t\"say \\\"hi\\\"\"\n"
                                               "path /bare/token trailing\n"
                                               "\t\"path\"\t\"/windows/line\"\r\n"
                                               "\"path\"\"/no/gap\"\n"
                                               "}");
    EXPECT_EQ(steamLibraryFolders(root.path()), (Paths{
                                                    root.path(),
                                                    "/mnt/games/SteamLibrary",
                                                    "D:\\Games\\Steam",
                                                    "say \"hi\"",
                                                    "/bare/token",
                                                    "/windows/line",
                                                    "/no/gap",
                                                }));
}

TEST(SteamLibraryFolders, MissingListGivesTheRootAndDuplicatesStay) {
    test::TempDir root;
    // The root is returned even when it does not exist, so callers get at least one entry.
    EXPECT_EQ(steamLibraryFolders(root.path() / "absent"), Paths{root.path() / "absent"});
    // A directory under the list's name exists but cannot be read as a file; the result is the
    // same as for a missing list.
    root.mkdir("unreadable/steamapps/libraryfolders.vdf");
    EXPECT_EQ(steamLibraryFolders(root.path() / "unreadable"), Paths{root.path() / "unreadable"});

    // The list names the root itself, which therefore appears twice; a caller that wants unique
    // folders has to filter them.
    root.write("steamapps/libraryfolders.vdf", "\"path\" \"" + root.path().string() + "\"\n");
    EXPECT_EQ(steamLibraryFolders(root.path()), (Paths{root.path(), root.path()}));
}

} // namespace
} // namespace hv
