#pragma once

#include "core/Name.h"
#include "core/Vector.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

class UObject;

// One poly of a builder's output: corners as indices into the builder's vertex list.
struct BuilderPoly {
    std::vector<int32_t> indices; // in walking order
    int32_t direction = 1;        // negative: walk the indices backwards
    Name itemName;
    uint32_t polyFlags = 0;
};

// Why builder output was refused.
enum class BuilderRefusal {
    None,
    NoModel,         // the actor, its Brush model or the model's poly list is missing
    IndexOutOfRange, // a poly refers to a vertex the list does not have
    NonFiniteVertex, // a vertex a poly uses is NaN or infinite
};

// Every index of every poly inside the vertex list and every vertex they use finite.
BuilderRefusal checkBuilderPolys(const std::vector<Vector>& vertices, const std::vector<BuilderPoly>& polys);

// Appends the polys made from one builder poly (whose indices checkBuilderPolys accepted): at most 16
// corners each, the later pieces a fan sharing the first corner ((0..15), (0, 15..29), ...); each with
// the item name and flags, base on its first corner, finalised (kept whatever finalize says) and given
// `texture`.
void appendBuilderPieces(std::vector<Poly>& out, const std::vector<Vector>& vertices, const BuilderPoly& poly,
                         UObject* texture);

} // namespace hv
