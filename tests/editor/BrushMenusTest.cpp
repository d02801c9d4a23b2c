// The Brush menu's brush tool items, the Mover menu and the Brush Scale window's line, drawn through a
// recorder that keeps each item's state and chooses one item by its path.
#include "SelectionFixture.h"

#include "brush/BrushFrame.h"
#include "core/ScriptValues.h"
#include "editor/brushtools/MenuSink.h"
#include "editor/commands/CommandText.h"
#include "editor/commands/VerbTable.h"
#include "package/resources/ULevel.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

namespace hv::editor::test {
namespace {

struct MenuEntry {
    std::string path; // submenus end in '/', separators are "-"
    bool enabled = true;
    bool ticked = false;
    // Lets a test compare an entry's path, enabled state and tick in one go.
    bool operator==(const MenuEntry&) const = default;
};

// The text of an icon label, without its glyph.
std::string plain(const std::string& label) {
    // Two spaces divide the glyph from the text, and the +2 skips them. A label without such a gap
    // comes back whole, and single spaces inside a text do no harm.
    const size_t gap = label.find("  ");
    return gap == std::string::npos ? label : label.substr(gap + 2);
}

// Stands in for the drawn menu. The tools walk it as they would a real one, and it notes what they
// offer. The open submenus form a prefix, so beginMenu and endMenu must come in pairs for the
// paths to be right.
class MenuRecorder final : public MenuSink {
public:
    explicit MenuRecorder(std::string choose = {}) : choose_(std::move(choose)) {}

    bool beginMenu(const std::string& label, bool enabled) override {
        prefix_ += plain(label) + "/";
        entries.push_back({prefix_, enabled, false});
        // Open even when disabled, so the contents of a greyed submenu are recorded too.
        return true;
    }
    void endMenu() override {
        // Dropping the final slash first lets rfind find the parent's: "A/B/" becomes "A/B" and
        // then "A/". At the top level, "Mirror/" becomes "Mirror", no slash is left, and the
        // prefix is cleared.
        prefix_.pop_back();
        prefix_.erase(prefix_.rfind('/') == std::string::npos ? 0 : prefix_.rfind('/') + 1);
    }
    bool item(const std::string& label, bool ticked, bool enabled) override {
        const std::string path = prefix_ + plain(label);
        entries.push_back({path, enabled, ticked});
        // True counts as a click. A disabled item cannot be chosen, so a test that picks one sees
        // no command issued.
        return enabled && path == choose_;
    }
    void separator() override { entries.push_back({"-", true, false}); }
    // The callback that would draw the contents is not called, so "Edit Mode/" appears as a single
    // entry with nothing beneath it.
    void ownMenu(const std::string& label, const std::function<void()>&) override {
        entries.push_back({prefix_ + label + "/", true, false});
    }

    // Gives the first match or null. The pointer refers into this recorder's entries, so it is
    // good only while the recorder lives and records nothing more.
    const MenuEntry* find(const std::string& path) const {
        for (const MenuEntry& entry : entries)
            if (entry.path == path)
                return &entry;
        return nullptr;
    }

    std::vector<MenuEntry> entries;

private:
    std::string choose_;
    std::string prefix_;
};

// Tests a BrushTools of its own on the editor's document. Its host notes command lines and does
// not run them, so choosing an item changes nothing by itself. State such as markers or clip mode
// is set through run(), which calls the handlers these tools registered.
class BrushMenus : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        tools = std::make_unique<BrushTools>(editor->document(), BrushTools::Host{
                                                                     .command =
                                                                         [this](const std::string& line) {
                                                                             issued.push_back(line);
                                                                             // Reports success, as if the line had been carried
                                                                             // out.
                                                                             return true;
                                                                         },
                                                                     .forgetBrushEdges = [](UObject*) {},
                                                                 });
        tools->registerVerbs(verbs);
    }
    void TearDown() override {
        // The tools work on the editor's document, so they go before the base fixture is torn
        // down.
        tools.reset();
        SelectionFixture::TearDown();
    }
    // A line for the tools' own verbs, not through the editor.
    bool run(const std::string& line) {
        const CommandLine split = splitCommandLine(line);
        // The lookup is used unchecked, so the line must start with a verb that the tools have
        // registered.
        return verbs.find(split.verb)->handler(split);
    }
    MenuRecorder brushMenu(const std::string& choose = {}) {
        MenuRecorder recorder(choose);
        tools->brushMenu(recorder);
        return recorder;
    }
    // The enabled entries, by path.
    static std::vector<std::string> enabled(const MenuRecorder& menu) {
        std::vector<std::string> out;
        // Separators are recorded as enabled, so they are left out here by their path.
        for (const MenuEntry& entry : menu.entries)
            if (entry.enabled && entry.path != "-")
                out.push_back(entry.path);
        return out;
    }

