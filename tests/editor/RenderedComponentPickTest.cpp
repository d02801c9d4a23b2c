// Hover and click on components, faces and brushes in the perspective pane.
#include "SelectionFixture.h"

#include "editor/brushtools/BrushTools.h"

#include "brush/BrushFrame.h"
#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor::test {
namespace {

// Tests hovering and clicking on vertices, edges, faces and whole brushes in the perspective pane.
// The fixture puts one selected cube in front of a fixed camera. Each test sets an edit mode by
// command, projects a world point to a pixel, then hovers or clicks there and reads back the
// component selection and the primary actor. Hover, click and projection all depend on the camera
// and pane rectangle set in SetUp, so those must be in place first.
const ImVec2 paneSize{800, 600};

class RenderedComponentPick : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        // Every actor of the new map, the builder brush too, out of the ray's way.
        for (UObject* actor : editor->document().actors())
            setScriptValueAt(*actor, offsets::Actor::Location, Vector{-5000, -5000, -5000});
        // Spawned after the loop above, which would otherwise move this brush away with the rest.
        brush = spawnBrush({0, 0, 0});
        editor->document().selection().select(brush);
        PerspectiveCamera& camera = editor->viewports().camera();
        camera.location = {-1000, 0, 0};
        camera.rotation = {0, 0, 0}; // looking along +X at the cube's −X face
        camera.fov = 90.0f;
        editor->viewports().setPerspectivePane({0, 0}, paneSize);
    }
    BrushTools& tools() { return editor->brushTools(); }
    bool run(const std::string& line) { return editor->command(line); }
    // A failed projection is recorded as a test failure but does not stop the test, which then
    // goes on with whatever pixel is left.
    ImVec2 pixelOf(const Vector& world) {
        ImVec2 pixel;
        EXPECT_TRUE(editor->viewports().perspectiveProject(world, pixel));
        return pixel;
    }
    bool click(const Vector& world, bool ctrl = false) {
        return editor->viewports().pickPerspectiveComponent(pixelOf(world), {0, 0}, paneSize, ctrl);
    }
    std::vector<Vector> hoveredAt(const Vector& world) {
        return editor->viewports().hoveredComponent(pixelOf(world)).vertices;
    }
    // Returns a reference, so each call shows the selection as the latest click left it.
    const std::vector<Component>& selected() { return tools().componentSelection(); }
    UObject* brush = nullptr;
};

// The cube is 256 across: the camera sees its −X face, and its +X corners lie behind that face.
const Vector nearCorner{-128, 128, 128};
const Vector farCorner{128, 128, 128};

TEST_F(RenderedComponentPick, HandlesBehindTheBrushAreNeitherHoveredNorPicked) {
    ASSERT_TRUE(run("editmode vertex"));
    EXPECT_EQ(hoveredAt(nearCorner), std::vector<Vector>{nearCorner});
    // The ray to this corner covers 872 of its 1128 units of depth before reaching the near face,
    // crossing it at y = z = 128 · 872 / 1128, about 99. That is inside the face's 128, so the
    // cube itself hides the handle.
    EXPECT_TRUE(hoveredAt(farCorner).empty());
    EXPECT_TRUE(click(nearCorner));
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_TRUE(sameComponent(selected().front(), {nearCorner}));
    // On the brush itself, away from every visible handle: true, and nothing changes.
    EXPECT_TRUE(click(farCorner));
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_TRUE(sameComponent(selected().front(), {nearCorner}));
    EXPECT_EQ(editor->document().selection().primary(), brush);
}

TEST_F(RenderedComponentPick, CtrlTogglesTheNearestCandidate) {
    ASSERT_TRUE(run("editmode vertex"));
    ASSERT_TRUE(click(nearCorner, true));
    ASSERT_TRUE(click({-128, -128, 128}, true));
    EXPECT_EQ(selected().size(), 2u);
    // The second Ctrl-click on the same corner takes it out, leaving only the other one.
    ASSERT_TRUE(click(nearCorner, true));
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_TRUE(sameComponent(selected().front(), {{-128, -128, 128}}));
}

TEST_F(RenderedComponentPick, EmptySpaceClearsUnlessAdditive) {
    ASSERT_TRUE(run("editmode edge"));
    // The midpoint of the near face's vertical edge at y = 128.
    ASSERT_TRUE(click({-128, 128, 0}));
    ASSERT_EQ(selected().size(), 1u);
    const ImVec2 corner{5, 5};
    EXPECT_FALSE(editor->viewports().pickPerspectiveComponent(corner, {0, 0}, paneSize, true));
    EXPECT_EQ(selected().size(), 1u);
    EXPECT_FALSE(editor->viewports().pickPerspectiveComponent(corner, {0, 0}, paneSize, false));
    EXPECT_TRUE(selected().empty());
}

TEST_F(RenderedComponentPick, FaceModePicksTheFaceTheRayHits) {
    ASSERT_TRUE(run("editmode face"));
    const std::vector<Vector> nearFace{
        {-128, 128, 128}, {-128, -128, 128}, {-128, -128, -128}, {-128, 128, -128}};
    const std::vector<Vector> hovered = hoveredAt({-128, 10, 20});
    EXPECT_TRUE(sameComponent(hovered, nearFace));
    EXPECT_TRUE(click({-128, 10, 20}));
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_TRUE(sameComponent(selected().front(), nearFace));
}

TEST_F(RenderedComponentPick, AnotherBrushIsSelectedWithItsFaceUnlessHidden) {
    UObject* other = spawnBrush({0, 600, 0});
    // The centre of the other cube's near face; the ray to it passes clear of the first cube,
    // which ends at y = 128.
    const Vector onOther{-128, 600, 0};
    for (const char* mode : {"editmode vertex", "editmode face"}) {
        // The previous pass left the other brush as primary, so each mode starts again from the
        // first one.
        editor->document().selection().select(brush);
        ASSERT_TRUE(run(mode));
        EXPECT_TRUE(click(onOther)) << mode;
        EXPECT_EQ(editor->document().selection().primary(), other) << mode;
        const bool face = std::string(mode) == "editmode face";
        ASSERT_EQ(selected().size(), face ? 1u : 0u) << mode;
        if (face) {
            // In the other brush's own space: its −X face.
            const Component expected{
                {-128, 128, 128}, {-128, -128, 128}, {-128, -128, -128}, {-128, 128, -128}};
            // World y runs from 472 to 728 here; taking off the brush's location of 600 gives the
            // expected -128 to 128.
            EXPECT_TRUE(sameComponent(selected().front(), expected));
        }
    }
    // Still in face mode from the loop's last pass. With the other brush hidden the click hits
    // nothing, and the primary actor stays as it was.
    editor->document().selection().select(brush);
    setScriptValueAt<uint32_t>(*other, offsets::Actor::bHiddenEd, 1);
    EXPECT_FALSE(click(onOther));
    EXPECT_EQ(editor->document().selection().primary(), brush);
}

} // namespace
} // namespace hv::editor::test
