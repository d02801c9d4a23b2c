/*
 * Saves conversation models to disk and loads them back, judging the files by the bytes
 * writeConFileModel gives for the same model. One test follows a save into folders that do not
 * exist yet, then loads that must fail. The other starts from a good file, makes a later save to
 * the same path fail and checks that the old bytes survive.
 */
#include "ConDump.h"
#include "ConKitchenSink.h"

#include "conversation/ConFileFormat.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace hv::compiler::test {
namespace {

TEST(ConFileSave, SavesIntoNewFoldersAndLoadsBack) {
    hv::test::TempDir dir;
    const std::filesystem::path path = dir.path() / "My" / "Talks" / "Gate.con";
    const ConFile file = kitchenSinkModel(27);
    std::string error;
    ASSERT_TRUE(saveConFile(path, file, &error)) << error;
    EXPECT_EQ(hv::test::readFile(path), writeConFileModel(file));
    ConFile loaded;
    ASSERT_TRUE(loadConFile(path, loaded, &error)) << error;
    EXPECT_EQ(writeConFileModel(loaded), writeConFileModel(file));

    // A missing file and a folder are refused with the same message, which names the path.
    const std::filesystem::path missing = dir.path() / "none.con";
    EXPECT_FALSE(loadConFile(missing, loaded, &error));
    EXPECT_EQ(error, "cannot open " + missing.string());
    EXPECT_FALSE(loadConFile(dir.path(), loaded, &error));
    EXPECT_EQ(error, "cannot open " + dir.path().string());
}

TEST(ConFileSave, AFailedWriteKeepsTheOldFile) {
    hv::test::TempDir dir;
    const std::filesystem::path path = dir.path() / "Gate.con";
    ASSERT_TRUE(saveConFile(path, ConFile()));
    const std::string old = hv::test::readFile(path);
    // The save runs in a child process, so that the size limit set there cannot touch the parent's
    // own files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The new file is larger than the limit: the write fails part-way.
        const hv::test::FileSizeLimit limit(200);
        std::string error;
        const bool saved = saveConFile(path, kitchenSinkModel(28), &error);
        // _exit skips the destructors and exit handlers copied from the parent, and the exit code
        // carries the verdict.
        _exit(!saved && error == "cannot write " + path.string() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(hv::test::readFile(path), old);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1)
        << "a temporary was left behind";

    // Gate.con is a regular file, so no folder can be made at its path to hold x.con.
    const std::filesystem::path inFile = path / "x.con";
    std::string error;
    EXPECT_FALSE(saveConFile(inFile, ConFile(), &error));
    EXPECT_EQ(error, "cannot write " + inFile.string());
}

} // namespace
} // namespace hv::compiler::test
