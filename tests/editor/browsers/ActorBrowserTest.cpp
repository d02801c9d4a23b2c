// The Actors tab on a new map of the built game data: grouping, the filter, and selecting from the rows.
#include "../PropertyGuiFixture.h"

#include "editor/harness/ScriptedInput.h"
#include "editor/program/Editor.h"

#include "core/UClass.h"
#include "core/UObject.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

namespace hv::editor::test {
namespace {

// Draws the Actors tab in ImGui frames and checks which groups and rows it registers as pane
// regions. The draw helper first gives the keys of the level's actors and their classes an x of
// -1, so an x of 0 or more afterwards means that the frame just drawn put the item on screen.
// Visibility checks and click points both come from these regions, so a test has to draw an item
// before it can click it.
class ActorBrowser : public PropertyGuiFixture {
protected:
    void SetUp() override {
        PropertyGuiFixture::SetUp();
        editor->document().buildClassList();
        ASSERT_TRUE(editor->command("add Engine.Light")) << editor->document().status();
        // A new actor goes to the end of the level's actors, so back() must be read before the
        // next add.
        light = editor->document().actors().back();
        ASSERT_TRUE(editor->command("add Engine.Light")) << editor->document().status();
        secondLight = editor->document().actors().back();
        // Without these two calls the selection left by the set-up could count as a fresh change
        // and open the Light group in a test's first frame.
        editor->document().selection().select(nullptr);
        editor->document().selection().markShown();
    }
    void draw() {
        for (const std::string& key : keys())
            editor->viewports().setPaneRegion(key, PaneRegion{-1, -1, 0, 0});
        frame([&] { editor->browsers().actorBrowser(); }, false);
        // Marking the selection as shown ends its state of having just changed, so a later draw
        // does not open a group for the same selection again.
        editor->document().selection().markShown();
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> all;
        for (UObject* actor : editor->document().actors()) {
            all.push_back("actor:" + actor->name.str());
            // A class key repeats for each of its actors: two lights give actorclass:Light twice.
            // Resetting a region twice does no harm, and drawnKeys drops the repeats.
            all.push_back("actorclass:" + actor->objectClass->name.str());
        }
        return all;
    }
    bool drawn(const std::string& key) const {
        const PaneRegion* region = editor->viewports().paneRegion(key);
        return region && region->x >= 0.0f;
    }
    // The keys of the rows and groups the last frame drew, in the order of the level's actors.
    std::vector<std::string> drawnKeys() const {
        std::vector<std::string> shown;
        for (const std::string& key : keys())
            if (drawn(key) && std::find(shown.begin(), shown.end(), key) == shown.end())
                shown.push_back(key);
        return shown;
    }
    void clickOn(const std::string& key, bool ctrl = false) {
        const PaneRegion* region = editor->viewports().paneRegion(key);
        ASSERT_TRUE(region && region->x >= 0.0f) << key;
        const ImVec2 at(region->x + region->width * 0.5f, region->y + region->height * 0.5f);
        // Ctrl stays down for the whole click and is released before the closing draw. That draw
        // is needed because the click's own frames do not reset the regions, so rows hidden by the
        // click would still look drawn.
        if (ctrl)
            io->AddKeyEvent(ImGuiMod_Ctrl, true);
        click(
            at, [&] { editor->browsers().actorBrowser(); }, false);
        if (ctrl)
            io->AddKeyEvent(ImGuiMod_Ctrl, false);
        draw();
    }
    UObject* light = nullptr;
    UObject* secondLight = nullptr;
};

// Groups are closed unless they hold a primary selection that has just changed.
TEST_F(ActorBrowser, TheFilterMatchesClassOrActorNamesInAnyCase) {
    const std::string lightName = light->name.str();
    struct Case {
        const char* filter;
        std::vector<std::string> groups;
    };
    // A filter may match any part of a name: iGh lies inside Light. Only group keys are expected,
    // because nothing is selected and closed groups draw no rows.
    const Case cases[] = {
        {"LIGHT", {"actorclass:Light"}},
        {"light", {"actorclass:Light"}},
        {"iGh", {"actorclass:Light"}},
        {"PlayerSt", {"actorclass:PlayerStart"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        std::snprintf(editor->browsers().actorFilter, sizeof editor->browsers().actorFilter, "%s", c.filter);
        draw();
        EXPECT_EQ(drawnKeys(), c.groups) << c.filter;
        EXPECT_STREQ(editor->browsers().actorFilter, c.filter);
    }
    // An actor of another class is kept by its own name.
    UObject* start = editor->document().actors().front();
    // The first actor is only a fallback that keeps the pointer valid; the check on the
    // PlayerStart group relies on the loop finding one.
    for (UObject* actor : editor->document().actors())
        if (actor->objectClass->name.str() == "PlayerStart")
            start = actor;
    std::snprintf(editor->browsers().actorFilter, sizeof editor->browsers().actorFilter, "%s",
                  start->name.str().c_str());
    draw();
    EXPECT_TRUE(drawn("actorclass:PlayerStart"));
    std::memset(editor->browsers().actorFilter, 0, sizeof editor->browsers().actorFilter);
    draw();
    // An empty filter lets everything through, so the map must show at least one more class
    // besides Light and PlayerStart.
    EXPECT_GE(drawnKeys().size(), 3u);
}

TEST_F(ActorBrowser, ASelectionChangeOpensTheGroupAndRowsSelect) {
    draw();
    EXPECT_TRUE(drawn("actorclass:Light"));
    EXPECT_FALSE(drawn("actor:" + light->name.str()));
    editor->document().selection().select(light);
    draw();
    // Selecting one light opens its whole group, so the row of the other, unselected light appears
    // too.
    ASSERT_TRUE(drawn("actor:" + secondLight->name.str()));

    // The lights were added ahead of the camera; away from there the focus shows.
    editor->viewports().camera().location = Vector{5000.0f, 0.0f, 0.0f};
    const Vector before = editor->viewports().camera().location;
    clickOn("actor:" + secondLight->name.str());
    EXPECT_EQ(editor->document().selection().primary(), secondLight);
    EXPECT_EQ(editor->document().selectedActors(), std::vector<UObject*>{secondLight});
    EXPECT_NE(editor->viewports().camera().location, before);

    clickOn("actor:" + light->name.str(), true);
    // The list follows the order of the level's actors, not of the clicks: light was clicked last
    // but comes first.
    EXPECT_EQ(editor->document().selectedActors(), (std::vector<UObject*>{light, secondLight}));
    // A second Ctrl click on a selected row takes only that actor out again.
    clickOn("actor:" + light->name.str(), true);
    EXPECT_EQ(editor->document().selectedActors(), std::vector<UObject*>{secondLight});
}

} // namespace
} // namespace hv::editor::test
