// The Z clip of the top view and the selection box.
#include "SelectionFixture.h"

#include "core/ScriptValues.h"
#include "editor/viewports/ortho/BoxSelect.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor::test {
namespace {

class ZClipAndBox : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        // The new map's own actors out of every box below.
        for (UObject* actor : editor->document().actors())
            setScriptValueAt(*actor, offsets::Actor::Location, Vector{-5000, -5000, -5000});
        low = spawn("PathNode", {-50, -50, 0});
        high = spawn("PathNode", {50, 50, 1000});
        hidden = spawn("PathNode", {10, 10, 0});
        setScriptValueAt<uint32_t>(*hidden, offsets::Actor::bHiddenEd, 1);
        tall = spawnBrush({0, 0, 5000});
        // Views centred on the origin at one pixel per unit over a 200 × 200 canvas at (0, 0): pixel =
        // world + 100 across; down the top view +Y, down the front view −Z.
        for (OrthoView& view : editor->viewports().orthoViews()) {
            view.centre = {0, 0};
            view.zoom = 1.0f;
        }
        editor->viewports().setZClipEnabled(true);
    }

    std::vector<std::string> boxed(int viewIndex, ImVec2 start, ImVec2 end, bool ctrl = false) {
        return names(boxSelection(editor->document(), editor->viewports(),
                                  editor->viewports().orthoViews()[viewIndex], {0, 0}, {200, 200}, start, end,
                                  ctrl));
    }

    UObject* low = nullptr;
    UObject* high = nullptr;
    UObject* hidden = nullptr;
    UObject* tall = nullptr;
};

TEST_F(ZClipAndBox, ActorsClippedOnlyInTheTopView) {
    const OrthoView& top = editor->viewports().orthoViews()[0];
    const OrthoView& front = editor->viewports().orthoViews()[1];
    EXPECT_FALSE(editor->viewports().actorZClipped(low, top));
    EXPECT_TRUE(editor->viewports().actorZClipped(high, top));
    EXPECT_FALSE(editor->viewports().actorZClipped(high, front));
    EXPECT_FALSE(editor->viewports().actorZClipped(tall, top)); // brushes are cut edge by edge
    EXPECT_TRUE(editor->viewports().actorZClipped(hidden, front));
    editor->viewports().setZClipEnabled(false);
    EXPECT_FALSE(editor->viewports().actorZClipped(high, top));
    EXPECT_TRUE(editor->viewports().actorZClipped(hidden, top));
    // The range is inclusive.
    editor->viewports().setZClipEnabled(true);
    setScriptValueAt(*high, offsets::Actor::Location, Vector{50, 50, 256});
    EXPECT_FALSE(editor->viewports().actorZClipped(high, top));
}

TEST_F(ZClipAndBox, EdgesCutToTheRangeInTheTopView) {
    const OrthoView& top = editor->viewports().orthoViews()[0];
    WorldSegment crossing{{0, 0, -512}, {0, 64, 512}};
    ASSERT_TRUE(editor->viewports().segmentInZClip(top, crossing));
    EXPECT_EQ(crossing.a.z, -256.0f);
    EXPECT_EQ(crossing.a.y, 16.0f);
    EXPECT_EQ(crossing.b.z, 256.0f);
    EXPECT_EQ(crossing.b.y, 48.0f);
    WorldSegment above{{0, 0, 300}, {0, 0, 900}};
    EXPECT_FALSE(editor->viewports().segmentInZClip(top, above));
    EXPECT_TRUE(editor->viewports().segmentInZClip(editor->viewports().orthoViews()[2], above));
    EXPECT_EQ(above.b.z, 900.0f);
}

TEST_F(ZClipAndBox, BoxSelection) {
    const std::string lowName = low->name.str();
    const std::string highName = high->name.str();
    const std::string tallName = tall->name.str();
    struct Case {
        const char* what;
        int view;
        ImVec2 start, end;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Top: world (x, y) = pixel − 100; the high actor is clipped, the tall brush is boxed by Location.
        {"top, whole canvas", 0, {0, 0}, {200, 200}, {lowName, tallName}},
        {"top, reversed", 0, {200, 200}, {0, 0}, {lowName, tallName}},
        {"top, edge on the actor", 0, {50, 50}, {60, 60}, {lowName}},
        {"top, just past it", 0, {51, 51}, {60, 60}, {}},
        // Front: (x, z) with z growing up the screen; nothing is clipped.
        {"front, high actor", 1, {140, -950}, {160, 0}, {highName}},
        {"front, reversed", 1, {160, 0}, {140, -950}, {highName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boxed(c.view, c.start, c.end), c.expected);
    }
}

TEST_F(ZClipAndBox, CtrlAppendsTheOldSelection) {
    editor->document().selection().select(high);
    EXPECT_EQ(boxed(0, {40, 40}, {60, 60}, true), (std::vector<std::string>{low->name.str(), high->name.str()}));
}

TEST_F(ZClipAndBox, ShortDragsAreClicks) {
    EXPECT_TRUE(isBoxClick({10, 10}, {13.9f, 6.1f}));
    EXPECT_FALSE(isBoxClick({10, 10}, {14, 10}));
    EXPECT_FALSE(isBoxClick({10, 10}, {10, 6}));
}

} // namespace
} // namespace hv::editor::test
