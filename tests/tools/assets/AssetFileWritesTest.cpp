// An export replaces its file as a whole: when the write fails part-way the old file stays as it was.
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "assets/sounds/SoundAssets.h"
#include "assets/text/TextAssets.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UExtString.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hv::test {
namespace {

namespace fs = std::filesystem;

class AssetFileWrites : public AssetFixture {};

// The export runs in a child whose file size limit is smaller than the new bytes; the child's exit
// status is the export's answer.
TEST_F(AssetFileWrites, AnExportThatCannotWriteEverythingKeepsTheOldFile) {
    const std::string newBytes(4096, 'n');
    dir.write("in.wav", newBytes);
    ASSERT_TRUE(run("AUDIO IMPORT FILE=in.wav NAME=Long").clean);
    UObject* text = newObject(findClass("Extension.ExtString"), package, Name("LongText"), 0);
    *extension::extStringText(text) = newBytes;

    struct Case {
        const char* name;
        bool (*exportIt)(UObject* text, const fs::path& base);
        const char* file;
    };
    const Case cases[] = {
        {"sound",
         [](UObject*, const fs::path& base) {
             compiler::AssetCommandContext context{findOrCreatePackage(Name("Content")), base,
                                                   [](const std::string&) {}};
             return compiler::dispatchAssetExport(context, "AUDIO IMPORT FILE=old.wav NAME=Long");
         },
         "old.wav"},
        {"text",
         [](UObject* object, const fs::path& base) {
             return compiler::dispatchObjectExport(object, "txt", base / "old.txt");
         },
         "old.txt"},
    };
    for (const Case& c : cases) {
        const fs::path target = dir.write(c.file, "the old file");
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the process
            const rlimit limit{1024, 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(c.exportIt(text, dir.path()) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << ": the export reported success";
        EXPECT_EQ(readFile(target), "the old file") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
            << c.name << ": a temporary was left behind";
        fs::remove(target);
    }
}

} // namespace
} // namespace hv::test
