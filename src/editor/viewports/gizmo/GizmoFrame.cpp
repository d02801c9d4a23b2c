/*
 * Supplies the geometry behind the gizmo. Frame's constructor takes the camera apart into its rows
 * and eye, then sizes the handles so that their pixel length does not depend on the object's
 * depth. project and ray go opposite ways between world and pane, both through those rows and the
 * projection. The free functions intersect a ray with a line or a plane, turn a vector, and cut a
 * ring into screen segments by way of ringBasis and project.
 */
#include "editor/viewports/gizmo/GizmoFrame.h"

#include "brush/ViewMaths.h"
#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv::editor::gizmo {

namespace {

// A handle's length on the screen: a fraction of the pane, within bounds that keep it usable.
float handleLengthPixels(const ImVec2& size) {
    // A pane of 1000 by 600 gives 90 pixels; one 200 pixels high would give 30 and is raised to
    // 40.
    return std::clamp(0.15f * std::min(size.x, size.y), 40.0f, 110.0f);
}

} // namespace

Vector matrixRow(const Matrix& m, int row) {
    const auto at = static_cast<size_t>(row * 4);
    return {m[at], m[at + 1], m[at + 2]};
}

void setMatrixRow(Matrix& m, int row, const Vector& v) {
    // The row's fourth float is left as it was, so the matrix keeps its last column.
    const auto at = static_cast<size_t>(row * 4);
    m[at] = v.x;
    m[at + 1] = v.y;
    m[at + 2] = v.z;
}

Gizmo::Frame::Frame(const Matrix& view, const Matrix& projectionMatrix, const Matrix& object,
                    Orientation orientation, const ImVec2& paneOrigin, const ImVec2& paneSize)
    : projection(projectionMatrix), origin(paneOrigin), size(paneSize) {
    // Column-major storage puts the elements of one rotation row four floats apart, with the
    // translation in 12 to 14.
    for (size_t r = 0; r < 3; ++r)
        viewRows[r] = {view[r], view[4 + r], view[8 + r]};
    // The view is a rotation and a translation: the eye is the translation taken back through the rotation.
    eye = -(viewRows[0] * view[12] + viewRows[1] * view[13] + viewRows[2] * view[14]);
    centre = matrixRow(object, 3);
    const Vector world[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        const Vector own = normalOrZero(matrixRow(object, axis));
        // An axis row of zero length has no direction, so the world's axis stands in for it even
        // in local orientation.
        const bool useWorld = orientation == Orientation::World || own == Vector{};
        axes[static_cast<size_t>(axis)] = useWorld ? world[axis] : own;
    }
    // Projecting needs the rows, the eye and the pane set above. If it fails, both handle lengths
    // stay zero.
    visible = project(centre, centrePixel);
    if (!visible)
        return;
    const float depth = dotProduct(eye - centre, viewRows[2]);
    handlePixels = handleLengthPixels(size);
    // Undoes the horizontal projection at the centre's depth: with projection[0] at 1, a pane 800
    // wide and a depth of 400, 90 pixels become 90 * 400 / 400 = 90 world units.
    handleWorld = handlePixels * depth / (projection[0] * 0.5f * size.x);
}

bool Gizmo::Frame::project(const Vector& p, ImVec2& pixel) const {
    const Vector relative = p - eye;
    const float x = dotProduct(relative, viewRows[0]);
    const float y = dotProduct(relative, viewRows[1]);
    const float z = dotProduct(relative, viewRows[2]);
    const float w = projection[3] * x + projection[7] * y + projection[11] * z + projection[15];
    // Dividing by a w near zero would blow up, and a negative one would mirror points from behind
    // the camera into the pane.
    if (w < 1e-3f)
        return false;
    const float clipX = projection[0] * x + projection[4] * y + projection[8] * z + projection[12];
    const float clipY = projection[1] * x + projection[5] * y + projection[9] * z + projection[13];
    // Clip y grows upwards and pixels grow downwards, hence the 1 - y.
    pixel = {origin.x + (clipX / w + 1.0f) * 0.5f * size.x, origin.y + (1.0f - clipY / w) * 0.5f * size.y};
    return true;
}

Vector Gizmo::Frame::ray(const ImVec2& pixel) const {
    const float ndcX = (pixel.x - origin.x) / size.x * 2.0f - 1.0f;
    const float ndcY = 1.0f - (pixel.y - origin.y) / size.y * 2.0f;
    // Solves project's equations one unit in front of the camera, where z is -1. This holds for a
    // perspective projection whose w is -z and whose x and y do not mix.
    const float x = (ndcX + projection[8]) / projection[0];
    const float y = (ndcY + projection[9]) / projection[5];
    return normalOrZero(viewRows[0] * x + viewRows[1] * y - viewRows[2]);
}

std::optional<float> lineParameter(const Vector& point, const Vector& axis, const Vector& eye,
                                   const Vector& ray) {
    const Vector w = point - eye;
    const float b = dotProduct(axis, ray);
    // The squared sine of the angle between the two unit vectors, zero when they are parallel. For
    // a point at the origin, axis (1, 0, 0), eye (5, 0, 10) and ray (0, 0, -1), b is 0 and the
    // result is 5.
    const float denominator = 1.0f - b * b;
    if (denominator < 1e-6f)
        return std::nullopt;
    return (b * dotProduct(ray, w) - dotProduct(axis, w)) / denominator;
}

std::optional<Vector> planeHit(const Vector& point, const Vector& normal, const Vector& eye,
                               const Vector& ray) {
    const float along = dotProduct(ray, normal);
    if (std::fabs(along) < 1e-6f)
        return std::nullopt;
    const float t = dotProduct(point - eye, normal) / along;
    if (t < 0.0f)
        return std::nullopt;
    return eye + ray * t;
}

Vector rotateAbout(const Vector& v, const Vector& axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rodrigues' formula; it keeps the length of v only while the axis has unit length.
    return v * c + crossProduct(axis, v) * s + axis * (dotProduct(axis, v) * (1.0f - c));
}

std::array<Vector, 2> ringBasis(const Vector& axis) {
    // The helper must not be parallel to the axis, or the cross product would vanish; an axis
    // close to Z therefore takes X instead.
    const Vector helper = std::fabs(axis.z) < 0.9f ? Vector{0, 0, 1} : Vector{1, 0, 0};
    const Vector u = normalOrZero(crossProduct(helper, axis));
    return {u, crossProduct(axis, u)};
}

void forEachRingSegment(const Gizmo::Frame& frame, const Vector& axis,
                        const std::function<void(const ImVec2& from, const ImVec2& to)>& segment) {
    const auto [u, v] = ringBasis(axis);
    ImVec2 previous;
    bool previousShown = false;
    // Runs to ringSegments inclusive, so the last of the 49 points repeats the first and closes
    // the ring. A point that fails to project drops the pieces on both sides of it.
    for (int k = 0; k <= ringSegments; ++k) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / ringSegments;
        ImVec2 pixel;
        const bool shown = frame.project(
            frame.centre + (u * std::cos(angle) + v * std::sin(angle)) * frame.handleWorld, pixel);
        if (shown && previousShown)
            segment(previous, pixel);
        previous = pixel;
        previousShown = shown;
    }
}

} // namespace hv::editor::gizmo
