// The component gizmo's brush side: where it stands on the selection, what a drag matrix does to the
// selected vertices or faces, and the undo step of one drag.
#include "editor/brushtools/BrushTools.h"
#include "editor/brushtools/EditModeTables.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/widgets/HintLabel.h"
#include "editor/widgets/IconFont.h"

#include "brush/BrushExtrude.h"
#include "brush/BrushFrame.h"
#include "brush/BrushPolyRebuild.h"
#include "brush/BrushQueries.h"
#include "brush/EditorGrid.h"
#include "brush/GridSnap.h"
#include "core/VectorMath.h"
#include "package/resources/ModelRebuild.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <algorithm>
#include <cmath>

namespace hv::editor {

namespace {

// The matrix is stored column by column, four floats each: columns 0 to 2 are the axes and column
// 3, at m[12] to m[14], is the translation.
Vector column(const BrushTools::GizmoMatrix& m, size_t index) {
    return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2]};
}

// Leaves the column's fourth float alone. axesMatrix therefore starts from zeros and sets m[15] to
// 1 itself.
void setColumn(BrushTools::GizmoMatrix& m, size_t index, const Vector& v) {
    m[index * 4] = v.x;
    m[index * 4 + 1] = v.y;
    m[index * 4 + 2] = v.z;
}

BrushTools::GizmoMatrix axesMatrix(const Vector& x, const Vector& y, const Vector& z, const Vector& origin) {
    BrushTools::GizmoMatrix m{};
    setColumn(m, 0, x);
    setColumn(m, 1, y);
    setColumn(m, 2, z);
    setColumn(m, 3, origin);
    m[15] = 1.0f;
    return m;
}

// For a unit vector a result close to 1 means that it runs almost along one of the axes, which is
// how gizmoDragValues uses it.
float largestComponent(const Vector& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

} // namespace

bool BrushTools::extruding() const {
    return gizmoMode_ == GizmoMode::Extrude && editMode_ == EditMode::Face;
}

// Sets the pivot, the matrix and the pull direction from the current selection. False means that
// there is nothing to stand on, or no direction to extrude in.
bool BrushTools::placeComponentGizmo() {
    UObject* brush = document_.editBrush();
    const UModel* model = brush != nullptr ? brushModelOf(*brush) : nullptr;
    if (model == nullptr || gizmoMode_ == GizmoMode::Off || componentSelection_.empty() ||
        model->polys == nullptr || !brushFrameInvertible(*brush))
        return false;
    // During a drag the matrix holds the user's movement and the pivot is the point it is measured
    // from. Placing the gizmo again would wipe out both.
    if (gizmoDragging_)
        return true;
    const std::vector<Vector> positions = selectedVertexPositions();
    Vector sum;
    for (const Vector& p : positions)
        sum = sum + brushToWorld(*brush, p);
    // The mean runs over distinct positions, so a corner shared by two selected faces counts once:
    // two quads with a common edge give 6 points, not 8.
    gizmoPivot_ = sum * (1.0f / static_cast<float>(positions.size()));
    if (!extruding()) {
        gizmoMatrix_ = axesMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, gizmoPivot_);
        extrudeDirection_ = {0.0f, 0.0f, 1.0f};
        return true;
    }
    Vector normals;
    for (const Component& face : componentSelection_) {
        const int32_t index = findBrushFace(*model, face);
        if (index < 0)
            continue;
        const Poly& poly = model->polys->polys[static_cast<size_t>(index)];
        normals = normals + (brushToWorld(*brush, poly.base + poly.normal) - brushToWorld(*brush, poly.base));
    }
    // No face found, or normals that cancel out: there is no direction to pull in.
    if (sizeSquared(normals) < 1e-4f)
        return false;
    const Vector n = unitVector(normals);
    // The helper axis must not be parallel to n, or the cross product would vanish. For n = (0, 0,
    // 1) it is the x axis, which gives a = (0, -1, 0) and a second axis of (1, 0, 0), still a
    // right-handed frame with n as its z axis.
    const Vector up = std::fabs(n.z) < 0.9f ? Vector{0, 0, 1} : Vector{1, 0, 0};
    const Vector a = unitVector(crossProduct(up, n));
    gizmoMatrix_ = axesMatrix(a, crossProduct(n, a), n, gizmoPivot_);
    extrudeDirection_ = n;
    return true;
}

