// Compile runs of the script workspace over the built game data.
#include "WorkspaceFixture.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "core/UTextBuffer.h"
#include "package/ClassLookup.h"

#include <filesystem>

namespace hv::editor::test {
namespace {

TEST_F(WorkspaceTest, NothingEditedIsUpToDate) {
    EXPECT_TRUE(workspace.compile({}, false));
    EXPECT_EQ(resultTexts(), std::vector<std::string>{"Success: Everything is up to date"});
}

TEST_F(WorkspaceTest, NewClassCompilesAndRecompiles) {
    UClass* cls = makeClass("MyMod", "MyThing", "Object");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(lastResult(), "Created MyMod.MyThing");
    ASSERT_TRUE(compileText(cls, {"class MyThing expands Object;", "var int Count;"})) << lastResult();
    EXPECT_EQ(lastResult(), "Success: Compiled 1 class(es)");
    EXPECT_NE(cls->findProperty(Name("Count")), nullptr);
}

// An edited class takes its scripted subclasses along, brothers in the byte order of their names.
TEST_F(WorkspaceTest, SubclassesCompileInNameByteOrder) {
    UClass* parent = makeClass("MyMod", "Parent", "Object");
    ASSERT_NE(parent, nullptr);
    UClass* lower = makeClass("MyMod", "aChild", parent);
    UClass* upper = makeClass("MyMod", "BChild", parent);
    ASSERT_TRUE(lower && upper);
    ASSERT_TRUE(compileText(parent, {"class Parent expands Object;", "var int Added;"})) << lastResult();
    EXPECT_EQ(lastResult(), "Success: Compiled 3 class(es)");
    // Each compiled class gets a new script text object, in compile order.
    EXPECT_LT(upper->scriptText->objectIndex, lower->scriptText->objectIndex);
    EXPECT_NE(lower->findProperty(Name("Added")), nullptr);
}

// The compile text of an edit without defaults loses its leading empty lines; errors name the line as edited.
TEST_F(WorkspaceTest, ErrorLinesOfAnEditWithoutDefaults) {
    UClass* cls = makeClass("MyMod", "MyThing", "Object");
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(workspace.compile({{cls, "\r\n\r\nclass MyThing expands Object;\r\nvar int;\r\n"}}, false));
    ASSERT_GE(workspace.results().size(), 2u);
    const ScriptWorkspace::Message& error = workspace.results().front();
    EXPECT_EQ(error.sourceClass, cls) << error.text;
    EXPECT_EQ(error.line, 4) << error.text;
    EXPECT_TRUE(error.text.starts_with("MyThing(4) : Error, ")) << error.text;
    EXPECT_EQ(workspace.lineOffsets.at(cls), 2);
}

TEST_F(WorkspaceTest, ExportWithNothingChangedWritesNothing) {
    EXPECT_EQ(workspace.exportScripts(true), 0);
    EXPECT_EQ(resultTexts(), std::vector<std::string>{"Exported 0 class(es) to " +
                                                      (home.dataHome() / "halvan").string()});
    EXPECT_FALSE(std::filesystem::exists(home.dataHome() / "halvan" / "Core"));
}

} // namespace
} // namespace hv::editor::test
