// Class source files: the template, the names taken from a file's path, writes that fail or would leave
// the user data directory.
#include "WorkspaceFixture.h"

#include "compiler/DefaultsExport.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace hv::editor::test {
namespace {

namespace fs = std::filesystem;

// Follows class source between memory and disk: a new class gets template text, an export writes
// it with its defaults, and a load takes the package from the file's folder. Refused names, broken
// sources and failed writes must leave neither stray files nor live classes. The files live under
// a fake home, so exact paths and directory contents can be checked.
TEST_F(WorkspaceTest, NewClassTemplateWrittenByExport) {
    UClass* cls = makeClass("MyMod", "MyActor", "Actor");
    ASSERT_NE(cls, nullptr);
    const std::string rule = "//=============================================================================\r\n";
    EXPECT_EQ(cls->scriptText->text, rule + "// MyActor.\r\n" + rule + "class MyActor expands Actor;\r\n");
    const fs::path file = home.dataHome() / "halvan" / "MyMod" / "Classes" / "MyActor.qc";
    EXPECT_EQ(ScriptWorkspace::scriptPath(cls), file);
    // Creating the class only fills its script text in memory; the file first appears with the
    // export.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(workspace.exportClass(cls)) << lastResult();
    EXPECT_EQ(lastResult(), "Exported MyActor to " + file.string());
    EXPECT_EQ(hv::test::readFile(file), compiler::classSourceWithDefaults(*cls));
    EXPECT_TRUE(hv::test::readFile(file).starts_with(cls->scriptText->text));
}

TEST_F(WorkspaceTest, NewClassRefusals) {
    struct Case {
        std::string package, name, parent, error;
    };
    // The first four names fail on a leading digit, a blank, a hyphen and a non-ASCII letter. The
    // last differs from Engine.Actor in case and package and still collides, so class names are
    // compared without case and across packages.
    const std::vector<Case> cases = {
        {"MyMod", "1Foo", "Actor", "Error, invalid package or class name"},
        {"MyMod", "Fo o", "Actor", "Error, invalid package or class name"},
        {"My-Mod", "Foo", "Actor", "Error, invalid package or class name"},
        {"MyMod", "Fo\xC3\xA9", "Actor", "Error, invalid package or class name"},
        {"MyMod", "Foo", "NoSuchParent", "Error, parent class has no script"},
        {"MyMod", "actor", "Info", "Error, class Engine.Actor already exists"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(workspace.newClass(c.package, c.name, findClass(c.parent)), nullptr) << c.name;
        EXPECT_EQ(resultTexts(), std::vector<std::string>{c.error}) << c.name;
    }
}

TEST_F(WorkspaceTest, LoadedClassTakesItsPackageFromTheFolder) {
    const std::string source = "class Foo expands Object;\r\nvar int Count;\r\n";
    // This file is not inside a classes folder, so its class goes to MyLevel.
    const fs::path loose = home.dir().write("Foo.qc", source);
    UClass* foo = workspace.loadClass(loose);
    ASSERT_NE(foo, nullptr) << lastResult();
    EXPECT_EQ(foo->pathName(), "MyLevel.Foo");
    EXPECT_EQ(lastResult(), "Loaded MyLevel.Foo from " + loose.string());

    // The folder above "classes" names the package, here MyMod, and the lower-case spelling of the
    // folder is accepted.
    const fs::path inMod = home.dir().write("MyMod/classes/Bar.qc", "class Bar expands Object;\r\n");
    UClass* bar = workspace.loadClass(inMod);
    ASSERT_NE(bar, nullptr) << lastResult();
    EXPECT_EQ(bar->pathName(), "MyMod.Bar");
    EXPECT_TRUE(workspace.changedClasses.contains(bar));

    // Marks the end of the object list before the failing load, so that what the load added can be
    // told from older objects.
    const size_t watermark = allObjects().size();
    const fs::path orphan = home.dir().write("Baz.qc", "class Baz expands NoSuchParent;\r\n");
    EXPECT_EQ(workspace.loadClass(orphan), nullptr);
    EXPECT_EQ(resultTexts().back(), "Failure: " + orphan.string() + " was not loaded");
    EXPECT_NE(std::find(resultTexts().begin(), resultTexts().end(),
                        "Error, superclass NoSuchParent of class Baz not found"),
              resultTexts().end());
    // Whatever the failed load added must be gone or marked for removal, except a package. An
    // object without a class compares as the empty name and fails too.
    for (size_t i = watermark; i < allObjects().size(); ++i) {
        UObject* object = allObjects()[i];
        if (object && !object->pendingKill) {
            EXPECT_EQ(object->objectClass ? object->objectClass->name : Name(), Name("Package")) << object->fullName();
        }
    }
}

// A write that fails keeps the file as it was and the class among the changed ones.
TEST_F(WorkspaceTest, FailedWriteKeepsTheOldFile) {
    UClass* cls = makeClass("MyMod", "Kept", "Object");
    ASSERT_NE(cls, nullptr);
    // Puts a first version on disk, which the failed write must leave intact.
    ASSERT_EQ(workspace.exportScripts(true), 1);
    const fs::path file = ScriptWorkspace::scriptPath(cls);
    const std::string old = hv::test::readFile(file);
    // Compiling a new member makes the class differ from its file, so the child's export has
    // something to write.
    ASSERT_TRUE(compileText(cls, {"class Kept expands Object;", "var int Added;"}));
    ASSERT_TRUE(workspace.changedClasses.contains(cls));
    // The size limit applies to a whole process, and a lowered hard limit cannot normally be
    // raised again, so it is set in a child. The parent then inspects the files the child left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Larger files cannot be written in the child: the replacement fails part-way.
        std::signal(SIGXFSZ, SIG_IGN);
        // Sixteen bytes is less than the class line alone. As SIGXFSZ is ignored, passing the
        // limit makes the write return an error instead of killing the child.
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int32_t written = workspace.exportScripts(true);
        const bool reported = lastResult() == "Failure: 1 class(es) not written" && workspace.results().back().isError &&
                              resultTexts().front() == "Error, cannot write " + file.string();
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as the exit status. _exit also skips the exit handlers and buffered
        // output inherited from the parent.
        _exit(written == 0 && reported && workspace.changedClasses.contains(cls) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(hv::test::readFile(file), old);
    // Kept.qc must be the directory's single entry; a half-written temporary would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
        << "a temporary was left behind";
}

// A name that a package file can carry but a path must not: nothing is written outside.
TEST_F(WorkspaceTest, UnsafeClassNameWritesNothing) {
    UClass* cls = makeClass("MyMod", "Escape", "Object");
    ASSERT_NE(cls, nullptr);
    // The name is set on the object directly, so no check made at creation stands in the way and
    // the export has to refuse it itself.
    cls->name = Name("../x");
    EXPECT_EQ(workspace.exportScripts(true), 0);
    EXPECT_EQ(resultTexts().front(), "Error, invalid package or class name for MyMod.../x");
    EXPECT_EQ(lastResult(), "Failure: 1 class(es) not written");
    // Joined unchecked, MyMod/Classes/../x.qc would resolve to this path, one folder above
    // Classes.
    EXPECT_FALSE(fs::exists(home.dataHome() / "halvan" / "MyMod" / "x.qc"));
    EXPECT_FALSE(workspace.exportClass(cls));
    // A package name goes into a path as well, so ".." is refused in the same way.
    EXPECT_FALSE(workspace.savePackage(".."));
    EXPECT_EQ(lastResult(), "Error, invalid package or class name for ..");
}

} // namespace
} // namespace hv::editor::test
