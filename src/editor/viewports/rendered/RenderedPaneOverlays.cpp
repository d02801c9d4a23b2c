// Overlays of the perspective pane: collision cylinders, selected surfaces and path links.
#include "editor/level/Document.h"
#include "editor/viewports/BrushOutlines.h"
#include "editor/viewports/NodeCorners.h"
#include "editor/viewports/Viewports.h"
#include "editor/viewports/ortho/OrthoOverlays.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv::editor {

namespace {

constexpr ImU32 selectedSurfaceColour = 0xFF50FF50;

} // namespace

// Draws two rings of 16 segments joined by four uprights. Radius and height are raised to at least
// 8 units, so an actor with little or no collision size still shows an outline.
void Viewports::drawCollisionCylinder(ImDrawList* drawList, UObject* actor, const ImVec2& origin,
                                      const ImVec2& size) const {
    const float r = std::max(8.0f, scriptValueAt<float>(*actor, offsets::Actor::CollisionRadius));
    const float hh = std::max(8.0f, scriptValueAt<float>(*actor, offsets::Actor::CollisionHeight));
    const Vector c = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
    // A point at angle i of 16 around Location; i = 4 is a quarter turn. Index 16 comes back to
    // the place of index 0, which closes the ring. Since z runs from -hh to hh, CollisionHeight
    // counts as half the cylinder's full height.
    auto rim = [&](int i, float z) {
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 16.0f;
        return c + Vector{r * std::cos(angle), r * std::sin(angle), z};
    };
    for (int i = 0; i < 16; ++i) {
        drawWorldSegment(drawList, rim(i, hh), rim(i + 1, hh), origin, size, selectionColour);
        drawWorldSegment(drawList, rim(i, -hh), rim(i + 1, -hh), origin, size, selectionColour);
        if (i % 4 == 0)
            drawWorldSegment(drawList, rim(i, hh), rim(i, -hh), origin, size, selectionColour);
    }
}

void Viewports::drawSelectedSurfaces(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size) const {
    const UModel* model = document_.level() ? document_.level()->model : nullptr;
    if (model == nullptr || document_.selection().surfaces().empty())
        return;
    for (const BspNode& node : model->nodes) {
        // Selection is by surface but drawing is by node: each node whose surf is selected gets
        // its own outline. Fewer than three vertices make no polygon.
        if (node.vertexCount <= 2 || document_.selection().surfaces().count(node.surf) == 0)
            continue;
        for (uint32_t i = 0; i < node.vertexCount; ++i) {
            const int32_t a = nodeCornerPoint(*model, node, i);
            // On the last pass i + 1 equals vertexCount, so nodeCornerPoint has to accept that
            // index for the outline to close.
            const int32_t b = nodeCornerPoint(*model, node, i + 1);
            // A negative index must be dropped here, as the cast to size_t would turn it into a
            // huge one.
            if (a >= 0 && b >= 0)
                drawWorldSegment(drawList, model->points[static_cast<size_t>(a)],
                                 model->points[static_cast<size_t>(b)], origin, size, selectedSurfaceColour);
        }
    }
}

void Viewports::drawPerspectivePathLinks(ImDrawList* drawList, const ImVec2& origin,
                                         const ImVec2& size) const {
    if (!showLinks_ || document_.level() == nullptr)
        return;
    // Uses the same pathLines as the orthographic panes, so both kinds of pane agree on which
    // links exist and which are passable.
    for (const PathLine& line : pathLines(document_.level()))
        drawWorldSegment(drawList, line.start, line.end, origin, size,
                         line.passable ? passableLinkColour : otherLinkColour);
}

} // namespace hv::editor
