// The Classes tab on a new map of the built game data: the tree, selection, Add and Show.
#include "../PropertyGuiFixture.h"

#include "editor/harness/ScriptedInput.h"
#include "editor/program/Editor.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

namespace hv::editor::test {
namespace {

class ClassBrowser : public PropertyGuiFixture {
protected:
    void SetUp() override {
        PropertyGuiFixture::SetUp();
        editor->document().buildClassList();
        ASSERT_NE(editor->document().actorClass(), nullptr);
    }
    void draw() {
        frame([&] { editor->browsers().classBrowser(); }, false);
    }
    // The centre of a region the tab registered in the last frame.
    ImVec2 at(const std::string& key) {
        const PaneRegion* region = editor->viewports().paneRegion(key);
        EXPECT_NE(region, nullptr) << key;
        return region ? ImVec2(region->x + region->width * 0.5f, region->y + region->height * 0.5f)
                      : ImVec2();
    }
    void doubleClickOn(const std::string& key) {
        // Half a second of frames, so that these clicks do not continue an earlier run of clicks.
        for (int i = 0; i < 30; ++i)
            draw();
        const ImVec2 point = at(key);
        io->AddMousePosEvent(point.x, point.y);
        draw();
        for (bool down : {true, false, true, false}) {
            io->AddMouseButtonEvent(ImGuiMouseButton_Left, down);
            draw();
        }
    }
    void clickOn(const std::string& key) {
        draw();
        click(
            at(key), [&] { editor->browsers().classBrowser(); }, false);
    }
};

TEST_F(ClassBrowser, AClickedActorClassIsAddedAndShown) {
    UClass* light = findClass("Engine.Light");
    ASSERT_NE(light, nullptr);
    clickOn("class:Light");
    EXPECT_EQ(editor->document().currentClass(), light);
    const size_t before = editor->document().actors().size();
    clickOn("classadd");
    EXPECT_EQ(editor->document().actors().size(), before + 1);
    EXPECT_EQ(editor->document().actors().back()->objectClass, light);

    std::memset(editor->browsers().actorFilter, 'x', sizeof editor->browsers().actorFilter - 1);
    clickOn("classshow");
    EXPECT_STREQ(editor->browsers().actorFilter, "Light");
    EXPECT_TRUE(editor->ui().actorsTabRequested());
}

TEST_F(ClassBrowser, ARightClickOpensTheClassMenuForTheClass) {
    UClass* light = findClass("Engine.Light");
    draw();
    const ImVec2 point = at("class:Light");
    io->AddMousePosEvent(point.x, point.y);
    draw();
    io->AddMouseButtonEvent(ImGuiMouseButton_Right, true);
    draw();
    io->AddMouseButtonEvent(ImGuiMouseButton_Right, false);
    draw();
    EXPECT_EQ(editor->document().currentClass(), light);
    EXPECT_EQ(editor->scriptEditor().classMenuClass(), light);
    EXPECT_TRUE(ImGui::IsPopupOpen(editor->scriptEditor().classMenuPopupId(), ImGuiPopupFlags_AnyPopupLevel));
}

// Only a class with script text opens in the script editor.
TEST_F(ClassBrowser, ADoubleClickOpensTheScriptOfAScriptedClassOnly) {
    UClass* light = findClass("Engine.Light");
    ASSERT_NE(light->scriptText, nullptr);
    UTextBuffer* text = light->scriptText;
    // Current from the start, so that the Add row above the tree does not appear between the clicks.
    editor->document().setCurrentClass(light);
    const size_t before = editor->scriptEditor().tabs().size();
    light->scriptText = nullptr;
    doubleClickOn("class:Light");
    EXPECT_EQ(editor->scriptEditor().tabs().size(), before);
    light->scriptText = text;
    doubleClickOn("class:Light");
    ASSERT_EQ(editor->scriptEditor().tabs().size(), before + 1) << editor->document().status();
    EXPECT_EQ(editor->scriptEditor().tabs().back().scriptClass, light);
    EXPECT_EQ(editor->document().currentClass(), light);
}

TEST_F(ClassBrowser, AddIsOfferedOnlyForActorClasses) {
    editor->browsers().showAllClasses = true;
    editor->document().setCurrentClass(findClass("Core.Object"));
    editor->viewports().setPaneRegion("classadd", PaneRegion{-1, -1, 0, 0});
    draw();
    EXPECT_EQ(editor->viewports().paneRegion("classadd")->x, -1.0f);
    // The whole tree is drawn from the root object class.
    EXPECT_NE(editor->viewports().paneRegion("class:Object"), nullptr);
}

} // namespace
} // namespace hv::editor::test
