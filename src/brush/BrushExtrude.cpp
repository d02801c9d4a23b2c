/*
 * Pushes one face of a brush along an offset. An outward push leaves the old edges where they are,
 * builds a side quad on each, moves the face and lets quads merge with coplanar neighbours. Any
 * other push drags the shared corners along through moveBrushVertices. Both paths end in
 * rebuildBrushPolys, which restores normals, bases and links.
 */
#include "brush/BrushExtrude.h"

#include "brush/BrushPolyRebuild.h"
#include "brush/BrushQueries.h"
#include "brush/FiniteVector.h"
#include "core/VectorMath.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <cmath>

namespace hv {

namespace {

constexpr float minimumSquaredOffset = 1e-4f;
// A poly joins a side quad's link group when it faces the same way and lies in its plane.
constexpr float linkDot = 0.9999f;
constexpr float linkDistance = 0.001f;

// The quad runs along the edge from a to b as the old face did, so its normal points out of the
// solid. For a counter-clockwise face with normal +Z, the edge (0,0,0) to (1,0,0) and offset
// (0,0,1) give the normal (0,-1,0).
Poly sideQuad(const Poly& face, const Vector& a, const Vector& b, const Vector& offset) {
    Poly quad;
    quad.vertices = {a, b, b + offset, a + offset};
    quad.polyFlags = face.polyFlags;
    quad.texture = face.texture;
    quad.itemName = face.itemName;
    quad.link = face.link;
    quad.brushPoly = face.brushPoly;
    quad.base = a;
    quad.finalize(); // kept whatever it says, as the face's edge is
    return quad;
}

// Each side quad, in order, takes every still ungrouped poly of its texture lying in its plane.
void linkSideQuads(std::vector<Poly>& polys, size_t firstQuad) {
    // Each poly starts as its own group, so link == index also serves as the mark for "not yet
    // taken" in the loop below.
    for (size_t i = 0; i < polys.size(); ++i)
        polys[i].link = static_cast<int32_t>(i);
    for (size_t q = firstQuad; q < polys.size(); ++q) {
        const Poly& quad = polys[q];
        for (size_t i = 0; i < polys.size(); ++i) {
            // A taken poly is passed over by later quads: once poly 4 has joined quad 7 its link
            // is 7, and quad 8 skips it. A quad that was itself taken hands on the group it
            // joined.
            Poly& other = polys[i];
            if (i == q || other.link != static_cast<int32_t>(i) || other.texture != quad.texture)
                continue;
            if (dotProduct(other.normal, quad.normal) >= linkDot &&
                std::fabs(dotProduct(other.base - quad.base, quad.normal)) < linkDistance)
                other.link = quad.link;
        }
    }
}

} // namespace

bool extrudeBrushFaces(UModel& model, uint64_t face, const Vector& offset) {
    if (model.polys == nullptr || !isFinite(offset))
        return false;
    std::vector<Poly>& polys = model.polys->polys;
    // The index is checked before polys[face] is read. The size limit leaves room for one quad per
    // edge while indices still fit the 32-bit links.
    if (face >= polys.size() || polys.size() > INT32_MAX - polys[face].vertices.size() ||
        !(dotProduct(offset, offset) >= minimumSquaredOffset))
        return false;
    // This has to be a copy: both paths change the face's own vertices while the old corners are
    // still needed.
    const std::vector<Vector> corners = polys[face].vertices;
    // With normal (0,0,1), an offset of (0,0,-8) gives -8 and (8,0,0) gives 0; both only move
    // corners, as side quads would not enclose any added volume.
    if (dotProduct(polys[face].normal, offset) <= 0.0f) {
        moveBrushVertices(model, corners, offset);
        rebuildBrushPolys(model);
        return true;
    }
    const size_t firstQuad = polys.size();
    const size_t n = corners.size();
    for (size_t j = 0; j < n; ++j) {
        Poly quad = sideQuad(polys[face], corners[j], corners[(j + 1) % n], offset);
        polys.push_back(std::move(quad));
    }
    // The reference is taken only after the quads are appended, since growing the list may move
    // its elements.
    Poly& moved = polys[face];
    for (Vector& v : moved.vertices)
        v = v + offset;
    moved.base = moved.base + offset;
    // Grouping comes before the merge; the rebuild afterwards replaces these links with its own.
    linkSideQuads(polys, firstQuad);
    mergeCoplanars(model, false, true);
    rebuildBrushPolys(model);
    return true;
}

} // namespace hv
