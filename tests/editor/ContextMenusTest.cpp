// What the selection and context menus show and send.
#include "SelectionFixture.h"

#include "editor/selection/ContextMenus.h"

#include "core/UClass.h"

namespace hv::editor::test {
namespace {

// Checks the text that carries a map position into a command, the class list taken from the
// actors, and the heading built from the selection. The number formatting is tested on its own;
// the other cases spawn actors through the shared fixture and read the result from its document.
TEST(ContextMenus, HereArgumentsUseShortestNumbers) {
    EXPECT_EQ(hereArguments({128, -64, 48}), " 128 -64 48");
    EXPECT_EQ(hereArguments({0.5f, 1e6f, -2.25f}), " 0.5 1e+06 -2.25");
}

using ContextMenuLists = SelectionFixture;

TEST_F(ContextMenuLists, ClassesOnceEachSortedByName) {
    spawn("PathNode", {0, 0, 0});
    spawn("Light", {0, 0, 0});
    spawn("PathNode", {0, 0, 0});
    std::vector<std::string> names;
    for (const UClass* cls : actorClassesByName(editor->document().actors()))
        names.push_back(cls->name.str());
    // An empty list would pass both order checks below.
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << ::testing::PrintToString(names);
    // adjacent_find compares neighbours only, so it proves uniqueness because the list is sorted.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "PathNode"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Light"), 1);
}

TEST_F(ContextMenuLists, HeadingNamesTheActorOrCountsTheSelection) {
    UObject* a = spawn("PathNode", {0, 0, 0});
    UObject* b = spawn("PathNode", {0, 0, 0});
    UObject* c = spawn("Light", {0, 0, 0});
    Selection& selection = editor->document().selection();
    selection.select(a);
    selection.setContextActor(a);
    EXPECT_EQ(contextHeading(editor->document()), a->name.str());
    // The context actor is still a, yet with three selected the count replaces its name.
    selection.add(b);
    selection.add(c);
    EXPECT_EQ(contextHeading(editor->document()), "3 actors selected");
}

} // namespace
} // namespace hv::editor::test
