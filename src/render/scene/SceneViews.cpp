/*
 * Builds the camera data of a view: location, axes, half-angle tangents and one combined
 * view-projection matrix. makeViewFromRotator turns a rotator into axes and hands them to
 * makeView, which does all the matrix work. Both fill the caller's View and return a reference to
 * it.
 */
#include "core/VectorMath.h"
#include "render/scene/SceneRenderer.h"

#include <cmath>

namespace hv {

namespace {

constexpr float farDistance = 65536.0f;

// Row-major 4 × 4 product a · b.
void multiply(const float a[4][4], const float b[4][4], float out[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[r][k] * b[k][c];
            out[r][c] = sum;
        }
}

} // namespace

SceneRenderer::View& SceneRenderer::makeView(View& out, const Vector& location, const Coords& coords,
                                             float fov, float nearDistance) {
    // The whole view is reset first, so fields such as a zone mask or depth have to be set after
    // this call, and neither location nor coords may refer into out.
    out = View{};
    out.location = location;
    out.coords = coords;
    out.fov = fov;
    // fov is the full horizontal angle in degrees, so pi / 360 gives the half angle in radians. A
    // fov of 90 gives t = 1, and an aspect of 2 then makes tanHalfY 0.5.
    const float t = std::tan(fov * 3.1415927f / 360.0f);
    out.tanHalfX = t;
    out.tanHalfY = t / aspect;

    // The camera looks along −z of eye space, x right and y up.
    const Vector& forward = coords.xAxis;
    const Vector& right = coords.yAxis;
    const Vector& up = coords.zAxis;
    const float view[4][4] = {{right.x, right.y, right.z, -dot(right, location)},
                              {up.x, up.y, up.z, -dot(up, location)},
                              {-forward.x, -forward.y, -forward.z, dot(forward, location)},
                              {0.0f, 0.0f, 0.0f, 1.0f}};
    const float F = farDistance, N = nearDistance;
    // Depth runs from -1 at the near distance to 1 at the far one, so nearDistance must be above 0
    // and below farDistance.
    const float projection[4][4] = {{1.0f / t, 0.0f, 0.0f, 0.0f},
                                    {0.0f, aspect / t, 0.0f, 0.0f},
                                    {0.0f, 0.0f, -(F + N) / (F - N), -2.0f * F * N / (F - N)},
                                    {0.0f, 0.0f, -1.0f, 0.0f}};
    float product[4][4];
    multiply(projection, view, product);
    // Stored column by column: the element at row 0, column 3 lands at index 12.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.viewProjection[c * 4 + r] = product[r][c];
    return out;
}

SceneRenderer::View& SceneRenderer::makeViewFromRotator(View& out, const Vector& location,
                                                        const Rotator& rotation, float fov,
                                                        float nearDistance) {
    const RotatorAxes axes = rotatorAxes(rotation);
    Coords coords;
    coords.origin = {};
    coords.xAxis = axes.x;
    coords.yAxis = axes.y;
    coords.zAxis = axes.z;
    makeView(out, location, coords, fov, nearDistance);
    // Set last, because makeView clears the rotation along with everything else.
    out.rotation = rotation;
    return out;
}

} // namespace hv
