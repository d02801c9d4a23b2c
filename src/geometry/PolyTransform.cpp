/*
 * Carries a polygon through a coordinate frame in place: points pass through the point matrix
 * relative to the pivot, directions through the vector matrix with no offset.
 */
#include "geometry/Coords.h"
#include "geometry/Poly.h"

#include <algorithm>

namespace hv {

void Poly::transform(const ModelCoords& coords, const Vector& pivot, const Vector& location,
                     float orientation) {
    textureU = transformVector(textureU, coords.vectorXform);
    textureV = transformVector(textureV, coords.vectorXform);
    base = transformVector(base - pivot, coords.pointXform) + location;
    for (Vector& v : vertices)
        v = transformVector(v - pivot, coords.pointXform) + location;
    // Mirroring flips the winding; reversing the vertices turns it back.
    if (orientation < 0.0f)
        std::reverse(vertices.begin(), vertices.end());
    normal = safeNormal(transformVector(normal, coords.vectorXform));
}

} // namespace hv
