// The property panels: the texture window's facts and change detection, the level info actors and
// their window, and the class defaults window.
#include "PropertyGuiFixture.h"

#include "editor/panels/PropertyEditor.h"
#include "editor/panels/SelectionProperties.h"
#include "editor/panels/TextureInfo.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

namespace hv::editor::test {
namespace {

// The helpers find widgets through ImGui's internal tables, so they need a frame that has already
// drawn the window.
class PropertyPanels : public PropertyGuiFixture {
protected:
    // The first table of any name drawn inside the window.
    static ImGuiTable* anyTableIn(const char* windowName) {
        ImGuiContext& g = *GImGui;
        // Walks ImGui's pool of tables. A slot can be unused, hence the null check.
        for (int i = 0; i < g.Tables.GetMapSize(); ++i) {
            ImGuiTable* table = g.Tables.TryGetMapData(i);
            // A table may sit in a child window, so the name is compared with that of the root
            // window.
            if (table && table->OuterWindow &&
                std::strcmp(table->OuterWindow->RootWindow->Name, windowName) == 0)
                return table;
        }
        return nullptr;
    }
    // The centre of the value cell of a row of text-high rows, counted from 0.
    static ImVec2 valueCell(const ImGuiTable& table, int row, float rowHeight) {
        // A point 12 pixels into the second column and halfway down the row: row 2 lies 2.5 row
        // heights below the table's top edge. This holds only where the rows above have the same
        // height.
        return {table.Columns[1].MinX + 12.0f,
                table.OuterRect.Min.y + (static_cast<float>(row) + 0.5f) * rowHeight};
    }
    // One line of text plus the cell padding above and below it.
    static float textRow() { return ImGui::GetTextLineHeight() + 2 * ImGui::GetStyle().CellPadding.y; }
};

TEST_F(PropertyPanels, TextureFlagsAndPreviewSize) {
    UObject* texture =
        newObject(findClass("Engine.Texture"), findOrCreatePackage(Name("TestTex")), Name("Stone"), 0x70001);
    ASSERT_TRUE(texture && texture->propertyBlock);
    EXPECT_EQ(textureFlagsText(*texture), "None");
    setScriptValueAt(*texture, offsets::Texture::bTwoSided, uint32_t{1});
    setScriptValueAt(*texture, offsets::Texture::bMasked, uint32_t{1});
    // TwoSided was set first but Masked is listed first: the order is that of the function, not of
    // the edits.
    EXPECT_EQ(textureFlagsText(*texture), "Masked TwoSided");
    // The set bit lies outside the low byte, so the flag must be tested as a whole 32-bit value.
    setScriptValueAt(*texture, offsets::Texture::bParametric, uint32_t{0x100});
    EXPECT_EQ(textureFlagsText(*texture), "Masked TwoSided Parametric");

    // The longer side is brought down to 256 and the other keeps the ratio: 1024 x 512 is divided
    // by 4 to 256 x 128. A small texture is not enlarged, and a size of 0 stays 0.
    const std::pair<std::pair<float, float>, std::pair<float, float>> sizes[] = {
        {{1024, 512}, {256, 128}}, {{64, 64}, {64, 64}}, {{256, 512}, {128, 256}}, {{0, 0}, {0, 0}}};
    for (const auto& [in, out] : sizes)
        EXPECT_EQ(texturePreviewSize(in.first, in.second), out) << in.first << " x " << in.second;
}

// A target that is no texture shows its editable properties; an edit there says "edited", idle frames
// and the opening itself say nothing.
TEST_F(PropertyPanels, TextureWindowReportsOnlyARealChange) {
    hv::test::ClassBuilder builder("TexThing", findClass("Core.Object"));
    // bFlag gets the flag value that makes a property editable and Hidden does not, so the
    // checkbox is the first row of the table.
    builder.boolProperty("bFlag").flags(1).category("A").intProperty("Hidden");
    UClass* cls = builder.build();
    UObject* target = cls->defaultObject.get();
    editor->properties().inspectTexture(target);
    editor->document().setStatus("kept");
    const auto body = [&] { editor->properties().texturePropertiesPanel(); };
    // The window must be drawn a few times without input to show that neither opening nor
    // redrawing it counts as a change.
    for (int i = 0; i < 3; ++i)
        frame(body, false);
    EXPECT_EQ(editor->document().status(), "kept");
    ImGuiTable* table = anyTableIn("Texture Properties");
    ASSERT_NE(table, nullptr);
    // A checkbox makes its row one frame height tall plus padding, so textRow() would be too small
    // here.
    const float checkRow = ImGui::GetFrameHeight() + 2 * ImGui::GetStyle().CellPadding.y;
    // The box is a square of one frame height at the left of the value column, so half of that
    // height is its middle. The panel opens its own window, hence no table around the body.
    click(ImVec2(table->Columns[1].MinX + ImGui::GetFrameHeight() * 0.5f,
                 table->OuterRect.Min.y + checkRow * 0.5f),
          body, false);
    uint32_t flag = 0;
    std::memcpy(&flag, propertyElement(*target, *cls->findProperty(Name("bFlag")), 0), sizeof flag);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(editor->document().status(), "edited Default__TexThing");
    // The edit goes into the object without an undo step; the status line is what reports it.
    EXPECT_EQ(editor->document().history().undoCount(), 0u);
    // The status is put back so that the next frame would show a report made twice.
    editor->document().setStatus("kept");
    frame(body, false);
    EXPECT_EQ(editor->document().status(), "kept");
}

TEST_F(PropertyPanels, TexpropsOpensTheWindowForTheCurrentTexture) {
    UObject* texture =
        newObject(findClass("Engine.Texture"), findOrCreatePackage(Name("TestTex")), Name("Stone"), 0x70001);
    editor->document().setStatus("kept");
    ASSERT_TRUE(editor->command("texprops TestTex.Stone"));
    // The command finds the texture by its path and only opens the window, so the status stays as
    // it was.
    EXPECT_EQ(editor->properties().inspectedTexture(), texture);
    EXPECT_TRUE(editor->properties().showTextureProperties());
    EXPECT_EQ(editor->document().status(), "kept");
    // One whole interface frame with the window open.
    ImGui::NewFrame();
    // drawUi draws the whole interface, so it is called between NewFrame and Render directly and
    // not inside the fixture's own window.
    editor->drawUi(900, 700);
    ImGui::Render();
    EXPECT_NE(ImGui::FindWindowByName("Texture Properties"), nullptr);
    EXPECT_EQ(editor->frameErrors(), 0);
}

TEST_F(PropertyPanels, LevelInfoActorsListTheFirstActorThenEveryHalvanLevelInfo) {
    EXPECT_TRUE(levelInfoActors(nullptr).empty());
    ULevel* level = editor->document().level();
    UObject* info = level->actors.front();
    auto halvanAt = std::find_if(level->actors.begin(), level->actors.end(), [](UObject* actor) {
        return actor && actor->objectClass->name == Name("HalvanLevelInfo");
    });
    ASSERT_NE(halvanAt, level->actors.end());
    UObject* halvan = *halvanAt;
    EXPECT_EQ(levelInfoActors(level), (std::vector<UObject*>{info, halvan}));
    // An actor marked for deletion drops out of the list although it is still in the level.
    halvan->pendingKill = 1;
    EXPECT_EQ(levelInfoActors(level), (std::vector<UObject*>{info}));
    halvan->pendingKill = 0;
    const std::vector<UObject*> saved = level->actors;
    // Without a first actor the list is empty, even though the HalvanLevelInfo is still further
    // down.
    level->actors.front() = nullptr;
    EXPECT_TRUE(levelInfoActors(level).empty());
    // A HalvanLevelInfo in first place comes twice, and the window draws it under two headers.
    level->actors = saved;
    std::iter_swap(level->actors.begin(), level->actors.begin() + (halvanAt - level->actors.begin()));
    EXPECT_EQ(levelInfoActors(level), (std::vector<UObject*>{halvan, halvan}));
    bool open = true;
    const auto body = [&] { editor->properties().levelPropertiesWindow(open); };
    frame(body, false);
    frame(body, false);
    EXPECT_NE(ImGui::FindWindowByName("Level Properties"), nullptr);
    EXPECT_TRUE(open);
    // The level gets its own actor order back before the fixture takes the map down.
    level->actors = saved;
}

TEST_F(PropertyPanels, ClassDefaultsGroupsInByteOrderAndEditsEveryElement) {
    hv::test::ClassBuilder builder("DefaultsThing", findClass("Core.Object"));
    // Sizes has three elements. Plain is editable but has no category, and Secret is not editable.
    builder.intProperty("Sizes")
        .dim(3)
        .flags(1)
        .category("zqcat")
        .intProperty("Alpha")
        .flags(1)
        .category("Zqdog")
        .intProperty("Plain")
        .flags(1)
        .intProperty("Secret");
    UClass* cls = builder.build();
    std::vector<std::string> groups;
    // With the second argument true, Secret is left out; otherwise the group None would hold two
    // properties.
    for (const auto& [name, properties] : propertyCategories(*cls, true))
        groups.push_back(name + ":" + std::to_string(properties.size()));
    // Byte order puts the capitals first; the property without a category is under None.
    EXPECT_EQ(groups, (std::vector<std::string>{"None:1", "Zqdog:1", "zqcat:1"}));

    editor->properties().showClassDefaults(cls);
    editor->document().setStatus("kept");
    const auto body = [&] { editor->properties().classDefaultsWindow(); };
    for (int i = 0; i < 3; ++i)
        frame(body, false);
    EXPECT_EQ(editor->document().status(), "kept");
    EXPECT_TRUE(editor->workspace().changedClasses.empty());
    // ImGui takes the part from ### on as the window's identity, so the title can name another
    // class while the window stays the same one.
    EXPECT_NE(ImGui::FindWindowByName("Default DefaultsThing Properties###ClassDefaults"), nullptr);
    // The group "zqcat" is the lowest table; its third row is Sizes[2].
    ImGuiTable* sizes = nullptr;
    ImGuiContext& g = *GImGui;
    // Picks the table whose top edge is furthest down. The groups are drawn in the order checked
    // above, which makes it the one of "zqcat".
    for (int i = 0; i < g.Tables.GetMapSize(); ++i)
        if (ImGuiTable* table = g.Tables.TryGetMapData(i);
            table && (!sizes || table->OuterRect.Min.y > sizes->OuterRect.Min.y))
            sizes = table;
    ASSERT_NE(sizes, nullptr);
    click(valueCell(*sizes, 2, textRow()), body, false);
    ASSERT_NE(editor->properties().editValueId(), 0u);
    // Two more frames let the text input appear and take the focus before a character is sent.
    frame(body, false);
    frame(body, false);
    type("7", body, false); // the value "0" is selected whole when the input takes the focus
    key(ImGuiKey_Enter, body, false);
    // The elements lie one after the other in the block, so the address of element 0 serves for
    // all three. Element 0 is checked to show that the edit went to its own element.
    const int32_t* values = reinterpret_cast<const int32_t*>(
        propertyElement(*cls->defaultObject, *cls->findProperty(Name("Sizes")), 0));
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[2], 7);
    EXPECT_EQ(editor->document().status(), "changed default properties of DefaultsThing");
    // Class defaults are changed without an undo step. The class is entered in changedClasses
    // instead, which was still empty after the idle frames.
    EXPECT_EQ(editor->document().history().undoCount(), 0u);
    EXPECT_EQ(editor->workspace().changedClasses.count(cls), 1u);
}

} // namespace
} // namespace hv::editor::test
