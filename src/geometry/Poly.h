#pragma once

#include "core/Name.h"
#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace hv {

class UObject;

// One editable polygon: an element of a Polys list and the working polygon of the geometry build. It is
// usable as geometry when it has at least 3 vertices and a normal. Copying copies every field and gives
// the copy its own vertex array.
struct Poly {
    Vector base;     // a point of the plane; the texture origin
    Vector normal;   // unit normal, or 0 when not yet computed
    Vector textureU; // texture axes
    Vector textureV;
    std::vector<Vector> vertices; // the corners, in polygon order
    uint32_t polyFlags = 0;
    UObject* actor = nullptr;   // the brush actor the poly came from; not owned
    UObject* texture = nullptr; // the surface texture, null for none; not owned
    Name itemName;              // a label given by the brush builder that made the poly
    int32_t link = -1;          // the surface this poly maps to, or a link group shared by polys
    int32_t brushPoly = -1;     // the originating poly in its brush's Polys list
    int16_t panU = 0;
    int16_t panV = 0;
};

} // namespace hv