    VerbTable verbs;
    std::vector<std::string> issued;
    std::unique_ptr<BrushTools> tools;
};

TEST_F(BrushMenus, ItemsInOrderAndAllButEditModeAndClipOffWithoutABrush) {
    // With no builder brush in the level and nothing selected there is no brush to edit, which is
    // the state this test needs.
    std::erase(editor->document().level()->actors, editor->document().builderBrush());
    editor->document().refreshActorList();
    ASSERT_EQ(editor->document().editBrush(), nullptr);
    const MenuRecorder menu = brushMenu();
    std::vector<std::string> paths;
    for (const MenuEntry& entry : menu.entries)
        paths.push_back(entry.path);
    const std::vector<std::string> order = {
        "-",
        "Scale...",
        "Mirror/",
        "Mirror/X Axis",
        "Mirror/Y Axis",
        "Mirror/Z Axis",
        "Reset/",
        "Reset/Rotation",
        "Reset/Scale",
        "Reset/Pivot",
        "Reset/All",
        "Transform Permanently",
        "Snap Vertices to Grid",
        "-",
        "Edit Mode/",
        "Clip/",
        "Clip/Clip Tool",
        "Clip/Clip Brush",
        "Clip/Split Brush",
        "Clip/Flip Clip Side",
        "Clip/Delete Clip Markers",
    };
    EXPECT_EQ(paths, order);
    for (const char* path :
         {"Scale...", "Mirror/", "Reset/", "Transform Permanently", "Snap Vertices to Grid"})
        EXPECT_FALSE(menu.find(path)->enabled) << path;
    EXPECT_TRUE(menu.find("Edit Mode/")->enabled);
    EXPECT_TRUE(menu.find("Clip/")->enabled);
    EXPECT_TRUE(menu.find("Clip/Clip Tool")->enabled);
    // Off for lack of markers, not for lack of a brush.
    EXPECT_FALSE(menu.find("Clip/Delete Clip Markers")->enabled);
}

// Split needs a brush other than the builder brush; the other clip items need markers.
TEST_F(BrushMenus, ClipItemsFollowTheMarkersAndTheEditedBrush) {
    struct Case {
        int markers;
        bool brushSelected;
        std::vector<std::string> clipEnabled;
    };
    // One marker can be deleted but defines no plane. Two with a view axis do, which turns on clip
    // and flip. Split comes on in the last case, where the same two markers meet a selected brush.
    const Case cases[] = {
        {0, false, {"Clip/", "Clip/Clip Tool"}},
        {1, false, {"Clip/", "Clip/Clip Tool", "Clip/Delete Clip Markers"}},
        {2,
         false,
         {"Clip/", "Clip/Clip Tool", "Clip/Clip Brush", "Clip/Flip Clip Side", "Clip/Delete Clip Markers"}},
        {2,
         true,
         {"Clip/", "Clip/Clip Tool", "Clip/Clip Brush", "Clip/Split Brush", "Clip/Flip Clip Side",
          "Clip/Delete Clip Markers"}},
    };
    UObject* brush = spawnBrush({0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.markers) +
                     (c.brushSelected ? " with a brush" : " on the builder brush"));
        // The tools and their markers live through the whole loop, so each case begins by clearing
        // them.
        ASSERT_TRUE(run("clip clear"));
        for (int i = 0; i < c.markers; ++i)
            ASSERT_TRUE(run("clipmarker " + std::to_string(i) + " 0 0 2"));
        // Selecting nothing leaves the builder brush as the one to edit.
        editor->document().selection().select(c.brushSelected ? brush : nullptr);
        std::vector<std::string> clip;
        for (const std::string& path : enabled(brushMenu()))
            if (path.rfind("Clip/", 0) == 0)
                clip.push_back(path);
        EXPECT_EQ(clip, c.clipEnabled);
        // Scaling needs just a brush to edit, and in every case there is one, the builder brush if
        // no other.
        EXPECT_TRUE(brushMenu().find("Scale...")->enabled);
    }
}

