#pragma once

#include "core/Name.h"
#include "core/Vector.h"
#include "geometry/Plane.h"

#include <cstdint>
#include <vector>

namespace hv {

class UObject;
struct ModelCoords;

// The outcome of classifying or splitting a poly against a plane.
enum SplitResult : int32_t {
    SplitCoplanar = 0,
    SplitFront = 1,
    SplitBack = 2,
    SplitBoth = 3,
};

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

    // Drops vertices that repeat the vertex kept before them (the first is compared with the last).
    // Returns the count kept, or 0 with the vertices emptied when fewer than 3 remain.
    int32_t fix();
    // Sets the unit normal from the vertex fan; false (the unnormalised sum kept) when it is too short.
    bool calcNormal();
    // fix, then a normal and default texture axes where missing. 0 when usable, −1 otherwise.
    int32_t finalize();
    // Flips the normal and the vertex order.
    void reverse();
    // Keeps v0..vh and gives `second` a copy of the poly with vh..vn−1, v0 (h = n / 2); both get the
    // split mark.
    void splitInHalf(Poly& second);
    // Classifies against the plane through `planeBase` with `planeNormal` within a band of ±0.25 and,
    // when it straddles and `front` is not null, writes the two halves to `front` and `back` (either may
    // be this poly: they are written last).
    SplitResult splitWithPlane(const Vector& planeBase, const Vector& planeNormal, Poly* front, Poly* back) const;
    // The same with a band of ±0.01 when `precise` is set.
    SplitResult splitWithPlanePrecise(const Vector& planeBase, const Vector& planeNormal, Poly* front, Poly* back,
                                      bool precise) const;
    // Decides the side with the ±0.25 band but cuts at the exact plane; the halves are not fixed.
    SplitResult splitWithPlaneFast(const Plane& plane, Poly* front, Poly* back) const;
    // Drops degenerate and collinear vertices; false when the rest is concave or fewer than 3 remain
    // (then the vertices are emptied).
    bool removeCollinears();
    // Takes the poly through a brush frame: positions by (p − pivot) through the point frame, plus
    // `location`; normal and texture axes through the vector frame (the texture axes unnormalised, so
    // (P − base)·textureU is kept). A negative orientation (a mirroring frame) reverses the vertex order.
    void transform(const ModelCoords& coords, const Vector& pivot, const Vector& location, float orientation);
};

// The unit vector, or (0, 0, 0) when the squared length is below 1e-8.
Vector safeNormal(const Vector& v);

} // namespace hv
