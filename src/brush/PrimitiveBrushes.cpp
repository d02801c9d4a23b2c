/*
 * Builds primitive shapes as a brush's poly list. Each shape function lays out its corners,
 * describes the faces as index lists into them with a direction and a name, and hands both to
 * setBrushPolys, which checks the whole set, empties the list and appends the pieces of each face.
 */
#include "brush/PrimitiveBrushes.h"

#include "core/IntMath.h"
#include "geometry/PolyFlags.h"
#include "package/resources/UPolys.h"

#include <cmath>
#include <numbers>

namespace hv {

namespace {

BuilderPoly builderPoly(std::vector<int32_t> indices, int32_t direction, Name itemName, uint32_t flags = 0) {
    return {std::move(indices), direction, itemName, flags};
}

} // namespace

bool setBrushPolys(UPolys& polys, const std::vector<Vector>& vertices,
                   const std::vector<BuilderPoly>& builderPolys, UObject* texture) {
    // The check has to come before the clear, since a refusal must leave the old polys in place.
    if (checkBuilderPolys(vertices, builderPolys) != BuilderRefusal::None)
        return false;
    std::vector<Poly>& out = polys.polys;
    out.clear();
    for (const BuilderPoly& poly : builderPolys)
        appendBuilderPieces(out, vertices, poly, texture);
    // Links are numbered after splitting, so the pieces of one many-cornered face get different
    // links: those at positions 6 and 7 get 6 and 7.
    for (size_t i = 0; i < out.size(); ++i)
        out[i].link = static_cast<int32_t>(i);
    return true;
}

void makeCubeBrush(UPolys& polys, UObject* texture, float sizeX, float sizeY, float sizeZ) {
    std::vector<Vector> vertices;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            for (const float sz : {-1.0f, 1.0f})
                vertices.push_back({sx * sizeX / 2, sy * sizeY / 2, sz * sizeZ / 2});
    // Going round each face in this order gives an outward normal by the right-hand rule: corners
    // 0, 1, 3 step +Z then +Y, whose cross product points to −X.
    const std::vector<BuilderPoly> faces = {
        builderPoly({0, 1, 3, 2}, 1, Name()), // −X
        builderPoly({2, 3, 7, 6}, 1, Name()), // +Y
        builderPoly({6, 7, 5, 4}, 1, Name()), // +X
        builderPoly({4, 5, 1, 0}, 1, Name()), // −Y
        builderPoly({3, 1, 5, 7}, 1, Name()), // +Z
        builderPoly({0, 2, 6, 4}, 1, Name()), // −Z
    };
    setBrushPolys(polys, vertices, faces, texture);
}

int32_t cylinderSides(int32_t sides) {
    return intClamp(sides, 3, maxCylinderSides);
}

void makeCylinderBrush(UPolys& polys, int32_t sides, UObject* texture, float radius, float height) {
    const int32_t n = cylinderSides(sides);
    const int32_t ring = 2 * n;
    std::vector<Vector> vertices;
    vertices.reserve(static_cast<size_t>(ring));
    for (int32_t k = 0; k < n; ++k) {
        const float a = static_cast<float>(2 * k) * std::numbers::pi_v<float> / static_cast<float>(n);
        const float s = std::sin(a), c = std::cos(a);
        vertices.push_back({radius * s, radius * c, -height / 2});
        vertices.push_back({radius * s, radius * c, height / 2});
    }
    const Name wall("Wall"), cap("Cap");
    std::vector<BuilderPoly> faces;
    faces.reserve(static_cast<size_t>(n) + 2);
    // Corner 2k is at the bottom and 2k + 1 above it; the modulo joins the last wall to the first.
    // With 3 sides the ring is 6, so wall 2 takes 4, 5, 1, 0.
    for (int32_t k = 0; k < n; ++k)
        faces.push_back(builderPoly({2 * k, 2 * k + 1, (2 * k + 3) % ring, (2 * k + 2) % ring}, 1, wall));
    // Both caps list their corners in the same turning sense, so their directions must be opposite
    // for them to face apart.
    BuilderPoly top = builderPoly({}, -1, cap), bottom = builderPoly({}, 1, cap);
    for (int32_t k = 0; k < n; ++k) {
        top.indices.push_back(2 * k + 1);
        bottom.indices.push_back(2 * k);
    }
    faces.push_back(std::move(top));
    faces.push_back(std::move(bottom));
    setBrushPolys(polys, vertices, faces, texture);
}

void makeSheetBrush(UPolys& polys, UObject* texture, float width, float height) {
    const std::vector<Vector> vertices = {{width / 2, height / 2, 0},
                                          {width / 2, -height / 2, 0},
                                          {-width / 2, -height / 2, 0},
                                          {-width / 2, height / 2, 0}};
    setBrushPolys(polys, vertices,
                  {builderPoly({0, 1, 2, 3}, 1, Name("Sheet"), PolyFlags::NotSolid | PolyFlags::TwoSided)},
                  texture);
}

} // namespace hv
