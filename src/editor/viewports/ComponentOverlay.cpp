// The component overlay of a pane outside Object mode: the handles of the edited brush's components, the
// hovered one, the selection with its edge lengths, and a lone selected vertex's coordinates.
#include "editor/brushtools/BrushTools.h"
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"
#include "editor/widgets/HintLabel.h"

#include "brush/BrushFrame.h"
#include "brush/RayHitPoly.h"
#include "package/resources/UModel.h"
#include "world/build/BrushCoords.h"

#include <algorithm>
#include <cmath>

namespace hv::editor {

namespace {

// Draws the overlay in layers: component handles first, then the hovered component, the selected
// ones, and the text labels on top. Points reach the screen through the caller's projection, so
// the same code serves perspective and orthographic panes. Hovered and cached points arrive in
// world space, while selected components are in brush space and are converted here. A component's
// number of points decides its shape: one is a vertex, two an edge, more a face.
struct ModeColours {
    ImU32 base;
    // For handles hidden behind the brush's own faces.
    ImU32 dim;
    // Fills a hovered face, with alpha low enough to leave what lies beneath visible.
    ImU32 faint;
};

ModeColours modeColours(EditMode mode) {
    switch (mode) {
    case EditMode::Vertex:
        return {IM_COL32(255, 200, 60, 255), IM_COL32(255, 200, 60, 70), IM_COL32(255, 200, 60, 40)};
    case EditMode::Edge:
        return {IM_COL32(60, 220, 255, 255), IM_COL32(60, 220, 255, 70), IM_COL32(60, 220, 255, 40)};
    // Object shares the Face colours; both leave the switch for the return below it.
    case EditMode::Face:
    case EditMode::Object:
        break;
    }
    return {IM_COL32(255, 90, 200, 255), IM_COL32(255, 90, 200, 70), IM_COL32(255, 90, 200, 40)};
}

struct SelectionColours {
    ImU32 point; // vertex squares and edge lines
    ImU32 outline;
    ImU32 fill;
};

// Orange while a drag moves the selection.
SelectionColours selectionColours(bool dragging) {
    if (dragging)
        return {IM_COL32(255, 170, 40, 255), IM_COL32(255, 170, 40, 255), IM_COL32(255, 150, 40, 70)};
    return {IM_COL32(255, 255, 255, 255), IM_COL32(255, 80, 80, 255), IM_COL32(255, 60, 60, 70)};
}

// Ends within 0.1 of each other, in order or crosswise.
bool sameEdge(const WorldSegment& a, const WorldSegment& b) {
    // Compares squared lengths to avoid a root: points 0.05 apart give 0.0025 and match, points
    // 0.2 apart give 0.04 and do not.
    const auto near = [](const Vector& p, const Vector& q) { return sizeSquared(p - q) < 0.01f; };
    return (near(a.a, b.a) && near(a.b, b.b)) || (near(a.a, b.b) && near(a.b, b.a));
}

// Neighbouring faces share edges, often with the ends swapped; without this test such an edge
// would be labelled twice.
void addEdge(std::vector<WorldSegment>& edges, const WorldSegment& edge) {
    if (std::none_of(edges.begin(), edges.end(), [&](const WorldSegment& e) { return sameEdge(e, edge); }))
        edges.push_back(edge);
}

// Every point's pixel; false when any point is not visible.
bool projectAll(const WorldProjection& project, const std::vector<Vector>& points,
                std::vector<ImVec2>& pixels) {
    // The caller's buffer is reused between calls. After a false result it is only partly filled
    // and must not be drawn.
    pixels.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        if (!project(points[i], pixels[i]))
            return false;
    return true;
}

// A short edge's label would cover it.
constexpr float minimumLabelledEdgeSquared = 24.0f * 24.0f;

} // namespace

void Viewports::dragComponents(ImDrawList* drawList, const WorldProjection& project,
                               const HoveredComponent& hovered, int32_t flags) {
    UObject* brush = document_.editBrush();
    // The model can be non-null only if the brush is, so the later uses of *brush rely on the test
    // below.
    const UModel* model = brush != nullptr ? brushModelOf(*brush) : nullptr;
    if (model == nullptr || model->polys == nullptr)
        return;
    // Bit 0 of the flags marks the perspective pane.
    const bool perspective = (flags & 1) != 0;
    const ModeColours mode = modeColours(brushTools_.editMode());
    const SelectionColours chosen =
        selectionColours(brushTools_.gizmoDragging() || brushTools_.orthoDragActive());

    const ComponentCache& cache = brushTools_.editComponents();
    for (const Vector& centre : cache.centres) {
        ImVec2 p;
        if (!project(centre, p))
            continue;
        // Occlusion is worked out for the perspective pane only; orthographic panes show their
        // handles at full strength. Hidden handles are dimmed, not left out.
        const bool hidden = perspective && pointOccluded(cache.worldPolys, camera_.location, centre);
        drawList->AddRect({p.x - 3.0f, p.y - 3.0f}, {p.x + 3.0f, p.y + 3.0f}, hidden ? mode.dim : mode.base,
                          0.0f, 0, 1.0f);
    }

    std::vector<ImVec2> pixels;
    // A shape is drawn only if all its points project, so a face with a single corner out of view
    // is skipped whole.
    if (!hovered.vertices.empty() && projectAll(project, hovered.vertices, pixels)) {
        if (pixels.size() == 1) {
            const ImVec2 p = pixels.front();
            drawList->AddRect({p.x - 6.0f, p.y - 6.0f}, {p.x + 6.0f, p.y + 6.0f}, mode.base, 0.0f, 0, 2.0f);
        } else if (pixels.size() == 2) {
            drawList->AddLine(pixels[0], pixels[1], mode.base, 3.0f);
        } else {
            // ImGui's fill expects a convex outline, so this relies on faces being convex.
            drawList->AddConvexPolyFilled(pixels.data(), static_cast<int>(pixels.size()), mode.faint);
            drawList->AddPolyline(pixels.data(), static_cast<int>(pixels.size()), mode.base,
                                  ImDrawFlags_Closed, 2.0f);
        }
    }

    // Edges are gathered across the whole selection and labelled after the loop, which removes
    // duplicates and keeps the text above the shapes. Two selected quads sharing a side give 8
    // edges but 7 labels.
    std::vector<WorldSegment> edges;
    for (const Component& component : brushTools_.componentSelection()) {
        std::vector<Vector> world;
        for (const Vector& p : component)
            world.push_back(brushToWorld(*brush, p));
        // An empty component would pass projectAll and end up in the face branch, hence the
        // separate test.
        if (world.empty() || !projectAll(project, world, pixels))
            continue;
        if (pixels.size() == 1) {
            const ImVec2 p = pixels.front();
            drawList->AddRectFilled({p.x - 4.0f, p.y - 4.0f}, {p.x + 4.0f, p.y + 4.0f}, chosen.point);
        } else if (pixels.size() == 2) {
            drawList->AddLine(pixels[0], pixels[1], chosen.point, 3.0f);
            addEdge(edges, {world[0], world[1]});
        } else {
            drawList->AddConvexPolyFilled(pixels.data(), static_cast<int>(pixels.size()), chosen.fill);
            drawList->AddPolyline(pixels.data(), static_cast<int>(pixels.size()), chosen.outline,
                                  ImDrawFlags_Closed, 2.0f);
            // The modulo adds the closing edge from the last point to the first.
            for (size_t i = 0; i < world.size(); ++i)
                addEdge(edges, {world[i], world[(i + 1) % world.size()]});
        }
    }

    for (const WorldSegment& edge : edges) {
        ImVec2 a;
        ImVec2 b;
        // The segments hold world points only, so their ends are projected again here.
        if (!project(edge.a, a) || !project(edge.b, b))
            continue;
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // The limit is in squared screen pixels: 20 by 10 gives 500, under 576, and gets no label,
        // while 20 by 15 gives 625 and does.
        if (dx * dx + dy * dy < minimumLabelledEdgeSquared)
            continue;
        // The label sits at the middle of the line on screen, but its number is the length in
        // world units: a difference of (3, 4, 0) is shown as a length of 5.
        drawCenteredLabel(drawList, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f},
                          formatTenth(std::sqrt(sizeSquared(edge.b - edge.a))));
    }

    const std::vector<Component>& selection = brushTools_.componentSelection();
    // Coordinates appear only when the selection is exactly one component with one point.
    if (perspective && selection.size() == 1 && selection.front().size() == 1) {
        const Vector world = brushToWorld(*brush, selection.front().front());
        ImVec2 p;
        // Raised 16 px so that the text does not cover the vertex square.
        if (project(world, p))
            drawCenteredLabel(drawList, {p.x, p.y - 16.0f},
                              formatTenth(world.x) + ", " + formatTenth(world.y) + ", " +
                                  formatTenth(world.z));
    }
}

} // namespace hv::editor
