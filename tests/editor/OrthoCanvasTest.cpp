// The orthographic canvas: grid, culling, markers, icons, path colours, click picking and the move keys.
#include "SelectionFixture.h"

#include "brush/AddBrush.h"
#include "editor/viewports/ortho/OrthoCanvas.h"
#include "editor/viewports/ortho/OrthoOverlays.h"
#include "editor/viewports/ViewportKeys.h"
#include "package/resources/ULevel.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

namespace hv::editor::test {
namespace {

// Checks the drawing and picking rules of the orthographic panes, mostly at the values where an
// answer flips. The first tests pass plain numbers to free functions and need no editor. The
// picking tests work on a real document through a view of one pixel per unit, with the map's own
// actors moved far away so that spawned ones decide the result. Several of them depend on the
// order in which actors or reach specs were added.
TEST(OrthoCanvas, GridStepDoublesUntilTwelvePixels) {
    EXPECT_EQ(orthoGridStep(0.08f), 256.0f); // 128 × 0.08 = 10.24
    // 4096 × 0.002 = 8.192 pixels is still too narrow, so the step doubles once more to 16.384
    // pixels.
    EXPECT_EQ(orthoGridStep(0.002f), 8192.0f);
    // 128 is the smallest step: a closer zoom does not refine the grid below it.
    EXPECT_EQ(orthoGridStep(1.0f), 128.0f);
    EXPECT_EQ(orthoGridStep(0.09375f), 128.0f); // exactly 12 pixels
    EXPECT_GT(orthoGridStep(0.0f), 1e20f);     // ends even for a zoom that never gets there
}

TEST(OrthoCanvas, MajorLinesAtZeroAndEveryEightSteps) {
    struct Case {
        float c;
        bool major;
    };
    // With a step of 256 the major lines are 2048 apart; −1792 is seven steps and stays minor. A
    // coordinate 0.4 off a multiple still counts and one 0.6 off does not, so small float errors
    // cannot lose a major line.
    for (const Case& c : {Case{0, true}, Case{2048, true}, Case{-2048, true}, Case{256, false},
                          Case{-1792, false}, Case{4096.4f, true}, Case{4096.6f, false}}) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(isMajorGridLine(c.c, 256.0f), c.major);
    }
}

TEST(OrthoCanvas, MarkersOnTheBorderAndEdgesCulledOnlyWhollyOutside) {
    // o is the canvas's upper left corner and m its lower right one; points exactly on either
    // still count as inside.
    const ImVec2 o(10, 20);
    const ImVec2 m(110, 220);
    EXPECT_TRUE(onCanvas({10, 20}, o, m));
    EXPECT_TRUE(onCanvas({110, 220}, o, m));
    EXPECT_FALSE(onCanvas({9, 50}, o, m));
    EXPECT_FALSE(onCanvas({50, 221}, o, m));
    // A segment is dropped when both ends lie beyond the same border, even if it is long in the
    // other direction.
    EXPECT_TRUE(segmentOffCanvas({0, 0}, {9, 300}, o, m));    // both left
    EXPECT_TRUE(segmentOffCanvas({0, 221}, {300, 230}, o, m)); // both below
    EXPECT_FALSE(segmentOffCanvas({0, 0}, {300, 300}, o, m));  // crosses
    EXPECT_FALSE(segmentOffCanvas({10, 50}, {10, 60}, o, m));  // on the left border
    EXPECT_TRUE(segmentOffCanvas({9.9f, 50}, {9.9f, 60}, o, m));
    EXPECT_TRUE(segmentOffCanvas({0, 0}, {200, 10}, o, m));    // both above, though it spans the width
}

TEST(OrthoCanvas, IconSizes) {
    // 32 × 1 × 0.08 = 2.56 pixels would be hard to see, so the size is raised to the minimum of 6.
    EXPECT_EQ(iconSize(32, 1.0f, 0.08f), 6.0f);
    EXPECT_EQ(iconSize(32, 1.0f, 1.0f), 32.0f);
    // Texture size, draw scale and zoom multiply: 64 × 0.5 × 2 = 64.
    EXPECT_EQ(iconSize(64, 0.5f, 2.0f), 64.0f);
    // A texture size of zero also ends at the minimum instead of giving an empty icon.
    EXPECT_EQ(iconSize(0, 1.0f, 1.0f), 6.0f);
}

TEST(OrthoCanvas, ReachSpecsPassableByRadiusHeightAndFlag) {
    struct Case {
        int32_t radius, height, flags;
        bool shown;
    };
    // 18 and 39 are the smallest radius and height that pass, and one less in either fails. Flag
    // value 2 hides even a wide spec, while 5, which has other bits set but not that one, does
    // not.
    for (const Case& c : {Case{18, 39, 0, true}, Case{17, 39, 0, false}, Case{18, 38, 0, false},
                          Case{100, 100, 2, false}, Case{100, 100, 5, true}}) {
        ReachSpec reach;
        reach.collisionRadius = c.radius;
        reach.collisionHeight = c.height;
        reach.reachFlags = c.flags;
        EXPECT_EQ(reachSpecShown(reach), c.shown) << c.radius << " " << c.height << " " << c.flags;
    }
}

TEST(OrthoCanvas, MoveKeys) {
    struct Case {
        MoveKeys keys;
        const char* command;
    };
    // The six flags are X down, X up, Y down, Y up, Z up, Z down; note that the Z pair is the
    // other way round. Opposite keys cancel, and when no axis is left the command is empty.
    const Case cases[] = {
        {{true, true, false, false, false, false}, ""},
        {{false, false, true, false, false, false}, "move 0 -16 0"},
        {{false, true, false, false, true, false}, "move 16 0 16"},
        {{true, false, false, true, false, true}, "move -16 16 -16"},
        {{false, false, false, false, true, true}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveKeysCommand(c.keys), c.command);
}

class OrthoPicking : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        // Parks the map's own actors thousands of pixels off the canvas, so they can never be the
        // nearest.
        for (UObject* actor : editor->document().actors())
            setScriptValueAt(*actor, offsets::Actor::Location, Vector{-5000, -5000, 0});
        // This is a copy: setting its centre and zoom leaves the editor's own view as it was.
        view = editor->viewports().orthoViews()[0];
        view.centre = {0, 0};
        view.zoom = 1.0f;
    }