TEST_F(BrushMenus, EachChoiceIssuesItsLine) {
    UObject* brush = spawnBrush({0, 0, 0});
    // A selected brush and two markers enable the clip items, split among them. The recorder does
    // not choose a disabled item, so without this setup some cases would issue nothing.
    editor->document().selection().select(brush);
    ASSERT_TRUE(run("clipmarker 0 0 0 2"));
    ASSERT_TRUE(run("clipmarker 0 10 0 2"));
    struct Case {
        const char* path;
        const char* line;
    };
    const Case cases[] = {
        {"Mirror/X Axis", "brush mirror x"},
        {"Mirror/Y Axis", "brush mirror y"},
        {"Mirror/Z Axis", "brush mirror z"},
        {"Reset/Rotation", "brush reset rotation"},
        {"Reset/Scale", "brush reset scale"},
        {"Reset/Pivot", "brush reset pivot"},
        {"Reset/All", "brush reset all"},
        {"Transform Permanently", "brush applytransform"},
        {"Snap Vertices to Grid", "brush snap"},
        {"Clip/Clip Tool", "clipmode 1"},
        {"Clip/Clip Brush", "clip"},
        {"Clip/Split Brush", "clip split"},
        {"Clip/Flip Clip Side", "clip flip"},
        {"Clip/Delete Clip Markers", "clip clear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        issued.clear();
        brushMenu(c.path);
        // Compared as a whole list, so a choice that issued a second line would fail as well.
        EXPECT_EQ(issued, std::vector<std::string>{c.line});
    }
    // The tool's tick shows its state, and choosing it then turns it off.
    ASSERT_TRUE(run("clipmode 1"));
    issued.clear();
    EXPECT_TRUE(brushMenu("Clip/Clip Tool").find("Clip/Clip Tool")->ticked);
    EXPECT_EQ(issued, std::vector<std::string>{"clipmode 0"});
}

// "Scale..." opens the window with the brush's scale as it is then, and issues nothing.
TEST_F(BrushMenus, ScaleOpensTheWindowWithTheBrushScale) {
    UObject* brush = spawnBrush({0, 0, 0});
    editor->document().selection().select(brush);
    setScaleProperty(*brush, offsets::Brush::MainScale, {{2, 0.5f, -3}, 0, 0});
    // The window is closed until the item is chosen, so building the tools or selecting a brush
    // does not open it.
    EXPECT_FALSE(tools->scaleDialogOpen());
    brushMenu("Scale...");
    EXPECT_TRUE(tools->scaleDialogOpen());
    EXPECT_EQ(tools->scaleDialogValues(), (std::array<float, 3>{2, 0.5f, -3}));
    EXPECT_TRUE(issued.empty());
    setScaleProperty(*brush, offsets::Brush::MainScale, {{4, 4, 4}, 0, 0});
    // The window took a copy when it opened. A later change of the brush does not overwrite the
    // numbers being edited.
    EXPECT_EQ(tools->scaleDialogValues(), (std::array<float, 3>{2, 0.5f, -3}));
}

TEST_F(BrushMenus, ApplyLineFormatsTheValuesShortest) {
    EXPECT_EQ(brushScaleLine({2, 0.5f, 1}), "brush scale 2 0.5 1");
    // Trailing zeros are left out and a large value turns to an exponent, so 1e7 gives "1e+07".
    // The fractions used are exact in binary, which keeps rounding out of the test.
    EXPECT_EQ(brushScaleLine({-0.25f, 1e7f, 1.125f}), "brush scale -0.25 1e+07 1.125");
}

TEST_F(BrushMenus, MoverMenuTicksTheKeyOfTheSelectedMover) {
    const auto moverMenu = [this](const std::string& choose = {}) {
        MenuRecorder recorder(choose);
        tools->moverMenu(recorder);
        return recorder;
    };
    for (UObject* other :
         {static_cast<UObject*>(nullptr), spawn("Light", {0, 0, 0}), spawnBrush({0, 0, 0})}) {
        editor->document().selection().select(other);
        EXPECT_FALSE(moverMenu().find("Mover/")->enabled);
    }
    UObject* mover = spawn("Mover", {0, 0, 0});
    // The key number is stored as a single byte, so it is written with that type.
    setScriptValueAt(*mover, offsets::Mover::KeyNum, uint8_t{3});
    editor->document().selection().select(mover);
    // Key 5 is chosen while the mover is at key 3. The tick must follow the mover's own value, and
    // the command must name the chosen key.
    const MenuRecorder menu = moverMenu("Mover/Key 5");
    // The menu itself and eight keys, 0 to 7.
    ASSERT_EQ(menu.entries.size(), 9u);
    EXPECT_EQ(menu.entries[0], (MenuEntry{"Mover/", true, false}));
    EXPECT_EQ(menu.entries[1], (MenuEntry{"Mover/Key 0 (Base)", true, false}));
    for (int key = 1; key < 8; ++key)
        EXPECT_EQ(menu.entries[static_cast<size_t>(key) + 1],
                  (MenuEntry{"Mover/Key " + std::to_string(key), true, key == 3}));
    EXPECT_EQ(issued, std::vector<std::string>{"mover key 5"});
}

} // namespace
} // namespace hv::editor::test
