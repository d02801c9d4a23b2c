// A right-click in the perspective pane: the actor before the surface, the surface selection, and "here".
#include "SelectionFixture.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor::test {
namespace {

// An 800 × 600 pane at (0, 0): with a field of view of 90 degrees the focal length is 400 pixels.
const ImVec2 paneSize{800, 600};
// With the camera unrotated, a click here sends the pick ray straight along +X.
const ImVec2 centre{400, 300};

// Leaves only the builder brush and whatever a test spawns within reach of the ray. The camera
// starts at the origin, so an actor's X is its depth.
class PerspectiveContextClick : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        // Out of sight, all but the builder brush, which the box room is made from.
        for (UObject* actor : editor->document().actors())
            if (actor != editor->document().builderBrush())
                setScriptValueAt(*actor, offsets::Actor::Location, Vector{-5000, -5000, -5000});
        PerspectiveCamera& camera = editor->viewports().camera();
        camera.location = {0, 0, 0};
        camera.rotation = {0, 0, 0}; // looking along +X
        camera.fov = 90.0f;
    }

    // The pane's origin is (0, 0), so mouse positions are pane pixels. The result names the menu
    // to open: "selectionContext" for an actor or empty space, "SurfacePopup" for a surface.
    std::string pick(ImVec2 mouse) {
        return editor->viewports().perspectiveContextPick(mouse, {0, 0}, paneSize);
    }
    UObject* context() const { return editor->document().selection().contextActor(); }
    UObject* node(const Vector& at, float radius) {
        UObject* actor = spawn("PathNode", at);
        setScriptValueAt(*actor, offsets::Actor::CollisionRadius, radius);
        return actor;
    }
};

TEST_F(PerspectiveContextClick, EmptySpacePutsHere256AlongTheRay) {
    editor->viewports().camera().location = {10, 20, 30};
    // A context actor left from before, so the null below shows that a miss clears it.
    editor->document().selection().setContextActor(editor->document().actors().front());
    EXPECT_EQ(pick(centre), "selectionContext");
    EXPECT_EQ(context(), nullptr);
    const Vector here = editor->viewports().addHereLocation();
    EXPECT_FLOAT_EQ(here.x, 266.0f);
    EXPECT_FLOAT_EQ(here.y, 20.0f);
    EXPECT_FLOAT_EQ(here.z, 30.0f);
}

// The size on screen is radius * 400 / depth, held to 16 to 48 pixels. Radius 15 at depth 200
// gives 30, inside the range, so 29.5 pixels off centre hits and 30.5 misses.
TEST_F(PerspectiveContextClick, PickRadiusStaysWithin16And48Pixels) {
    // Radius 1 at depth 200 would be 2 pixels; radius 1000 at depth 100 would be 4000.
    const struct {
        Vector at;
        float radius;
        float offset;
        bool picked;
    } cases[] = {{{200, 0, 0}, 1, 15.5f, true},    {{200, 0, 0}, 1, 16.5f, false},
                 {{100, 0, 0}, 1000, 47.5f, true}, {{100, 0, 0}, 1000, 48.5f, false},
                 {{200, 0, 0}, 15, 29.5f, true},   {{200, 0, 0}, 15, 30.5f, false}};
    for (const auto& c : cases) {
        UObject* actor = node(c.at, c.radius);
        EXPECT_EQ(pick({centre.x + c.offset, centre.y}), "selectionContext");
        EXPECT_EQ(context(), c.picked ? actor : nullptr) << c.radius << " " << c.offset;
        if (c.picked) {
            EXPECT_EQ(editor->document().selection().primary(), actor);
        }
        // The nodes stay in the level. Unless hidden, the one at depth 100 with its 48 pixels
        // would take the clicks of the last two cases.
        setScriptValueAt<uint32_t>(*actor, offsets::Actor::bHiddenEd, 1);
    }
}

TEST_F(PerspectiveContextClick, TheNearestActorInFrontOfTheWall) {
    buildBoxRoom(); // walls at ±256
    UObject* behind = node({300, 0, 0}, 40);
    EXPECT_EQ(pick(centre), "SurfacePopup");
    EXPECT_EQ(context(), nullptr);
    EXPECT_FALSE(editor->document().selection().contains(behind));

    // Spawned far to near, with the closest one hidden: depth 150 must win over 200 by distance,
    // and 100 must not count.
    UObject* far = node({200, 0, 0}, 40);
    UObject* nearer = node({150, 0, 0}, 40);
    UObject* hidden = node({100, 0, 0}, 40);
    setScriptValueAt<uint32_t>(*hidden, offsets::Actor::bHiddenEd, 1);
    EXPECT_EQ(pick(centre), "selectionContext");
    EXPECT_EQ(context(), nearer);
    // A selected actor keeps the selection.
    editor->document().selection().select(far);
    editor->document().selection().add(nearer);
    // The click hits `nearer`, already a member, so both actors stay and `far` remains primary.
    pick(centre);
    EXPECT_EQ(editor->document().selection().primary(), far);
    EXPECT_EQ(editor->document().selection().actors().size(), 2u);
}

TEST_F(PerspectiveContextClick, ASurfaceInTheSelectionKeepsItAnotherIsSelectedAlone) {
    buildBoxRoom();
    // A reference to the live set: assigning to it below changes the selection itself, and each
    // pick's effect shows through it.
    std::set<int32_t>& surfaces = editor->document().selection().surfaces();
    EXPECT_EQ(pick(centre), "SurfacePopup");
    ASSERT_EQ(surfaces.size(), 1u);
    const int32_t wall = *surfaces.begin();
    const Vector here = editor->viewports().addHereLocation();
    // "Here" lies 48 units in front of the wall that was hit: 256 - 48 = 208 on X.
    EXPECT_NEAR(here.x, 256.0f - 48.0f, 1e-3f);
    EXPECT_NEAR(here.y, 0.0f, 1e-3f);
    EXPECT_NEAR(here.z, 0.0f, 1e-3f);

    surfaces = {0, 1, 2, 3, 4, 5};
    // Drops one surface other than the wall, so the wall is still among the five left.
    surfaces.erase(wall == 0 ? 1 : 0);
    const std::set<int32_t> several = surfaces;
    pick(centre);
    EXPECT_EQ(surfaces, several);
    // Now the wall is not in the set, so the same click replaces the other four with it.
    surfaces.erase(wall);
    pick(centre);
    EXPECT_EQ(surfaces, (std::set<int32_t>{wall}));
}

} // namespace
} // namespace hv::editor::test
