#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hv {

class UObject;
struct LoftShape;

// One corner of a 2D shape, in document units.
struct ShapePoint {
    double x = 0;
    double y = 0;
};

// A closed outline: side i runs from point i to point (i + 1) mod n. Either winding is allowed.
using Shape = std::vector<ShapePoint>;

// The 2D shape editor's document: an origin and the outlines drawn about it. A plain value. The
// builders read a point (x, y) as (x − originX, originY − y), so the document's y axis points down.
struct ShapeEditor {
    double originX = 0;
    double originY = 0;
    std::vector<Shape> shapes;

    // Origin (0, 0) and one shape, the default square.
    static ShapeEditor newDocument();

    // Mirrors every shape about the origin's x (horizontal) or y, then reverses each shape's points so
    // that its winding stays as it was.
    void flip(bool horizontal);

    // Every shape moved to the origin with y pointing up, counter-clockwise and triangulated, appended in
    // document order. False with the first failure's message; the document never changes.
    bool checkShapes(std::vector<LoftShape>& loftShapes, std::string* error = nullptr) const;

    // The lofts: each writes its polys into the builder brush `actor` through the builder finishing step.
    // All checks run before anything is written; a failure leaves the brush as it was.
    bool buildSheet(UObject* actor, std::string* error = nullptr) const;
    bool buildExtrude(UObject* actor, double depth, std::string* error = nullptr) const;
    bool buildExtrudeToPoint(UObject* actor, double depth, std::string* error = nullptr) const;
    bool buildExtrudeToBevel(UObject* actor, double depth, double capHeight, std::string* error = nullptr) const;
    bool buildRevolve(UObject* actor, int32_t sidesPer360, int32_t sides, std::string* error = nullptr) const;
};

// (−128, −128), (−128, 128), (128, 128), (128, −128).
Shape defaultShape();

// Each coordinate to the nearest multiple of the grid, halves away from zero; grid ≤ 0 changes nothing.
// Works in double throughout, so any finite coordinate stays finite.
std::pair<double, double> snapToShapeGrid(double x, double y, double grid);

// Inserts the (snapped, when grid > 0) midpoint of side `index` after point `index`; nothing when index ≥ n.
void splitShapeSide(Shape& shape, uint64_t index, double grid);

// Removes point `index`; false, changing nothing, when index ≥ n or the shape has 3 points or fewer.
bool deleteShapeVertex(Shape& shape, uint64_t index);

} // namespace hv
