/*
 * Creates and edits the outlines of a 2D shape document: mirroring about the origin, snapping to a
 * grid, and adding or removing corners in place.
 */
#include "brush/ShapeDocument.h"

#include <algorithm>
#include <cmath>

namespace hv {

ShapeEditor ShapeEditor::newDocument() {
    ShapeEditor document;
    document.shapes.push_back(defaultShape());
    return document;
}

void ShapeEditor::flip(bool horizontal) {
    for (Shape& shape : shapes) {
        for (ShapePoint& p : shape) {
            // With originX 10, x = 3 goes to 17, equally far on the other side.
            if (horizontal)
                p.x = (originX + originX) - p.x;
            else
                p.y = (originY + originY) - p.y;
        }
        std::reverse(shape.begin(), shape.end());
    }
}

Shape defaultShape() {
    return {{-128, -128}, {-128, 128}, {128, 128}, {128, -128}};
}

std::pair<double, double> snapToShapeGrid(double x, double y, double grid) {
    if (!(grid > 0))
        return {x, y};
    // std::round works on the double itself: no integer type to overflow for huge coordinates.
    return {std::round(x / grid) * grid, std::round(y / grid) * grid};
}

void splitShapeSide(Shape& shape, uint64_t index, double grid) {
    const uint64_t n = shape.size();
    if (index >= n)
        return;
    const ShapePoint& a = shape[index];
    const ShapePoint& b = shape[(index + 1) % n];
    // The midpoint is taken by value before the insert, which may invalidate a and b. Side 3 of
    // the default square runs from (128, −128) to (−128, −128), so splitting it appends (0, −128)
    // as point 4.
    ShapePoint mid{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
    if (grid > 0) {
        const auto [x, y] = snapToShapeGrid(mid.x, mid.y, grid);
        mid = {x, y};
    }
    shape.insert(shape.begin() + static_cast<std::ptrdiff_t>(index + 1), mid);
}

bool deleteShapeVertex(Shape& shape, uint64_t index) {
    if (index >= shape.size() || shape.size() <= 3)
        return false;
    shape.erase(shape.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

} // namespace hv