bool BrushTools::beginGizmoDrag() {
    const std::string label = extruding()
                                  ? "Extrude faces"
                                  : std::string(gizmoModeNames[static_cast<size_t>(gizmoMode_)]) + " " +
                                        toLower(editModeNames[static_cast<size_t>(editMode_)]) + "s";
    // The true raises gizmoDragging_ rather than orthoDragActive_, and it is the flag that
    // applyGizmoDrag and endGizmoDrag test.
    return beginComponentDrag(true, label);
}

// Turns the raw gizmo matrix into snapped values without changing any member. Applying, ending and
// the hint all read the drag through here, so the geometry, the moved selection and the number
// shown agree.
BrushTools::GizmoDragValues BrushTools::gizmoDragValues() const {
    GizmoDragValues values;
    values.matrix = gizmoMatrix_;
    values.translation = column(gizmoMatrix_, 3);
    // A running drag stays with the brush it began on; before one, the hint is worked out for the
    // edited brush.
    const UObject* brush = drag_.actor != nullptr ? drag_.actor : document_.editBrush();
    if (brush == nullptr)
        return values;
    const EditorGrid& grid = *editorGrid();
    const std::vector<Vector> positions = selectedVertexPositions();
    if (gizmoMode_ == GizmoMode::Move && grid.snap && !positions.empty()) {
        // The first selected vertex lands on the grid; the others keep their offsets from it.
        const Vector first = brushToWorld(*brush, positions.front());
        // On one axis, with a grid of 8 and rounding to the nearest line: pivot 10, first vertex 3
        // and translation 17 mean a move of 7. The vertex would reach 10, snaps to 8, and the
        // translation becomes 8 - 3 + 10 = 15, a move of 5.
        values.translation = snapToGrid(first + values.translation - gizmoPivot_) - first + gizmoPivot_;
        setColumn(values.matrix, 3, values.translation);
    }
    // Projecting the movement on the pull direction drops any sideways part.
    float d = dotProduct(values.translation - gizmoPivot_, extrudeDirection_);
    if (extruding() && grid.snap) {
        // Along an axis the first corner of the first face lands on a grid line: from 5 with a
        // pull of 6 it would reach 11, snaps to 8 on a grid of 8, and d becomes 3. In a slanting
        // direction snapping the point would bend the path, so the length is rounded instead, 13
        // to 16. A grid size of 0 leaves d as it is, since it is the divisor.
        if (largestComponent(extrudeDirection_) > 0.999f && !componentSelection_.empty() &&
            !componentSelection_.front().empty()) {
            const Vector from = brushToWorld(*brush, componentSelection_.front().front());
            d = dotProduct(snapToGrid(from + extrudeDirection_ * d) - from, extrudeDirection_);
        } else if (grid.gridSize.x != 0.0f) {
            d = std::round(d / grid.gridSize.x) * grid.gridSize.x;
        }
    }
    values.distance = d;
    // As the difference of two points this is free of the brush's translation, so it can be added
    // to any brush-space position.
    values.offset =
        worldToBrush(*brush, gizmoPivot_ + extrudeDirection_ * d) - worldToBrush(*brush, gizmoPivot_);
    return values;
}

// Takes a brush-space point to the world, applies the matrix about the pivot and brings it back.
// With unit axes and the translation at the pivot the point returns to where it was. Needs
// drag_.actor, so it can be called only while a drag is recorded.
Vector BrushTools::gizmoVertexTransform(const GizmoDragValues& values, const Vector& point) const {
    const UObject& brush = *drag_.actor;
    const Vector v = brushToWorld(brush, point) - gizmoPivot_;
    const Vector moved = column(values.matrix, 0) * v.x + column(values.matrix, 1) * v.y +
                         column(values.matrix, 2) * v.z + values.translation;
    return worldToBrush(brush, moved);
}

