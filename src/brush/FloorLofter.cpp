// The floor lofter's grid and its build: top cells as quads or split triangles, four skirts and a bottom.
#include "brush/FloorLofter.h"

#include "brush/BuilderGeometry.h"
#include "brush/BuilderRounding.h"

#include <stdexcept>

namespace hv {

namespace {

constexpr int32_t maxCells = 128;

bool fail(std::string* error, const char* message) {
    if (error != nullptr)
        *error = message;
    return false;
}

// 4 × 4 cells need 5 × 5 = 25 vertices. The casts come before the sums and the product, so these
// are done in size_t rather than int32_t.
size_t vertexCount(int32_t cellsX, int32_t cellsY) {
    if (cellsX < 0 || cellsY < 0)
        return 0;
    return (static_cast<size_t>(cellsX) + 1) * (static_cast<size_t>(cellsY) + 1);
}

size_t cellCount(int32_t cellsX, int32_t cellsY) {
    if (cellsX < 0 || cellsY < 0)
        return 0;
    return static_cast<size_t>(cellsX) * static_cast<size_t>(cellsY);
}

} // namespace

// An image of 5 × 3 pixels gives 4 × 2 cells and 15 heights. image.pixels must hold width × height
// entries, because the copy reads one for each vertex.
FloorLofter::FloorLofter(const HeightImage& image, double size, double heightScale, double depth)
    : cellsX(image.width - 1), cellsY(image.height - 1), cellSize(size), renderScale(1), baseDepth(depth) {
    if (cellsX < 1 || cellsY < 1)
        return;
    resizeGrid();
    for (int32_t r = 0; r <= cellsY; ++r)
        for (int32_t c = 0; c <= cellsX; ++c)
            height(c, r) = image.pixels[static_cast<size_t>(r) * static_cast<size_t>(image.width) +
                                        static_cast<size_t>(c)] *
                           heightScale;
}

// resize works on the flat arrays, so when cellsX changes a kept entry can belong to another
// vertex: going from 4 to 5 cells across, entry 5 stops being vertex (0, 1) and becomes (5, 0).
void FloorLofter::resizeGrid() {
    heights.resize(vertexCount(cellsX, cellsY), 0.0);
    reversed.resize(cellCount(cellsX, cellsY), 0);
}

double& FloorLofter::height(int32_t column, int32_t row) {
    return heights[static_cast<size_t>(row) * (static_cast<size_t>(cellsX) + 1) +
                   static_cast<size_t>(column)];
}

void FloorLofter::applyHeightMap(const HeightImage& image, double scale) {
    // The cell counts are public and may have changed since the arrays were sized, so the arrays
    // are fitted before height() indexes them.
    resizeGrid();
    for (int32_t r = 0; r <= cellsY; ++r)
        for (int32_t c = 0; c <= cellsX; ++c) {
            const bool inside = c < image.width && r < image.height;
            height(c, r) = inside ? image.pixels[static_cast<size_t>(r) * static_cast<size_t>(image.width) +
                                                 static_cast<size_t>(c)] *
                                        scale
                                  : 0.0;
        }
}

void FloorLofter::setPolyVertex(BuilderGeometry& geometry, int32_t slot, int32_t vertex, bool bottom) const {
    if (slot < 1 || static_cast<size_t>(slot) > geometry.pending.size())
        throw std::out_of_range("builder slot " + std::to_string(slot) + " does not exist");
    const int32_t stride = cellsX + 1;
    const int32_t c = vertex % stride;
    const int32_t r = vertex / stride;
    // at() throws for a vertex past the array, while a bottom vertex does not read heights.
    const double h = bottom ? -baseDepth : heights.at(static_cast<size_t>(vertex));
    // Half the grid's extent is taken off to centre it: 4 cells of 64 run from −128 to 128 before
    // renderScale is applied.
    const double x = (c * cellSize - cellsX * cellSize * 0.5) * renderScale;
    const double y = (r * cellSize - cellsY * cellSize * 0.5) * renderScale;
    geometry.pending[static_cast<size_t>(slot - 1)] = {roundBuilderCoordinate(x), roundBuilderCoordinate(y),
                                                       roundBuilderCoordinate(h * renderScale)};
}

bool FloorLofter::build(UObject* actor, std::string* error) const {
    // Only the poly limit is turned into a message; other exceptions pass through. The limit is
    // raised while polys are collected or by the flush at the start of finish, before the actor is
    // written.
    try {
        return buildChecked(actor, error);
    } catch (const BuilderPolyLimitError& e) {
        if (error != nullptr)
            *error = e.what();
        return false;
    }
}

bool FloorLofter::buildChecked(UObject* actor, std::string* error) const {
    // At 128 × 128 cells the top takes at most 32768 polys, the skirts 512 and the bottom 1, well
    // below maxBuilderPolys.
    if (cellsX < 1 || cellsX > maxCells || cellsY < 1 || cellsY > maxCells)
        return fail(error, "The grid must have between 1 and 128 cells on each side");
    // The comparisons are negated so that NaN is refused too.
    if (!(cellSize > 0) || !(renderScale > 0))
        return fail(error, "Cell size and render scale must be positive");
    // The indexing below relies on these sizes, which no longer hold when the cell counts change
    // without resizeGrid.
    if (heights.size() != vertexCount(cellsX, cellsY) || reversed.size() != cellCount(cellsX, cellsY))
        return fail(error, "The floor grid is not initialized");
    // A vertex level with the base is refused as well, since its skirt would have no height there;
    // NaN also fails the comparison.
    for (double h : heights)
        if (!(h > -baseDepth))
            return fail(error, "Every vertex must be above the base");

    const int32_t stride = cellsX + 1;
    auto index = [stride](int32_t c, int32_t r) { return r * stride + c; };
    auto at = [this](int32_t i) { return heights[static_cast<size_t>(i)]; };
    BuilderGeometry geometry;
    // One poly of the named item through the given (vertex, bottom) corners.
    auto poly = [&](const char* item, std::initializer_list<std::pair<int32_t, bool>> corners) {
        geometry.beginPoly(item, static_cast<int32_t>(corners.size()));
        int32_t slot = 1;
        for (const auto& [vertex, bottom] : corners)
            setPolyVertex(geometry, slot++, vertex, bottom);
    };
    constexpr bool top = false, bottom = true;

    for (int32_t r = 0; r < cellsY; ++r)
        for (int32_t c = 0; c < cellsX; ++c) {
            const int32_t a = index(c, r), b = index(c + 1, r), cc = index(c + 1, r + 1), d = index(c, r + 1);
            // Only a level cell stays one quad; the exact comparison splits a sloping cell even
            // when its corners share a plane. A reversed flag of 0 cuts from a to cc, other values
            // from b to d.
            if (at(a) == at(b) && at(a) == at(cc) && at(a) == at(d)) {
                poly("FloorTOP", {{a, top}, {b, top}, {cc, top}, {d, top}});
            } else if (reversed[static_cast<size_t>(r * cellsX + c)] == 0) {
                poly("FloorTOP", {{a, top}, {b, top}, {cc, top}});
                poly("FloorTOP", {{a, top}, {cc, top}, {d, top}});
            } else {
                poly("FloorTOP", {{b, top}, {cc, top}, {d, top}});
                poly("FloorTOP", {{b, top}, {d, top}, {a, top}});
            }
        }
    // Skirts on opposite sides start from opposite levels, so that they face opposite ways. Each
    // walks its top edge against the direction of the cell beside it, which keeps the facing
    // consistent across the edge.
    for (int32_t c = 0; c < cellsX; ++c)
        poly("FloorXSIDE1",
             {{index(c, 0), bottom}, {index(c + 1, 0), bottom}, {index(c + 1, 0), top}, {index(c, 0), top}});
    for (int32_t c = 0; c < cellsX; ++c)
        poly("FloorXSIDE2", {{index(c, cellsY), top},
                             {index(c + 1, cellsY), top},
                             {index(c + 1, cellsY), bottom},
                             {index(c, cellsY), bottom}});
    for (int32_t r = 0; r < cellsY; ++r) {
        poly("FloorYSIDE1",
             {{index(0, r), top}, {index(0, r + 1), top}, {index(0, r + 1), bottom}, {index(0, r), bottom}});
        poly("FloorYSIDE2", {{index(cellsX, r), bottom},
                             {index(cellsX, r + 1), bottom},
                             {index(cellsX, r + 1), top},
                             {index(cellsX, r), top}});
    }
    // One quad covers the whole bottom, walked the other way round from the top cells so that it
    // faces away from them.
    poly("FloorBOTTOM", {{index(0, cellsY), bottom},
                         {index(cellsX, cellsY), bottom},
                         {index(cellsX, 0), bottom},
                         {index(0, 0), bottom}});
    return geometry.finish(actor, "Floor", false, error);
}

} // namespace hv
