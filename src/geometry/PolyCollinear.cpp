/*
 * Cleans a polygon's outline in two passes and checks that it is convex. The first pass builds one
 * side normal per vertex, and the second compares neighbouring normals to drop vertices on a
 * straight run. The poly's normal must be set beforehand: with a zero normal every side counts as
 * too short and the vertices are emptied.
 */
#include "geometry/Poly.h"
#include "geometry/Tolerances.h"

#include <cmath>
#include <vector>

namespace hv {

namespace {

bool sameDirection(const Vector& a, const Vector& b) {
    const float t = tolerance::collinearNormal;
    return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t && std::fabs(a.z - b.z) < t;
}

double squaredLengthInDouble(const Vector& v) {
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    return x * x + y * y + z * z;
}

} // namespace

bool Poly::removeCollinears() {
    // The outward normal of every side; a side too short to have one loses its end vertex.
    std::vector<Vector> sides;
    sides.reserve(vertices.size());
    size_t i = 0;
    while (i < vertices.size()) {
        const Vector& previous = vertices[i == 0 ? vertices.size() - 1 : i - 1];
        const Vector side = cross(vertices[i] - previous, normal);
        const double squared = squaredLengthInDouble(side);
        if (squared >= tolerance::minDirectionSquaredLength) {
            sides.push_back(side * static_cast<float>(1.0 / std::sqrt(squared)));
            // sides[i] belongs to the edge that ends at vertex i. After an erase i stays put, so
            // the next vertex is measured from the same previous one.
            ++i;
            continue;
        }
        vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(i));
        if (vertices.size() < 3) {
            vertices.clear();
            return false;
        }
    }

    size_t j = 0;
    while (j < vertices.size()) {
        const Vector& next = sides[j + 1 == sides.size() ? 0 : j + 1];
        // Vertex j joins side j and side j + 1. For (0, 0), (5, 0), (10, 0) along one edge, both
        // sides at (5, 0) have the same normal and that vertex goes.
        if (!sameDirection(sides[j], next)) {
            const SplitResult r = splitWithPlane(vertices[j], sides[j], nullptr, nullptr);
            // Some vertex lies at least the split band outside this side, so the outline is
            // concave. The vertices that remain are kept, not emptied; a smaller dent passes.
            if (r == SplitFront || r == SplitBoth)
                return false;
            ++j;
            continue;
        }
        vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(j));
        sides.erase(sides.begin() + static_cast<std::ptrdiff_t>(j));
        if (vertices.size() < 3) {
            vertices.clear();
            return false;
        }
    }
    return true;
}

} // namespace hv
