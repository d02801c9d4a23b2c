// The builder window words, "addzone" and the builder menus' items, run through the editor's dispatcher.
#include "SelectionFixture.h"

#include "core/ScriptValues.h"
#include "editor/brushtools/MenuSink.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor::test {
namespace {

class BuilderWindowVerbs : public SelectionFixture {
protected:
    BuilderTools& tools() { return editor->builderTools(); }
    // Passes on the dispatcher's result, which the tests read as whether the line was accepted.
    bool run(const std::string& line) { return editor->command(line); }
    const std::string& status() { return editor->document().status(); }
};

// Only an argument of exactly "0" closes a window; none of the words touches the status.
TEST_F(BuilderWindowVerbs, WindowWordsOpenUnlessGivenExactlyZero) {
    const struct {
        const char* verb;
        // A pointer to member lets one loop check the flag that belongs to each verb.
        bool BuilderTools::*flag;
    } windows[] = {{"shapeeditor", &BuilderTools::showShapeEditor},
                   {"floorlofter", &BuilderTools::showFloorLofter},
                   {"heightmapdialog", &BuilderTools::showHeightMapDialog},
                   {"addspecialdialog", &BuilderTools::showAddSpecialDialog}};
    // The order matters, because each window keeps its state between rows. A "0" row closes it
    // before "", "1", "00" and "no", so those must really open it. The last row, "0 " with a
    // trailing space, starts from an open window and would fail if the space were trimmed and the
    // window closed.
    const struct {
        const char* argument;
        bool open;
    } arguments[] = {{"0", false}, {"", true}, {"0", false}, {"1", true}, {"0", false}, {"00", true},
                     {"0", false}, {"no", true}, {"0 ", true}};
    // A marker text: if it survives every line run below, no window word wrote a status.
    editor->document().setStatus("before");
    for (const auto& window : windows) {
        for (const auto& argument : arguments) {
            const std::string line = std::string(window.verb) + " " + argument.argument;
            SCOPED_TRACE(line);
            EXPECT_TRUE(run(line));
            EXPECT_EQ(tools().*window.flag, argument.open);
        }
    }
    EXPECT_EQ(status(), "before");
    // Verbs are matched with their letter case, unlike the zone names of "addzone".
    EXPECT_FALSE(run("ShapeEditor 1"));
}

// A zone is found in any letter case and added through "csgadd" with its flags; a partial name is not.
TEST_F(BuilderWindowVerbs, AddZoneMatchesWholeNamesInAnyCase) {
    UObject* builder = editor->document().builderBrush();
    EXPECT_TRUE(run("addzone CUTAWAY ZONE"));
    // The status shows the preset's own spelling, not the capitals that were typed.
    EXPECT_EQ(status(), "Cutaway Zone added; it takes effect the next time geometry is rebuilt");
    UObject* added = editor->document().selection().primary();
    ASSERT_NE(added, nullptr);
    // The new zone becomes the primary selection and must be a separate object, not the builder
    // brush itself.
    EXPECT_NE(added, builder);
    EXPECT_EQ(scriptValueAt<uint32_t>(*added, offsets::Brush::PolyFlags), 0u);
    EXPECT_TRUE(run("addzone no-terrain zone"));
    EXPECT_EQ(status(), "No-Terrain Zone added; it takes effect the next time geometry is rebuilt");
    EXPECT_FALSE(run("addzone Cutaway"));
    EXPECT_EQ(status(), "no advanced zone Cutaway");
}

// Records what the menus draw and chooses the item of one label.
class RecordingMenu final : public MenuSink {
public:
    explicit RecordingMenu(std::string choose) : choose_(std::move(choose)) {}
    // Reports every submenu as open, so its items are drawn and recorded in line, between "label>"
    // and "<".
    bool beginMenu(const std::string& label, bool) override {
        items.push_back(label + ">");
        return true;
    }
    void endMenu() override { items.push_back("<"); }
    bool item(const std::string& label, bool ticked, bool enabled) override {
        items.push_back(label + (ticked ? " [x]" : "") + (enabled ? "" : " (off)"));
        // Returning true stands for a click, so the menu code acts on the chosen item during the
        // same call that draws it.
        return label == choose_;
    }
    void separator() override { items.push_back("---"); }
    // Records the label alone; the callback that would draw the contents is not run.
    void ownMenu(const std::string& label, const std::function<void()>&) override { items.push_back(label); }

    std::vector<std::string> items;

private:
    std::string choose_;
};

TEST_F(BuilderWindowVerbs, MenuItemsIssueTheirLinesAndToggleTheWindows) {
    // No item has an empty label, so this pass only records the layout and chooses nothing.
    RecordingMenu look("");
    tools().addSpecialMenu(look);
    EXPECT_EQ(look.items, (std::vector<std::string>{"---", "Add Special...", "Advanced>", "Cutaway Zone",
                                                    "No-Terrain Zone", "No-Cut Zone", "<", "Height Map..."}));
    RecordingMenu addSpecial("Add Special...");
    tools().addSpecialMenu(addSpecial);
    EXPECT_TRUE(tools().showAddSpecialDialog);
    RecordingMenu heightMap("Height Map...");
    tools().addSpecialMenu(heightMap);
    EXPECT_TRUE(tools().showHeightMapDialog);
    // This item sits inside "Advanced", so choosing it depends on beginMenu returning true.
    RecordingMenu zone("No-Cut Zone");
    tools().addSpecialMenu(zone);
    EXPECT_EQ(status(), "No-Cut Zone added; it takes effect the next time geometry is rebuilt");

    RecordingMenu shapeEditor("2D Shape Editor");
    tools().builderToolsMenu(shapeEditor);
    // The tick is drawn before the click takes effect: this pass records no "[x]" although it
    // opens the window. The next pass records the tick and closes the window again.
    EXPECT_EQ(shapeEditor.items, (std::vector<std::string>{"2D Shape Editor", "Floor Lofter"}));
    EXPECT_TRUE(tools().showShapeEditor);
    RecordingMenu again("2D Shape Editor");
    tools().builderToolsMenu(again);
    EXPECT_EQ(again.items, (std::vector<std::string>{"2D Shape Editor [x]", "Floor Lofter"}));
    EXPECT_FALSE(tools().showShapeEditor);
    RecordingMenu floor("Floor Lofter");
    tools().builderToolsMenu(floor);
    EXPECT_TRUE(tools().showFloorLofter);
}

} // namespace
} // namespace hv::editor::test
