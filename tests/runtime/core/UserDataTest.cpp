/*
 * Checks which directory is chosen for user data, in order: XDG_DATA_HOME, then HOME, then the
 * temporary directory. Each test sets the environment through scoped helpers and works in
 * temporary directories.
 */
#include "core/UserData.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

namespace fs = std::filesystem;

TEST(UserDataHome, XdgDataHomeComesFirstAndIsCreated) {
    test::FakeHome home;
    test::TempDir other;
    // Neither "deep" nor "data" exists yet, so missing parent directories have to be created too.
    const std::string xdg = (other.path() / "deep" / "data").string();
    test::ScopedEnv env("XDG_DATA_HOME", xdg.c_str());
    EXPECT_EQ(userDataHome(), other.path() / "deep" / "data" / "halvan");
    EXPECT_TRUE(fs::is_directory(other.path() / "deep" / "data" / "halvan"));
    EXPECT_FALSE(fs::exists(home.dataHome()));
}

TEST(UserDataHome, UnsetOrEmptyXdgFallsBackToHome) {
    // A null pointer removes the variable, while "" leaves it set but empty. Both must lead to the
    // same place.
    for (const char* xdg : {static_cast<const char*>(nullptr), ""}) {
        test::FakeHome home;
        test::ScopedEnv env("XDG_DATA_HOME", xdg);
        const fs::path expected = home.home() / ".local" / "share" / "halvan";
        EXPECT_EQ(userDataHome(), expected);
        EXPECT_TRUE(fs::is_directory(expected));
    }
}

TEST(UserDataHome, WithoutXdgAndHomeUsesTheTemporaryDirectory) {
    test::TempDir tmp;
    // TMPDIR keeps this fallback inside the test's own directory and out of the shared one.
    test::ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
    test::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    test::ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(userDataHome(), tmp.path() / "halvan");
    EXPECT_TRUE(fs::is_directory(tmp.path() / "halvan"));
}

TEST(UserDataHome, FailureToCreateStillGivesThePath) {
    test::TempDir tmp;
    // No directory can be made below a regular file, so creation is bound to fail. The path must
    // come back without an exception and the file must stay as it was.
    const auto file = tmp.write("occupied", "a file, not a directory");
    test::ScopedEnv xdg("XDG_DATA_HOME", file.c_str());
    EXPECT_EQ(userDataHome(), file / "halvan");
    EXPECT_TRUE(fs::is_regular_file(file));
}

} // namespace
} // namespace hv
