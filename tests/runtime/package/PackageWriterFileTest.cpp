// Whole files from the package writer: the empty package as bytes worked out by hand, a package with
// exports and imports against the same tables laid out by hand, and the temporary file and rename.
#include "WriterFixture.h"

#include "core/UClass.h"
#include "package/PackageWriter.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hv {
namespace {

using test::PackageBytes;
using test::PackageLayout;
using test::readFile;
using test::TempDir;
using test::valueOf;

// The offsets follow from the sizes: 12 bytes, three pairs of count and offset (24), the GUID (16)
// and one generation (12) make 64, where the names start. The single name entry takes 10 bytes, so
// both empty tables are placed at 74, the end of the file.
TEST(PackageWriterFile, EmptyPackageIsHeaderAndNone) {
    TempDir dir;
    PackageWriter writer(Name("Empty"));
    std::string error;
    ASSERT_TRUE(writer.write(dir.path() / "Empty.q", &error)) << error;

    PackageBytes expected;
    expected.raw({0xC1, 0x83, 0x2A, 0x9E, 0x44, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    expected.raw({0x01, 0, 0, 0, 0x40, 0, 0, 0});       // one name at 64
    expected.raw({0x00, 0, 0, 0, 0x4A, 0, 0, 0});       // no exports, table at 74
    expected.raw({0x00, 0, 0, 0, 0x4A, 0, 0, 0});       // no imports, table at 74
    // The GUID differs on each write, so the masked file holds zeros in these 16 bytes and can be
    // compared whole.
    expected.raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // GUID, masked
    expected.raw({0x01, 0, 0, 0, 0x00, 0, 0, 0, 0x01, 0, 0, 0});    // generation: 0 exports, 1 name
    // The length 5 counts the terminating zero after the four letters of None; four more bytes
    // complete the entry.
    expected.raw({0x05, 0x4E, 0x6F, 0x6E, 0x65, 0x00, 0x10, 0x00, 0x07, 0x00});
    EXPECT_EQ(test::maskedFile(dir.path() / "Empty.q"), expected.bytes());
    // A successful write renames the temporary to the target, so none is left.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Empty.q.tmp"));
    EXPECT_TRUE(writer.warnings().empty());
}

TEST(PackageWriterFile, GuidIsDrawnAnewForEveryWrite) {
    TempDir dir;
    PackageWriter first(Name("A")), second(Name("A"));
    ASSERT_TRUE(first.write(dir.path() / "A.q", nullptr));
    ASSERT_TRUE(second.write(dir.path() / "B.q", nullptr));
    // The GUID starts at 36, after 12 bytes and three pairs of 8. Both packages have the same name
    // and no exports, so nothing else in the input could make these bytes differ.
    EXPECT_NE(readFile(dir.path() / "A.q").substr(36, 16), readFile(dir.path() / "B.q").substr(36, 16));
}

// Exports in a group, imports of classes with their packages, a class export without data: the names
// first needed by the export data, then per export those of its class and super references and its own.
TEST(PackageWriterFile, TablesAreLaidOutAsByHand) {
    test::WriterWorld world;
    test::ClassBuilder thingBuilder("Thing", world.objectClass, world.engine);
    thingBuilder.intProperty("Health");
    UClass* thing = world.finish(thingBuilder);

    UObject* game = test::package("Game");
    UObject* group = world.object("Group", game, world.packageClass);
    UObject* thing1 = world.object("Thing1", group, thing);
    // A value equal to its default would be left out, so 7 is what brings a Health tag into the
    // file.
    valueOf<int32_t>(thing1, "Health") = 7;
    // The file is expected to hold 0x00080005: bit 0x2 is dropped and bit 0x4 is set, while the
    // others are kept.
    thing1->objectFlags = 0x00080003;
    test::ClassBuilder widgetBuilder("Widget", thing, game);
    UClass* widget = world.finish(widgetBuilder);

    PackageWriter writer(Name("Game"));
    // Export numbers start at 1, since 0 stands for no object.
    EXPECT_EQ(writer.addExport(group, nullptr), 1);
    EXPECT_EQ(writer.addExport(thing1, group), 2);
    EXPECT_EQ(writer.addExport(widget, nullptr), 3);
    EXPECT_EQ(writer.addExport(thing1, nullptr), 2); // keeps its index and its first outer
    std::filesystem::path path = world.write(writer);

    PackageLayout expected;
    // Health comes from the data of Thing1. Group then needs Core, Package and Class for its class
    // reference before its own name, Thing1 adds Engine and Thing, and Widget finds its super
    // class already named and adds only itself.
    for (const char* name : {"None", "Health", "Core", "Package", "Class", "Group", "Engine", "Thing", "Thing1",
                             "Widget"})
        expected.name(name);
    // Each outer is imported before what lies in it, so its reference is known when the inner
    // entry is laid out.
    int32_t core = expected.addImport("Core", "Package", 0, "Core");
    int32_t packageClass = expected.addImport("Core", "Class", core, "Package");
    int32_t engine = expected.addImport("Core", "Package", 0, "Engine");
    int32_t thingClass = expected.addImport("Core", "Class", engine, "Thing");
    PackageBytes health;
    // One tag: name index 1 for Health, an info byte and the value 7; index 0, None, then ends the
    // list.
    health.compact(1).u8(0x22).i32(7).compact(0);
    int32_t groupExport = expected.addExport(packageClass, "Group", 0, {0x00}, 0x4);
    expected.addExport(thingClass, "Thing1", groupExport, health.bytes(), 0x00080005);
    // Class reference 0 marks a class export, and the last argument refers to its super class.
    expected.addExport(0, "Widget", 0, {}, 0x4, thingClass);
    EXPECT_EQ(test::maskedFile(path), expected.build());
}

// The target's directory is made when missing; a target without a directory goes to the current one.
TEST(PackageWriterFile, DirectoriesOfTheTarget) {
    TempDir dir;
    PackageWriter nested(Name("Deep"));
    ASSERT_TRUE(nested.write(dir.path() / "a" / "b" / "Deep.q", nullptr));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "a" / "b" / "Deep.q"));

    // The current directory belongs to the whole process. It is restored before the assertion,
    // because a failing ASSERT leaves the function at once and later tests would run in the
    // temporary directory.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    PackageWriter bare(Name("Bare"));
    std::string error;
    bool written = bare.write("Bare.q", &error);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(written) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "Bare.q"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Bare.q.tmp"));
}

TEST(PackageWriterFile, ExistingTargetIsReplacedWhole) {
    TempDir dir;
    std::filesystem::path target = dir.write("Map.hv", std::string(500, 'x'));
    PackageWriter writer(Name("Map"));
    ASSERT_TRUE(writer.write(target, nullptr));
    // An empty package has 74 bytes; any remainder of the old 500 would show in the size.
    EXPECT_EQ(std::filesystem::file_size(target), 74u);
}

// Each failure leaves the existing target as it was, says why, and keeps a temporary that was made.
TEST(PackageWriterFile, TemporaryThatCannotBeOpened) {
    TempDir dir;
    std::filesystem::path target = dir.write("Map.hv", "old");
    // A directory under the temporary's name makes opening it for writing fail.
    dir.mkdir("Map.hv.tmp");
    PackageWriter writer(Name("Map"));
    std::string error;
    EXPECT_FALSE(writer.write(target, &error));
    EXPECT_EQ(error, "cannot write " + (dir.path() / "Map.hv.tmp").string());
    EXPECT_EQ(readFile(target), "old");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Map.hv.tmp"));
}

// The limit and the signal setting apply to a whole process, so the write runs in a child and the
// test process keeps its own. The error text comes back through a pipe because the child's memory
// is separate.
TEST(PackageWriterFile, WriteThatRunsIntoTheFileSizeLimit) {
    TempDir dir;
    std::filesystem::path target = dir.write("Map.hv", "old");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // By default this signal kills the process; when it is ignored, the write beyond the limit
        // fails with an error that the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit lies below the 74 bytes of an empty package, so the write stops after 40.
        rlimit limit{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        PackageWriter writer(Name("Map"));
        std::string error;
        bool written = writer.write(target, &error);
        // The exit code tells the outcomes apart: 0 for the expected failure, 1 for a write
        // reported as done, 3 for a failure to pass the text on. _exit keeps the child from
        // running the test program's exit handlers.
        if (::write(pipeEnds[1], error.data(), error.size()) < 0)
            ::_exit(3);
        ::_exit(written ? 1 : 0);
    }
    ::close(pipeEnds[1]);
    std::string error;
    char buffer[256];
    // The loop ends when the child exits, as the parent has closed its own write end; with that
    // end open, read would wait forever.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported as done";
    EXPECT_EQ(error, "write failed for " + (dir.path() / "Map.hv.tmp").string());
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "Map.hv.tmp"), 40u);
}

