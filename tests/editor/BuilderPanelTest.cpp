// The builder panel: the command lines its buttons issue, the script builder's rows, and the mover list.
#include "PropertyGuiFixture.h"

#include "brush/BrushBuilders.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "editor/builders/BuilderPanel.h"
#include "support/ClassBuilder.h"

#include <gmock/gmock.h>

namespace hv::editor::test {
namespace {

using ::testing::ElementsAre;

// The panel's host writes down command lines and property rows without acting on them, so the
// tests read from the two logs what a click would have asked for.
class BuilderPanelGui : public PropertyGuiFixture {
protected:
    void SetUp() override {
        PropertyGuiFixture::SetUp();
        panel = std::make_unique<BuilderPanel>(
            editor->document(), editor->specialPresets(),
            BuilderPanel::Host{
                .command =
                    [this](const std::string& line) {
                        log.push_back(line);
                        return true;
                    },
                .propertyRow =
                    [this](UObject*, const UProperty* property, int32_t index) {
                        // The name and array index identify a row. Nothing is drawn for it.
                        rows.push_back(property->name.str() + "[" + std::to_string(index) + "]");
                    },
            });
    }

    // Draws the section, then clicks the last item it drew.
    void clickLast(void (BuilderPanel::*section)()) {
        // The first frame finds out where the last item is, and the click then uses that place
        // while the section is drawn again. This works as long as the button is the section's last
        // item and the layout stays the same between frames.
        ImVec2 min, max;
        frame(
            [&] {
                (panel.get()->*section)();
                // ImGui reports the rectangle of the item drawn last, so this is read inside the
                // frame, right after the section.
                min = ImGui::GetItemRectMin();
                max = ImGui::GetItemRectMax();
            },
            false);
        click(centre(min, max), [&] { (panel.get()->*section)(); }, false);
    }

    size_t scriptBuilderCount() const { return brushBuilderClasses().size(); }

    std::unique_ptr<BuilderPanel> panel;
    std::vector<std::string> log;
    std::vector<std::string> rows;
};

TEST_F(BuilderPanelGui, BuildBrushIssuesTheNativeBuildersParametersWithPercentF) {
    const size_t scripts = scriptBuilderCount();
    ASSERT_EQ(scripts, 5u) << "the game data's package Editor";
    // The native builders are filled in while drawing, so one frame must pass before their
    // parameters can be set.
    frame([&] { panel->builderSection(); }, false);
    ASSERT_EQ(panel->specialBuilders.size(), 6u) << "filled on the first frame";
    // The selection counts the script builders first and the native ones after them: 5 + 4 = 9
    // means the native builder at index 4.
    panel->selectedBuilder = static_cast<uint32_t>(scripts + 4);
    panel->specialBuilders[4].parameters[0].value = 12;
    panel->specialBuilders[4].parameters[2].value = 0.5;
    clickLast(&BuilderPanel::builderSection);
    // The parameter that was not touched, Height, is written as well, with its default.
    EXPECT_THAT(log, ElementsAre("brushbuild Volumetric NumSheets=12.000000 Height=128.000000 Radius=0.500000"));
}

TEST_F(BuilderPanelGui, BuildBrushNamesTheScriptBuilderAndItsEditableRowsAreShown) {
    panel->selectedBuilder = 0;
    clickLast(&BuilderPanel::builderSection);
    EXPECT_THAT(log, ElementsAre("brushbuild CubeBuilder"));
    // The section is drawn in several frames, so the rows repeat. The first four are enough to
    // check their order.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(rows.begin(), rows.begin() + 4),
                ElementsAre("Height[0]", "Width[0]", "Breadth[0]", "GroupName[0]"));
}

TEST_F(BuilderPanelGui, NothingIsBuiltPastTheList) {
    // Five script and six native builders make the valid indexes 0 to 10, so 99 selects none and
    // the click issues nothing.
    panel->selectedBuilder = 99;
    clickLast(&BuilderPanel::builderSection);
    EXPECT_TRUE(log.empty());
}

TEST_F(BuilderPanelGui, AddMoverNamesTheClassOrNothingPastTheList) {
    editor->document().buildClassList();
    const std::vector<UClass*> movers = panel->moverList();
    std::vector<std::string> names;
    for (const UClass* mover : movers)
        names.push_back(mover->pathName());
    EXPECT_THAT(names, ElementsAre("Halvan.HalvanMover", "Engine.Mover"));
    panel->selectedMoverClass = 1;
    clickLast(&BuilderPanel::moverSection);
    // The first index past the end. Unlike the build button, this one still issues its line, with
    // the class name left empty.
    panel->selectedMoverClass = static_cast<uint32_t>(movers.size());
    clickLast(&BuilderPanel::moverSection);
    EXPECT_THAT(log, ElementsAre("addmover Engine.Mover", "addmover "));
}

TEST(SpecialBuildCommand, EveryParameterIsWrittenWithPercentF) {
    // The switches differ between the three parameters and the last leaves them at their defaults.
    // The text is the same in form for each, so a flag is written as 1.000000 too.
    NativeBuilderRecord record{"LinearStair", {{"NumSteps", 12, true, false}, {"Flag", 1, false, true}, {"Angle", -0.25}}};
    EXPECT_EQ(nativeBuildCommand(record), "brushbuild LinearStair NumSteps=12.000000 Flag=1.000000 Angle=-0.250000");
}

TEST(MoverList, DepthFirstWithoutAbstractClassesSortedByName) {
    auto cls = [](const char* name, uint32_t flags = 0) {
        auto* made = hv::test::makeObject<UClass>(name);
        // Bit 0x1 marks a class as abstract, which is the one thing about the class flags that the
        // list depends on here.
        made->classFlags = flags;
        return made;
    };
    UClass* mover = cls("Mover");
    UClass* lift = cls("qxlift");
    UClass* special = cls("QxSpecialMover", 0x1);
    UClass* door = cls("QxDoor");
    UClass* doorFast = cls("QxDoorFast");
    UClass* elevator = cls("QxElevator");
    // The children are given out of order on purpose. The abstract class in the middle must be
    // left out itself while its children are still visited, with QxDoorFast following its parent
    // before the sibling QxElevator.
    const std::map<UClass*, std::vector<UClass*>> tree{
        {mover, {special, lift}}, {special, {door, elevator}}, {door, {doorFast}}};
    std::vector<std::string> names;
    for (UClass* found : concreteSubclasses(tree, mover))
        names.push_back(found->name.str());
    // Bytes order: capitals before small letters, a prefix before its longer names.
    EXPECT_THAT(names, ElementsAre("Mover", "QxDoor", "QxDoorFast", "QxElevator", "qxlift"));

    mover->classFlags = 0x1;
    // Five concrete classes were listed before. Marking the root abstract takes away just the
    // root, and its four descendants remain.
    EXPECT_EQ(concreteSubclasses(tree, mover).size(), 4u) << "an abstract root is left out";
    EXPECT_TRUE(concreteSubclasses(tree, nullptr).empty());
}

} // namespace
} // namespace hv::editor::test