    // The canvas is 200 × 200 with world (0, 0) in its middle, so pixel = world + 100 on both
    // axes.
    UObject* pick(float x, float y) {
        return nearestOrthoActor(editor->document(), editor->viewports(), view, {x, y}, {0, 0}, {200, 200});
    }

    OrthoView view;
};

TEST_F(OrthoPicking, NearestUnderEightPixelsFirstOfEquals) {
    UObject* first = spawn("PathNode", {0, 0, 0});
    UObject* second = spawn("PathNode", {0, 0, 0});
    UObject* right = spawn("PathNode", {10, 0, 0});
    ASSERT_NE(second, nullptr);
    // Both actors at the origin are at distance 0, and the one spawned first wins.
    EXPECT_EQ(pick(100, 100), first);
    // The mouse is 4 pixels from the right actor and 6 from the other two.
    EXPECT_EQ(pick(106, 100), right);
    EXPECT_EQ(pick(100, 107.9f), first);
    EXPECT_EQ(pick(100, 108), nullptr); // 8 pixels away is too far
    editor->viewports().setZClipEnabled(true);
    // Z clipping is on now, so height 1000 takes the first actor out and leaves the tie to the
    // second.
    setScriptValueAt(*first, offsets::Actor::Location, Vector{0, 0, 1000});
    EXPECT_EQ(pick(100, 100), second); // clipped actors are not picked
}

TEST_F(OrthoPicking, PathLinesSkipBrokenAndPrunedSpecs) {
    UObject* a = spawn("PathNode", {0, 0, 0});
    UObject* b = spawn("PathNode", {64, 0, 0});
    // The first spec is drawn but not passable, its radius 17 being under 18. The second has no
    // end actor and the third has its last field, the pruned mark, set, so both are skipped. The
    // second line is therefore the fourth spec, running from b back to a.
    editor->document().level()->reachSpecs = {{0, a, b, 17, 100, 0, 0},
                                              {0, a, nullptr, 40, 40, 0, 0},
                                              {0, a, b, 40, 40, 0, 1},
                                              {0, b, a, 40, 40, 0, 0}};
    const std::vector<PathLine> lines = pathLines(editor->document().level());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].end.x, 64.0f);
    EXPECT_FALSE(lines[0].passable);
    EXPECT_EQ(lines[1].start.x, 64.0f);
    EXPECT_TRUE(lines[1].passable);
    EXPECT_TRUE(pathLines(nullptr).empty());
}

// Sprites and the like show their Texture; meshes and everything else only when hidden in the game.
TEST_F(OrthoPicking, IconTextureByDrawType) {
    UObject* texture = newLoadedObject(editor->document().qualifyClassName("Texture"),
                                       editor->document().level()->outermost(), 0);
    ASSERT_NE(dynamic_cast<UTexture*>(texture), nullptr);
    UObject* actor = spawn("PathNode", {0, 0, 0});
    struct Case {
        uint8_t drawType;
        bool withMesh;
        bool hidden;
        bool icon;
    };
    // Draw type 2 shows an icon when it has no mesh, or when it has one but the actor is hidden;
    // type 3 shows one only when hidden.
    const Case cases[] = {{0, false, false, true}, {1, false, false, true}, {7, false, false, true},
                          {2, false, false, true}, {2, true, false, false}, {2, true, true, true},
                          {3, false, false, false}, {3, false, true, true}};
    setScriptValueAt<UObject*>(*actor, offsets::Actor::Texture, texture);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.drawType} << c.withMesh << c.hidden);
        setScriptValueAt<uint8_t>(*actor, offsets::Actor::DrawType, c.drawType);
        // Only whether a mesh is set counts; any object stands in for one.
        setScriptValueAt<UObject*>(*actor, offsets::Actor::Mesh, c.withMesh ? texture : nullptr);
        setScriptValueAt<uint32_t>(*actor, offsets::Actor::bHidden, c.hidden ? 1 : 0);
        EXPECT_EQ(actorIconTexture(*actor), c.icon ? texture : nullptr);
    }
    // The level is a valid object but no texture, so the result must be null rather than a wrongly
    // cast pointer.
    setScriptValueAt<UObject*>(*actor, offsets::Actor::Texture, editor->document().level());
    EXPECT_EQ(actorIconTexture(*actor), nullptr);
    setScriptValueAt<UObject*>(*actor, offsets::Actor::Texture, nullptr);
    EXPECT_EQ(actorIconTexture(*actor), nullptr);
}

} // namespace
} // namespace hv::editor::test
