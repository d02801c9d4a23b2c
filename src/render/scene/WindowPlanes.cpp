/*
 * Turns a window polygon and an eye point into the planes that bound the view through the window.
 */
#include "render/scene/WindowPlanes.h"

#include "core/VectorMath.h"

#include <cstddef>

namespace hv {

std::vector<std::array<float, 4>> windowSidePlanes(const std::vector<Vector>& window, const Vector& eye) {
    std::vector<std::array<float, 4>> planes;
    if (window.empty())
        return planes;
    Vector centre;
    for (const Vector& p : window)
        centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(window.size()));
    planes.reserve(window.size());
    for (std::size_t k = 0; k < window.size(); ++k) {
        const Vector& a = window[k];
        const Vector& b = window[(k + 1) % window.size()];
        Vector n = unitVector(cross(a - eye, b - eye));
        // The cross product's direction depends on the winding, so the centroid picks the sign and
        // the corners may run either way round.
        if (dot(centre - eye, n) < 0.0f)
            n = -n;
        planes.push_back({n.x, n.y, n.z, -dot(n, eye)});
    }
    return planes;
}

} // namespace hv
