/*
 * Checks outlines and cuts them into triangles for lofting. ShapeEditor::checkShapes moves each
 * shape to the document's origin, flips y, makes it counter-clockwise and passes it to
 * triangulateShape. That tests the point count, then the sides, then the area, and only then clips
 * ears, stopping at the first failure with its message.
 */
#include "brush/ShapeTriangulation.h"

#include "brush/ShapeTriangulationSteps.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hv {

namespace {

bool fail(std::string* error, const char* message) {
    if (error != nullptr)
        *error = message;
    return false;
}

} // namespace

double shapeSignedArea(const std::vector<ShapePoint>& points) {
    const size_t n = points.size();
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const ShapePoint& a = points[i];
        const ShapePoint& b = points[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return 0.5 * sum;
}

bool triangulateShape(const std::vector<ShapePoint>& points, std::vector<ShapeTriangle>& triangles,
                      std::string* error) {
    triangles.clear();
    const size_t n = points.size();
    if (n < 3)
        return fail(error, "A shape needs at least 3 vertices");
    const shapetri::SideFault fault = shapetri::firstSideFault(points);
    if (fault.side < n)
        return fail(error, fault.doubled ? "Two neighbouring vertices of a shape are at the same place"
                                         : "The sides of a shape cross each other");
    const double area = shapeSignedArea(points);
    if (std::fabs(area) < shapeEpsilon)
        return fail(error, "A shape has no area");
    // Reverses the index list instead of the points, so clipEars gets counter-clockwise order
    // while the triangles still index the caller's list.
    std::vector<uint64_t> order(n);
    std::iota(order.begin(), order.end(), uint64_t{0});
    if (area < 0)
        std::reverse(order.begin(), order.end());
    if (!shapetri::clipEars(points, std::move(order), triangles))
        return fail(error, "A shape cannot be broken into triangles");
    return true;
}

bool ShapeEditor::checkShapes(std::vector<LoftShape>& loftShapes, std::string* error) const {
    if (shapes.empty())
        return fail(error, "There are no shapes to process");
    for (const Shape& shape : shapes) {
        LoftShape prepared;
        prepared.points.reserve(shape.size());
        // With the origin at (1, 2), the point (3, 5) becomes (2, -3). Negating y mirrors the
        // outline and so swaps its winding, which is why the area's sign is tested afterwards.
        for (const ShapePoint& p : shape)
            prepared.points.push_back({p.x - originX, -(p.y - originY)});
        // Must come before triangulateShape, whose triangles index the points in their final
        // order.
        if (shapeSignedArea(prepared.points) < 0)
            std::reverse(prepared.points.begin(), prepared.points.end());
        if (!triangulateShape(prepared.points, prepared.triangles, error))
            return false;
        loftShapes.push_back(std::move(prepared));
    }
    return true;
}

} // namespace hv
