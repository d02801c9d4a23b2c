// Compile runs of the script workspace over the built game data.
#include "WorkspaceFixture.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassRegistry.h"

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

} // namespace
} // namespace hv::editor::test
