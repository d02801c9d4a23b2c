// A right-click in an orthographic pane: the context actor and "here".
#include "SelectionFixture.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor::test {
namespace {

// Sends right-clicks to the editor's own orthographic views and checks which actor becomes the
// context actor and which world point is kept as "here". Set-up gives the views one scale and
// turns Z clipping on, so a test can work out pixels by hand. A pick writes the selection and the
// "here" location in the editor, and the tests read both back from there.
class OrthoContextClick : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        // Z is moved away too, because the front view shows it as its vertical axis.
        for (UObject* actor : editor->document().actors())
            setScriptValueAt(*actor, offsets::Actor::Location, Vector{-5000, -5000, -5000});
        // One pixel per unit over a 200 × 200 canvas at (0, 0): pixel = world + 100 across and down.
        for (OrthoView& view : editor->viewports().orthoViews()) {
            view.centre = {0, 0};
            view.zoom = 1.0f;
        }
        editor->viewports().setZClipEnabled(true);
    }

    void pick(int viewIndex, ImVec2 mouse) {
        editor->viewports().orthoContextPick(editor->viewports().orthoViews()[viewIndex], mouse, {0, 0},
                                             {200, 200});
    }
    UObject* context() const { return editor->document().selection().contextActor(); }
};

TEST_F(OrthoContextClick, NearestWithinEightPixelsTheEarlierOnTies) {
    UObject* first = spawn("PathNode", {4, 0, 0});
    UObject* second = spawn("PathNode", {-4, 0, 0});
    // Both actors are 4 pixels away, so the earlier one wins.
    pick(0, {100, 100});
    EXPECT_EQ(context(), first);
    EXPECT_TRUE(editor->document().selection().contains(first));
    EXPECT_FALSE(editor->document().selection().contains(second));
    // From pixel 97 the second actor, at 96, is 1 pixel away and the first, at 104, is 7.
    pick(0, {97, 100});
    EXPECT_EQ(context(), second);
    // 8 pixels off is not under the mouse, and the context actor is reset.
    pick(0, {112, 100});
    EXPECT_EQ(context(), nullptr);
}

TEST_F(OrthoContextClick, ZClipSkipsActorsButNotBrushesInTheTopView) {
    UObject* high = spawn("PathNode", {0, 0, 1000});
    pick(0, {100, 100});
    EXPECT_EQ(context(), nullptr);
    // Z grows upwards, so height 1000 lies at pixel row −900. The pick works although that is
    // outside the canvas.
    pick(1, {100, 100 - 1000});
    EXPECT_EQ(context(), high);
    UObject* tall = spawnBrush({30, 0, 5000});
    pick(0, {130, 100});
    EXPECT_EQ(context(), tall);
    UObject* hidden = spawn("PathNode", {-30, 0, 0});
    // The actor lies exactly under the next click at (70, 100), so only the hidden flag keeps it
    // from being picked.
    setScriptValueAt<uint32_t>(*hidden, offsets::Actor::bHiddenEd, 1);
    pick(1, {70, 100});
    EXPECT_EQ(context(), nullptr);
}

TEST_F(OrthoContextClick, HereFromTheMouseAndTheThirdAxisFromTheCamera) {
    editor->viewports().camera().location = {11, 22, 48};
    editor->viewports().orthoViews()[0].centre = {10, 20};
    editor->viewports().orthoViews()[0].zoom = 2.0f;
    // From the canvas middle the mouse is 256 pixels right and 100 up; at zoom 2 that is 128 and
    // 50 units, giving x = 138 and y = −30.
    pick(0, {356, 0});
    const Vector top = editor->viewports().addHereLocation();
    EXPECT_FLOAT_EQ(top.x, 10 + 256 / 2.0f);
    EXPECT_FLOAT_EQ(top.y, 20 - 100 / 2.0f);
    EXPECT_FLOAT_EQ(top.z, 48);
    // The front view's vertical axis is Z growing upwards.
    pick(1, {100, 50});
    // The second view still has centre 0 and zoom 1: row 50 is 50 above the middle, so Z is 50,
    // and Y is the camera's 22.
    const Vector front = editor->viewports().addHereLocation();
    EXPECT_FLOAT_EQ(front.x, 0);
    EXPECT_FLOAT_EQ(front.y, 22);
    EXPECT_FLOAT_EQ(front.z, 50);
}

} // namespace
} // namespace hv::editor::test
