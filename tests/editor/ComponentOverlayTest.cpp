// The component overlay by the colours and labels it puts into a draw list.
#include "SelectionFixture.h"

#include "editor/brushtools/BrushTools.h"
#include "editor/widgets/HintLabel.h"

#include "brush/BrushFrame.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <algorithm>

namespace hv::editor::test {
namespace {

// The background colour of a label's box. Text cannot be read back from a draw list, so labels are
// counted by the vertices in this colour.
constexpr ImU32 labelBox = IM_COL32(0, 0, 0, 170);

// The tests draw the overlay into ImGui's background list and look at the colours of the resulting
// vertices. One ImGui frame stays open from SetUp to TearDown, and the list is emptied before each
// drawing, so a result holds only what was drawn last.
class ComponentOverlay : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        brush = spawnBrush({0, 0, 0});
        editor->document().selection().select(brush);
        io->DisplaySize = ImVec2(1024, 768);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Called for its side effect: it builds the font atlas, which NewFrame needs. The pixels
        // themselves are not used.
        io->Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
        // The eye stands 1000 units above the origin, in line with the top-down projection, so
        // what counts as hidden agrees with what the projection shows.
        editor->viewports().camera().location = {0, 0, 1000};
    }
    void TearDown() override {
        // The frame opened in SetUp has to end before the base fixture tears down.
        ImGui::EndFrame();
        SelectionFixture::TearDown();
    }
    bool run(const std::string& line) { return editor->command(line); }
    BrushTools& tools() { return editor->brushTools(); }
    // The overlay drawn into a fresh list through the top-down projection at this zoom; its colours.
    std::vector<ImU32> overlay(int32_t flags, float zoom = 1.0f, const HoveredComponent& hovered = {}) {
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        // The reset drops earlier vertices and also the clip rectangle, so a new one is pushed
        // before anything is drawn.
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        // The origin lands on pixel (400, 300), and at zoom 1 the corner (128, 128) on (528, 428).
        // Z is dropped, so upright edges shrink to a point.
        const WorldProjection project = [zoom](const Vector& p, ImVec2& pixel) {
            pixel = ImVec2(400 + p.x * zoom, 300 + p.y * zoom);
            return true;
        };
        editor->viewports().dragComponents(list, project, hovered, flags);
        return colourOf(list);
    }
    // This counts vertices, not shapes; dividing by the vertices of one label gives a number of
    // labels.
    static size_t count(const std::vector<ImU32>& colours, ImU32 colour) {
        return static_cast<size_t>(std::count(colours.begin(), colours.end(), colour));
    }
    static bool has(const std::vector<ImU32>& colours, ImU32 colour) { return count(colours, colour) > 0; }
    // The vertices one centred label's box takes.
    size_t labelVertices() {
        // Measured by drawing one label, so the tests do not depend on how its box is built. It
        // empties the shared list, which is harmless as overlay() starts with an empty one too.
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        drawCenteredLabel(list, {100, 100}, "256");
        return count(colourOf(list), labelBox);
    }
    static std::vector<ImU32> colourOf(ImDrawList* list) {
        std::vector<ImU32> colours;
        for (const ImDrawVert& v : list->VtxBuffer)
            colours.push_back(v.col);
        return colours;
    }
    Component face(const Vector& normal) {
        for (const Poly& p : brushModelOf(*brush)->polys->polys)
            if (sizeSquared(p.normal - normal) < 1e-6f)
                return p.vertices;
        ADD_FAILURE() << "no such face";
        return {};
    }
    UObject* brush = nullptr;
};

TEST_F(ComponentOverlay, HandlesTakeTheModesColourDimWhenHiddenInPerspective) {
    // The dim colour is the base colour with its alpha lowered from 255 to 70.
    const struct {
        const char* mode;
        ImU32 base;
        ImU32 dim;
    } cases[] = {
        {"editmode vertex", IM_COL32(255, 200, 60, 255), IM_COL32(255, 200, 60, 70)},
        {"editmode edge", IM_COL32(60, 220, 255, 255), IM_COL32(60, 220, 255, 70)},
        {"editmode face", IM_COL32(255, 90, 200, 255), IM_COL32(255, 90, 200, 70)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run(c.mode));
        // With flags 0 nothing is treated as hidden, so the dim colour must be missing; flag 1
        // turns the perspective behaviour on.
        const std::vector<ImU32> flat = overlay(0);
        EXPECT_TRUE(has(flat, c.base)) << c.mode;
        EXPECT_FALSE(has(flat, c.dim)) << c.mode;
        // From above, the cube's bottom handles lie behind its top face.
        const std::vector<ImU32> perspective = overlay(1);
        EXPECT_TRUE(has(perspective, c.base)) << c.mode;
        EXPECT_TRUE(has(perspective, c.dim)) << c.mode;
    }
}

TEST_F(ComponentOverlay, HoveredAndSelectedFacesAreFilledAndOutlined) {
    ASSERT_TRUE(run("editmode face"));
    const Component top = face({0, 0, 1});
    HoveredComponent hovered;
    hovered.vertices = top;
    // Nothing is selected yet, so the faint fill with alpha 40 can come only from the hovered
    // face.
    const std::vector<ImU32> hover = overlay(0, 1.0f, hovered);
    EXPECT_TRUE(has(hover, IM_COL32(255, 90, 200, 40)));
    tools().selectComponent(top, false);
    // No hovered face is passed this time, so both the fill and the outline belong to the
    // selection.
    const std::vector<ImU32> picked = overlay(0);
    EXPECT_TRUE(has(picked, IM_COL32(255, 60, 60, 70)));
    EXPECT_TRUE(has(picked, IM_COL32(255, 80, 80, 255)));
}