TEST(PackageWriterFile, RenameOntoADirectory) {
    TempDir dir;
    std::filesystem::path target = dir.mkdir("Map.hv");
    dir.write("Map.hv/inside", "kept");
    PackageWriter writer(Name("Map"));
    std::string error;
    EXPECT_FALSE(writer.write(target, &error));
    std::filesystem::path temporary = dir.path() / "Map.hv.tmp";
    // Repeating the rename gives the system's own wording. It works only after the failed write,
    // which leaves the temporary in place.
    EXPECT_EQ(error, test::errorText([&] { std::filesystem::rename(temporary, target); }));
    EXPECT_EQ(readFile(target / "inside"), "kept");
    // The temporary is complete, so the saved data is not lost when only the rename fails.
    EXPECT_EQ(std::filesystem::file_size(temporary), 74u);
}

TEST(PackageWriterFile, DirectoryThroughARegularFile) {
    TempDir dir;
    dir.write("plain", "file");
    std::filesystem::path target = dir.path() / "plain" / "sub" / "Map.hv";
    PackageWriter writer(Name("Map"));
    std::string error;
    EXPECT_FALSE(writer.write(target, &error));
    EXPECT_NE(error, "");
    // Creating the same directories again fails for the same reason, so the text need not be
    // spelled out for each platform.
    EXPECT_EQ(error, test::errorText([&] { std::filesystem::create_directories(target.parent_path()); }));
    EXPECT_FALSE(writer.write(target, nullptr)); // no error text wanted
    EXPECT_EQ(readFile(dir.path() / "plain"), "file");
}

} // namespace
} // namespace hv
