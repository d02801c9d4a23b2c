// Property rows and value widgets in headless GUI frames, driven by queued mouse and key events.
#include "PropertyGuiFixture.h"

#include "editor/panels/PropertyEditor.h"
#include "editor/panels/SelectionProperties.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"

#include <imgui_internal.h>

#include <cstring>

namespace hv::editor::test {
namespace {

// Most tests here edit the default object of a class built for them, with one property for each
// kind of widget. The later ones use actors of the map, where undo matters. The usual course is to
// draw once, read where the items landed, then click there.
class PropertyRows : public PropertyGuiFixture {
protected:
    void SetUp() override {
        PropertyGuiFixture::SetUp();
        hv::test::ClassBuilder builder("RowsThing", findClass("Core.Object"));
        // The enum has to exist before the byte property that refers to it is added. Its four
        // names stand for the values 0 to 3.
        mode = hv::test::makeObject<UEnum>("EMode", builder.get());
        mode->names = {Name("ModeA"), Name("ModeB"), Name("ModeC"), Name("ModeD")};
        UStruct* colour = builder.structType("Color")
                              .byteProperty("R")
                              .byteProperty("G")
                              .byteProperty("B")
                              .byteProperty("A")
                              .build();
        builder.intProperty("Count")
            .intProperty("Other")
            .byteProperty("Mode", mode)
            .boolProperty("bOn")
            .arrayProperty("Numbers", hv::test::makeProperty(PropertyKind::Int))
            .arrayProperty("Empty", hv::test::makeProperty(PropertyKind::Int))
            .arrayProperty("Names", hv::test::makeProperty(PropertyKind::Str))
            .mapProperty("Lookup")
            .structProperty("Tint", colour);
        cls = builder.build();
        object = cls->defaultObject.get();
    }

    const UProperty* property(const char* name) const { return cls->findProperty(Name(name)); }
    // The address of element 0 inside the object's block. The name must be one of those built in
    // SetUp, as the property is used without a null check.
    uint8_t* value(const char* name) const { return propertyElement(*object, *property(name), 0); }
    // Copies the bytes out, so T has to match the stored size: uint8_t for the enum byte, uint32_t
    // for a bool.
    template <class T> T read(const char* name) const {
        T out{};
        std::memcpy(&out, value(name), sizeof out);
        return out;
    }

    // Rows of the test object, drawn directly into the object; the last item's rectangle is kept.
    std::function<void()> rows(std::initializer_list<const char*> names) {
        // The names are copied because the array behind an initializer_list is gone by the time
        // the returned function runs.
        std::vector<const char*> list(names);
        return [this, list] {
            for (const char* name : list) {
                // The last argument is false for a direct write; the test of an actor's member
                // passes true and gets an undo step.
                editor->properties().objectPropertyRow(object, property(name), 0, false);
                // ImGui keeps these values only for the item drawn last, so they are read before
                // the next row is drawn.
                lastMin[name] = ImGui::GetItemRectMin();
                lastMax[name] = ImGui::GetItemRectMax();
                lastId[name] = ImGui::GetItemID();
            }
        };
    }
    // Needs a frame that drew this row; a name not drawn yet would give the point (0, 0).
    ImVec2 lastCentre(const char* name) { return centre(lastMin[name], lastMax[name]); }
    // Select all of the inline edit's text, then type over it.
    void replaceText(const std::string& text, const std::function<void()>& body) {
        // Ctrl+A selects the old text, so what is typed replaces it. The keys are let go in a
        // frame of their own, before the characters arrive, so that these are not taken as
        // shortcuts.
        io->AddKeyEvent(ImGuiMod_Ctrl, true);
        io->AddKeyEvent(ImGuiKey_A, true);
        frame(body);
        io->AddKeyEvent(ImGuiKey_A, false);
        io->AddKeyEvent(ImGuiMod_Ctrl, false);
        frame(body);
        type(text, body);
    }