TEST_F(ComponentOverlay, SharedEdgesAreLabelledOnceAndShortOnesNot) {
    ASSERT_TRUE(run("editmode face"));
    tools().selectComponent(face({0, 0, 1}), true);
    // Added to the first face, which a plain click would replace. Two faces with four edges each
    // share one, which makes seven; without the two upright ones five labels remain.
    tools().selectComponent(face({1, 0, 0}), true);
    const size_t perLabel = labelVertices();
    ASSERT_GT(perLabel, 0u);
    // Seen from above the side face's upright edges have no length on screen: the top face's four edges
    // (one shared) and the side face's bottom edge are labelled.
    EXPECT_EQ(count(overlay(0), labelBox), 5 * perLabel);
    // 256 units at zoom 0.094 are 24.06 pixels; at 0.09, 23.04.
    EXPECT_EQ(count(overlay(0, 0.094f), labelBox), 5 * perLabel);
    // The five edges are equally long on screen, so they lose their labels together once they fall
    // below the limit, which lies between 23.04 and 24.06 pixels.
    EXPECT_EQ(count(overlay(0, 0.09f), labelBox), 0u);
}

TEST_F(ComponentOverlay, ALoneVertexShowsItsCoordinatesInPerspectiveOnly) {
    ASSERT_TRUE(run("editmode vertex"));
    tools().selectComponent({{128, 128, 128}}, false);
    const size_t perLabel = labelVertices();
    EXPECT_TRUE(has(overlay(0), IM_COL32(255, 255, 255, 255)));
    // The selected vertex is drawn in white in both views, but only flag 1 adds the coordinates. A
    // second vertex takes the label away again.
    EXPECT_EQ(count(overlay(0), labelBox), 0u);
    EXPECT_EQ(count(overlay(1), labelBox), perLabel);
    tools().selectComponent({{-128, 128, 128}}, true);
    EXPECT_EQ(count(overlay(1), labelBox), 0u);
}

TEST_F(ComponentOverlay, TheSelectionTurnsOrangeWhileADragRuns) {
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    const ImU32 orange = IM_COL32(255, 170, 40, 255);
    ASSERT_TRUE(run("editmode vertex"));
    tools().selectComponent({{128, 128, 128}}, false);
    ASSERT_TRUE(tools().beginGizmoDrag());
    EXPECT_TRUE(has(overlay(0), orange));
    // The drag colour replaces the white and is not drawn on top of it.
    EXPECT_FALSE(has(overlay(0), white));
    tools().cancelComponentDrag();
    EXPECT_TRUE(has(overlay(0), white));
    // A click in an orthographic view on the selected vertex starts a drag as well, without the
    // gizmo.
    ASSERT_TRUE(tools().orthoComponentClick({{{128, 128, 128}}}, false, 0));
    EXPECT_TRUE(has(overlay(0), orange));
    // This frame, with its last argument false, ends the drag, and the selection loses its orange.
    tools().orthoDragFrame(0, 1, 0, 0, false);
    EXPECT_FALSE(has(overlay(0), orange));
    // A selected face: fill and outline.
    ASSERT_TRUE(run("editmode face"));
    tools().selectComponent(face({0, 0, 1}), false);
    ASSERT_TRUE(tools().beginGizmoDrag());
    const std::vector<ImU32> dragged = overlay(0);
    EXPECT_TRUE(has(dragged, IM_COL32(255, 150, 40, 70)));
    EXPECT_TRUE(has(dragged, orange));
    EXPECT_FALSE(has(dragged, IM_COL32(255, 60, 60, 70)));
    tools().cancelComponentDrag();
}

TEST_F(ComponentOverlay, ExtentsAreLabelledUnlessTheBoxIsSmallBothWays) {
    const size_t perLabel = labelVertices();
    // A copy, so centring it and setting its zoom leaves the editor's own view as it was.
    OrthoView top = editor->viewports().orthoViews()[0];
    top.centre = {0, 0};
    top.zoom = 1.0f;
    // The labels come in pairs. One side of 49 or 50 pixels is enough for both, even when the
    // other is only 10; with 47 both ways there are none.
    const struct {
        const char* mode;
        Vector scale; // of the 256 cube, so at zoom 1 its box in pixels
        size_t labels;
    } cases[] = {
        {"editmode vertex", {50.0f / 256, 10.0f / 256, 1}, 2},
        {"editmode vertex", {47.0f / 256, 47.0f / 256, 1}, 0},
        {"editmode vertex", {47.0f / 256, 49.0f / 256, 1}, 2},
        {"editmode object", {50.0f / 256, 10.0f / 256, 1}, 2},
        {"editmode object", {47.0f / 256, 47.0f / 256, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.scale.x * 256));
        ASSERT_TRUE(run(c.mode));
        setBrushScale(*brush, c.scale);
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        editor->viewports().drawBrushExtents(list, top, {0, 0}, {800, 600});
        EXPECT_EQ(count(colourOf(list), labelBox), c.labels * perLabel);
    }
    // In Object mode only a selected brush has extents.
    editor->document().selection().select(nullptr);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    // Back to the full 256 pixels, so the missing labels come from the missing selection and not
    // from the size.
    setBrushScale(*brush, {1, 1, 1});
    editor->viewports().drawBrushExtents(list, top, {0, 0}, {800, 600});
    EXPECT_EQ(count(colourOf(list), labelBox), 0u);
}

} // namespace
} // namespace hv::editor::test
