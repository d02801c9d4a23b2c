/*
 * Checks a builder's polys and turns each into one or more brush polys of limited size.
 * checkBuilderPolys must accept the lists first, because the appending step reads vertices by
 * index without testing them. Corners are put in walking order, then cut into runs that each go
 * through appendPiece with the first corner in front, so a long poly becomes a fan around that
 * corner.
 */
#include "brush/BuilderPoly.h"

#include "brush/FiniteVector.h"

#include <algorithm>

namespace hv {

namespace {

constexpr size_t maxPieceCorners = 16;

void appendPiece(std::vector<Poly>& out, const std::vector<Vector>& vertices, const BuilderPoly& poly,
                 UObject* texture, int32_t first, const int32_t* rest, size_t restCount) {
    Poly piece;
    piece.link = -1;
    piece.brushPoly = -1;
    piece.itemName = poly.itemName;
    piece.polyFlags = poly.polyFlags;
    if (first >= 0) {
        piece.base = vertices[static_cast<size_t>(first)];
        piece.vertices.reserve(restCount + 1);
        piece.vertices.push_back(piece.base);
        for (size_t i = 0; i < restCount; ++i)
            piece.vertices.push_back(vertices[static_cast<size_t>(rest[i])]);
    }
    piece.finalize();
    piece.texture = texture;
    out.push_back(std::move(piece));
}

} // namespace

BuilderRefusal checkBuilderPolys(const std::vector<Vector>& vertices, const std::vector<BuilderPoly>& polys) {
    for (const BuilderPoly& poly : polys)
        for (const int32_t index : poly.indices) {
            // The index is tested before it is used, since the next test reads the vertex.
            if (index < 0 || static_cast<size_t>(index) >= vertices.size())
                return BuilderRefusal::IndexOutOfRange;
            if (!isFinite(vertices[static_cast<size_t>(index)]))
                return BuilderRefusal::NonFiniteVertex;
        }
    return BuilderRefusal::None;
}

void appendBuilderPieces(std::vector<Poly>& out, const std::vector<Vector>& vertices, const BuilderPoly& poly,
                         UObject* texture) {
    std::vector<int32_t> indices = poly.indices;
    if (poly.direction < 0)
        std::reverse(indices.begin(), indices.end());
    const size_t k = indices.size();
    if (k == 0) {
        appendPiece(out, vertices, poly, texture, -1, nullptr, 0);
        return;
    }
    // Piece j is the first corner followed by corners 1 + 14j .. 15 + 14j: each piece after the first
    // starts again at the last corner of the one before.
    for (size_t run = 1;; run += maxPieceCorners - 2) {
        // With 20 corners, run 1 ends at 16 and takes corners 1 to 15; run 15 ends at 20 and takes
        // 15 to 19, a piece of 6. A poly of one corner gives a piece with that corner alone.
        const size_t end = std::min(run + maxPieceCorners - 1, k);
        appendPiece(out, vertices, poly, texture, indices[0], indices.data() + std::min(run, k),
                    end - std::min(run, k));
        if (end >= k)
            break;
    }
}

} // namespace hv