    UEnum* mode = nullptr;
    UClass* cls = nullptr;
    UObject* object = nullptr;
    std::map<std::string, ImVec2> lastMin, lastMax;
    std::map<std::string, ImGuiID> lastId;
};

TEST_F(PropertyRows, DynamicArrayButtonsAddAZeroElementAndRemoveNothingFromAnEmptyArray) {
    // The array holds raw bytes, so its size counts bytes: three ints are 12.
    auto& numbers = *reinterpret_cast<ScriptArray*>(value("Numbers"));
    const int32_t three[] = {1, 2, 3};
    numbers.assign(reinterpret_cast<const uint8_t*>(three), reinterpret_cast<const uint8_t*>(three) + 12);
    const auto body = rows({"Numbers", "Empty", "Names"});
    frame(body);
    // The last item of a closed int array row is "-"; "+" is the same size just before it.
    const float step = lastMax["Numbers"].x - lastMin["Numbers"].x + ImGui::GetStyle().ItemSpacing.x;
    const ImVec2 minus = lastCentre("Numbers");
    click(ImVec2(minus.x - step, minus.y), body);
    // One more int makes 12 + 4 = 16 bytes. The four new bytes joined by "or" are 0 only if each
    // of them is 0.
    ASSERT_EQ(numbers.size(), 16u);
    EXPECT_EQ(numbers[12] | numbers[13] | numbers[14] | numbers[15], 0);
    // The last item of the empty array's row is "-" as well; pressing it must leave the array
    // empty.
    click(lastCentre("Empty"), body);
    EXPECT_TRUE(reinterpret_cast<ScriptArray*>(value("Empty"))->empty());
    // A string array has no buttons: its row ends with the element count, an item without identity.
    EXPECT_NE(lastId["Empty"], 0u);
    EXPECT_EQ(lastId["Names"], 0u);
}

TEST_F(PropertyRows, EnumComboBoolAndColourApplyTheirTexts) {
    const auto body = rows({"Mode", "bOn", "Tint"});
    frame(body);
    click(lastCentre("Mode"), body);
    frame(body); // a popup is placed in the frame after the one it opened in
    // ImGui's own name for the popup of a combo that is not nested in another popup.
    ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(popup, nullptr);
    const float line = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
    // Entries are one font height plus spacing apart. Two steps down from the first and half a
    // line further is the middle of the third entry, ModeC, which has the value 2.
    click(ImVec2(popup->Pos.x + 20, popup->DC.CursorStartPos.y + 2 * line + ImGui::GetFontSize() * 0.5f),
          body);
    EXPECT_EQ(read<uint8_t>("Mode"), 2);

    click(lastCentre("bOn"), body);
    EXPECT_EQ(read<uint32_t>("bOn"), 1u);
    click(lastCentre("bOn"), body);
    EXPECT_EQ(read<uint32_t>("bOn"), 0u);

    // Pure red from (0, 0, 0, 255): the swatch before the text opens the picker, whose colour square is
    // dragged past its top right corner.
    ASSERT_TRUE(property("Tint")->importText(value("Tint"), "(R=0,G=0,B=0,A=255)"));
    // The value was written past the widgets, so one frame is drawn to get the row's rectangles
    // for the new text.
    frame(body);
    const ImVec2 text = lastCentre("Tint");
    // The swatch is a square of one frame height, one item gap to the left of the text, so its
    // centre is half its width beyond that gap.
    const float swatch = lastMin["Tint"].x - ImGui::GetStyle().ItemSpacing.x - ImGui::GetFrameHeight() * 0.5f;
    click(ImVec2(swatch, text.y), body);
    ASSERT_FALSE(GImGui->OpenPopupStack.empty());
    const ImVec2 square = GImGui->OpenPopupStack.back().Window->DC.CursorStartPos;
    // The press has to begin inside the square, 5 pixels from its corner. After that the picker
    // holds the mouse, and positions far outside count as the nearest edge.
    io->AddMousePosEvent(square.x + 5, square.y + 5);
    frame(body);
    io->AddMouseButtonEvent(0, true);
    frame(body);
    // Far right is full saturation and far up is full brightness. With the hue of black at 0 that
    // gives pure red, and the alpha of 255 is kept.
    io->AddMousePosEvent(square.x + 2000, square.y - 2000);
    frame(body);
    frame(body);
    io->AddMouseButtonEvent(0, false);
    frame(body);
    EXPECT_EQ(property("Tint")->exportText(value("Tint")), "(R=255,G=0,B=0,A=255)");
}

TEST_F(PropertyRows, EnterAppliesEscapeDropsAndAClickElsewhereMovesTheEdit) {
    const auto body = rows({"Count", "Other", "Lookup"});
    frame(body);
    click(lastCentre("Count"), body);
    const uint64_t first = editor->properties().editValueId();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(editor->properties().editObject(), object);
    // The edit starts from the text of the current value, not from an empty buffer.
    EXPECT_STREQ(editor->properties().editBuffer(), "0");
    // The input needs these frames to take the focus; keys sent earlier would not reach it.
    frame(body);
    frame(body);
    replaceText("42", body);
    // Escape ends the edit, and the 42 in the buffer is never written to the object.
    key(ImGuiKey_Escape, body);
    EXPECT_EQ(editor->properties().editValueId(), 0u);
    EXPECT_EQ(read<int32_t>("Count"), 0);

    click(lastCentre("Count"), body);
    frame(body);
    frame(body);
    replaceText("42", body);
    key(ImGuiKey_Enter, body);
    EXPECT_EQ(editor->properties().editValueId(), 0u);
    EXPECT_EQ(read<int32_t>("Count"), 42);

    click(lastCentre("Count"), body);
    frame(body);
    frame(body);
    replaceText("9", body);
    // Clicking another value while "9" is still in the input drops that text and starts an edit
    // with a different id. Count keeps the 42 from Enter.
    click(lastCentre("Other"), body);
    const uint64_t second = editor->properties().editValueId();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    frame(body);
    EXPECT_EQ(read<int32_t>("Count"), 42);

    // A map's text is grey and takes no edit.
    key(ImGuiKey_Escape, body);
    click(lastCentre("Lookup"), body);
    // The Escape before has ended the edit of Other, so an id here could only come from the map's
    // row.
    EXPECT_EQ(editor->properties().editValueId(), 0u);
}

// A member edit of an actor's struct is undoable under the holder's name and leaves the status alone.
TEST_F(PropertyRows, AMemberEditIsLabelledWithTheHoldingProperty) {
    UObject* start = actorOfClass("PlayerStart");
    ASSERT_NE(start, nullptr);
    const UProperty* location = start->objectClass->findProperty(Name("Location"));
    ImVec2 min, max;
    // Keeps the rectangle of the last item drawn: the struct's text while it is closed, and the
    // last member's value once it is open.
    const auto body = [&] {
        editor->properties().objectPropertyRow(start, location, 0, true);
        min = ImGui::GetItemRectMin();
        max = ImGui::GetItemRectMax();
    };
    frame(body);
    const ImVec2 closed = centre(min, max);
    const float top = min.y;
    // x = 20 is inside the name column, which the fixture makes 140 pixels wide.
    click(ImVec2(20, closed.y), body); // the tree node in the name column
    frame(body);
    // The last item has moved from the struct's row to Z, three rows below, so a third of the
    // distance is one row. X is then one row below the struct.
    const float rowStep = (min.y - top) / 3.0f; // the last item is now the Z member's text
    ASSERT_GT(rowStep, 0.0f);
    editor->document().setStatus("kept");
    click(ImVec2(closed.x, closed.y + rowStep), body);
    ASSERT_NE(editor->properties().editValueId(), 0u);
    frame(body);
    frame(body);
    io->AddKeyEvent(ImGuiMod_Ctrl, true);
    io->AddKeyEvent(ImGuiKey_A, true);
    frame(body);
    io->AddKeyEvent(ImGuiKey_A, false);
    io->AddKeyEvent(ImGuiMod_Ctrl, false);
    frame(body);
    type("24", body);
    key(ImGuiKey_Enter, body);
    EXPECT_EQ(scriptValueAt<Vector>(*start, offsets::Actor::Location).x, 24.0f);
    EXPECT_EQ(editor->document().history().undoCount(), 1u);
    // The step bears the name of the struct property, not of the member X that was typed.
    EXPECT_EQ(editor->document().history().undoLabel(), "Set Location");
    EXPECT_EQ(editor->document().status(), "kept");
}

// A drag of the single actor's Location is one step back to the exact value.
TEST_F(PropertyRows, ASingleActorDragIsOneStep) {
    UObject* start = actorOfClass("PlayerStart");
    editor->document().selection().select(start);
    // Values with a fraction, so that a way back through rounded steps or a shortened text would
    // show in the exact comparison at the end.
    const Vector original{1.2345f, -7.5f, 0.125f};
    setScriptValueAt(*start, offsets::Actor::Location, original);
    ImVec2 origin;
    const auto body = [&] {
        // The position is taken before the rows are drawn, so it marks the top left corner of the
        // first one, the Location drag.
        origin = ImGui::GetCursorScreenPos();
        editor->properties().actorTransformRows();
    };
    frame(body, false);
    const ImVec2 x(origin.x + 10, origin.y + ImGui::GetFrameHeight() * 0.5f);
    io->AddMousePosEvent(x.x, x.y);
    frame(body, false);
    io->AddMouseButtonEvent(0, true);
    frame(body, false);
    // Three moves of 5 pixels change the value in several frames while the button stays down. They
    // must still end up as one step.
    for (int i = 1; i <= 3; ++i) {
        io->AddMousePosEvent(x.x + 5.0f * static_cast<float>(i), x.y);
        frame(body, false);
    }
    io->AddMouseButtonEvent(0, false);
    frame(body, false);
    // Shows that the drag did move the actor; without this the undo check could pass on a value
    // that had not changed.
    EXPECT_NE(scriptValueAt<Vector>(*start, offsets::Actor::Location).x, original.x);
    ASSERT_EQ(editor->document().history().undoCount(), 1u);
    EXPECT_EQ(editor->document().history().undoLabel(), "Move PlayerStart0");
    ASSERT_TRUE(editor->command("undo"));
    const Vector back = scriptValueAt<Vector>(*start, offsets::Actor::Location);
    EXPECT_EQ(back.x, original.x);
    EXPECT_EQ(back.y, original.y);
    EXPECT_EQ(back.z, original.z);
}

TEST_F(PropertyRows, AMultiActorDragMovesEveryActorAsOneStep) {
    UObject* start = actorOfClass("PlayerStart");
    UObject* info = editor->document().levelInfo();
    // Two actors that both start at x = 0, which the values after the undo confirm.
    editor->document().selectActors({info, start});
    ASSERT_EQ(editor->document().selectedActors().size(), 2u);
    ImVec2 origin;
    const auto body = [&] {
        origin = ImGui::GetCursorScreenPos();
        editor->properties().multiActorPropertiesPanel();
    };
    frame(body, false);
    // Two lines of text stand above the drag field here, so the point lies two text lines and half
    // a frame height below the panel's start.
    const ImVec2 x(origin.x + 10,
                   origin.y + 2 * ImGui::GetTextLineHeightWithSpacing() + ImGui::GetFrameHeight() * 0.5f);
    io->AddMousePosEvent(x.x, x.y);
    frame(body, false);
    io->AddMouseButtonEvent(0, true);
    frame(body, false);
    io->AddMousePosEvent(x.x + 4, x.y); // past the drag threshold in one step: 4 pixels of 4 units
    frame(body, false);
    io->AddMouseButtonEvent(0, false);
    frame(body, false);
    // Both actors move by the same 4 x 4 = 16 units, and the single step carries the number of
    // actors in its label.
    EXPECT_EQ(scriptValueAt<Vector>(*start, offsets::Actor::Location).x, 16.0f);
    EXPECT_EQ(scriptValueAt<Vector>(*info, offsets::Actor::Location).x, 16.0f);
    ASSERT_EQ(editor->document().history().undoCount(), 1u);
    EXPECT_EQ(editor->document().history().undoLabel(), "Move 2 actors");
    // One undo has to bring both actors back.
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(scriptValueAt<Vector>(*start, offsets::Actor::Location).x, 0.0f);
    EXPECT_EQ(scriptValueAt<Vector>(*info, offsets::Actor::Location).x, 0.0f);
}

} // namespace
} // namespace hv::editor::test
