/*
 * Holds the basic repairs and edits of a polygon: removing repeated vertices, deriving its normal
 * and texture axes, flipping it and halving it. finalize runs these in a fixed order, since the
 * normal needs the cleaned vertices and the default texture axes need the normal.
 */
#include "geometry/Poly.h"
#include "geometry/PolyFlags.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

bool isDuplicate(const Vector& a, const Vector& b) {
    const float t = tolerance::duplicateVertex;
    const Vector d = a - b;
    return -t < d.x && d.x < t && -t < d.y && d.y < t && -t < d.z && d.z < t;
}

bool isZero(const Vector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

} // namespace

Vector safeNormal(const Vector& v) {
    const float squared = sizeSquared(v);
    if (static_cast<double>(squared) < tolerance::minDirectionSquaredLength)
        return {};
    return v * (1.0f / std::sqrt(squared));
}

int32_t Poly::fix() {
    const size_t n = vertices.size();
    size_t kept = 0;
    size_t last = n == 0 ? 0 : n - 1; // the first vertex is compared with the last one
    for (size_t j = 0; j < n; ++j) {
        // Compares with the last kept vertex, while the array is compacted in place. For A, B, C,
        // A' the leading A is dropped as a repeat of A', which leaves B, C, A'.
        if (isDuplicate(vertices[j], vertices[last]))
            continue;
        if (kept != j)
            vertices[kept] = vertices[j];
        last = kept++;
    }
    if (kept < 3) {
        vertices.clear();
        return 0;
    }
    vertices.resize(kept);
    return static_cast<int32_t>(kept);
}

bool Poly::calcNormal() {
    normal = {};
    const size_t n = vertices.size();
    if (n < 3)
        return false;
    const Vector& v0 = vertices[0];
    // Sums the cross products of the triangles fanned from v0, so the vertex order sets the
    // direction. A unit square, counter-clockwise seen from +z, gives (0, 0, 1) twice, and the sum
    // (0, 0, 2) is scaled to length 1.
    for (size_t i = 2; i < n; ++i)
        normal = normal + cross(vertices[i - 1] - v0, vertices[i] - v0);
    const float squared = sizeSquared(normal);
    if (static_cast<double>(squared) < tolerance::minNormalSquaredLength)
        return false;
    normal = normal * static_cast<float>(1.0 / std::sqrt(static_cast<double>(squared)));
    return true;
}

int32_t Poly::finalize() {
    if (fix() < 3)
        return -1;
    // A failed calcNormal leaves its short sum behind, so a normal that short is computed again rather
    // than taken as given (a NaN normal compares false and stays).
    if (isZero(normal) || static_cast<double>(sizeSquared(normal)) < tolerance::minNormalSquaredLength) {
        if (!calcNormal())
            return -1;
    }
    if (isZero(textureU) && isZero(textureV)) {
        // Tries the directions from v0 to each vertex until one yields two usable axes. With v0 =
        // (0, 0, 0), v1 = (1, 0, 0) and normal +z, U becomes (0, 1, 0) and V (-1, 0, 0).
        for (size_t i = 1; i < vertices.size(); ++i) {
            const Vector d = vertices[0] - vertices[i];
            textureU = safeNormal(cross(d, normal));
            textureV = safeNormal(cross(normal, textureU));
            if (sizeSquared(textureU) != 0.0f && sizeSquared(textureV) != 0.0f)
                break;
        }
    }
    return 0;
}

void Poly::reverse() {
    // Both must flip together, or calcNormal would give the opposite of the stored normal.
    normal = -normal;
    std::reverse(vertices.begin(), vertices.end());
}

void Poly::splitInHalf(Poly& second) {
    second = *this;
    const size_t n = vertices.size();
    const size_t h = n / 2;
    // The halves share the diagonal from vertex h to vertex 0. Five vertices give 0, 1, 2 and 2,
    // 3, 4, 0; with fewer than four, the first half is left with under three.
    second.vertices.assign(vertices.begin() + static_cast<std::ptrdiff_t>(h), vertices.end());
    if (n > 0) {
        second.vertices.push_back(vertices[0]);
        vertices.resize(h + 1);
    }
    polyFlags |= PolyFlags::SplitFragment;
    second.polyFlags |= PolyFlags::SplitFragment;
}

} // namespace hv