void BrushTools::applyGizmoDrag() {
    if (!gizmoDragging_ || drag_.model == nullptr || drag_.model->polys == nullptr)
        return;
    const GizmoDragValues values = gizmoDragValues();
    // The matrix describes the whole drag, not the step since the last frame, so each call starts
    // again from the polys saved at its beginning; otherwise the movement would add up. The
    // selection also keeps its starting positions until the end, and the faces are found by those.
    drag_.model->polys->polys = dragStartPolys_;
    if (extruding()) {
        for (const Component& face : componentSelection_) {
            const int32_t index = findBrushFace(*drag_.model, face);
            if (index >= 0)
                extrudeBrushFaces(*drag_.model, static_cast<uint64_t>(index), values.offset);
        }
    } else {
        transformBrushVertices(*drag_.model, selectedVertexPositions(),
                               [&](const Vector& p) { return gizmoVertexTransform(values, p); });
        // While dragging, just the bounds follow the moved vertices; rebuildBrushPolys waits for
        // endGizmoDrag.
        refreshBounds(*drag_.model);
    }
    host_.forgetBrushEdges(drag_.actor);
}

// The model already holds what the last applyGizmoDrag wrote. What remains is to move the
// selection along and to commit, or to cancel if the drag went nowhere.
void BrushTools::endGizmoDrag() {
    if (!gizmoDragging_)
        return;
    const GizmoDragValues values = gizmoDragValues();
    if (extruding()) {
        // A pull of a hundredth of a unit or less counts as no drag and leaves no undo step.
        if (std::fabs(values.distance) <= 0.01f) {
            cancelComponentDrag();
            return;
        }
        for (Component& face : componentSelection_)
            for (Vector& p : face)
                p = p + values.offset;
        const size_t faces = componentSelection_.size();
        commitComponentDrag("extruded " + std::to_string(faces) + (faces == 1 ? " face" : " faces"));
        return;
    }
    const std::vector<Vector> positions = selectedVertexPositions();
    // The squared length is compared, so 1e-4 stands for 0.01 brush units. One vertex beyond that
    // is enough to keep the drag.
    const bool moved = std::any_of(positions.begin(), positions.end(), [&](const Vector& p) {
        return sizeSquared(gizmoVertexTransform(values, p) - p) > 1e-4f;
    });
    if (!moved) {
        cancelComponentDrag();
        return;
    }
    rebuildBrushPolys(*drag_.model);
    // Has to come before the commit, which empties drag_, because gizmoVertexTransform reads the
    // actor from it.
    for (Component& component : componentSelection_)
        for (Vector& p : component)
            p = gizmoVertexTransform(values, p);
    commitComponentDrag("edited " + std::to_string(positions.size()) + " brush vertices");
}

std::string BrushTools::gizmoHint() const {
    const GizmoDragValues values = gizmoDragValues();
    const GizmoMatrix& m = values.matrix;
    if (extruding())
        return iconLabel(iconGlyph(extrudeGlyph).c_str(), formatTenth(values.distance).c_str());
    switch (gizmoMode_) {
    case GizmoMode::Rotate: {
        // The diagonal of a rotation matrix adds up to 1 + 2 cos(angle): a quarter turn about z
        // gives 0 + 0 + 1, so the cosine is 0 and the hint reads 90 degrees. The clamp keeps
        // rounding errors from pushing acos outside its range, where it returns NaN.
        const float cosine = std::clamp((m[0] + m[5] + m[10] - 1.0f) / 2.0f, -1.0f, 1.0f);
        const float degrees = std::acos(cosine) * 180.0f / 3.1415927f;
        return iconLabel(iconGlyph(rotateGlyph).c_str(), (formatTenth(degrees) + "\xC2\xB0").c_str());
    }
    case GizmoMode::Scale:
        // The axes start a drag with length 1, so each column's length is the scale factor along
        // that axis.
        return iconLabel(iconGlyph(scaleGlyph).c_str(), (formatTenth(vectorSize(column(m, 0))) + " x " +
                                                         formatTenth(vectorSize(column(m, 1))) + " x " +
                                                         formatTenth(vectorSize(column(m, 2))))
                                                            .c_str());
    default: {
        const Vector d = values.translation - gizmoPivot_;
        return iconLabel(iconGlyph(moveGlyph).c_str(),
                         (formatTenth(d.x) + ", " + formatTenth(d.y) + ", " + formatTenth(d.z) + "   " +
                          iconGlyph(lengthGlyph) + " " + formatTenth(vectorSize(d)))
                             .c_str());
    }
    }
}

} // namespace hv::editor
