/*
 * Holds the geometry behind surface lightmaps: placing a model in the world, locating grid samples
 * on a surface, and bounding the samples a light can reach. surfaceHasLightmap is the test to make
 * first, as checkedSurfaceFrame and the functions built on it throw on a bad index. Sample
 * positions and light rectangles are worked out in model space; SurfaceTransform carries points
 * and normals to world space.
 */
#include "geometry/BspModel.h"
#include "render/ClampedInt.h"
#include "render/lighting/LightTables.h"
#include "render/lighting/SurfaceLightmap.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

bool inRange(int32_t index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

Vector normalised(const Vector& v) {
    const float lengthSquared = dot(v, v);
    // Written as a negated comparison so that NaN also ends up as the zero vector.
    if (!(lengthSquared >= 1e-8f))
        return {};
    return v * (1.0f / std::sqrt(lengthSquared));
}

// One axis of the light's reach: the samples whose centres lie within `reach` (along the axis) of `centre`.
void rectAxis(float centre, float reach, float spacing, int32_t clampTo, int32_t& lo, int32_t& hi) {
    // Centre 40, reach 24 and spacing 16 give 16 / 16 = 1 and 64 / 16 = 4, so samples 1, 2 and 3.
    // A light off the grid leaves lo at or above hi, and hi may even be negative; such a range is
    // empty.
    lo = std::max(0, clampedInt(std::nearbyint((centre - reach) / spacing)));
    hi = std::min(clampTo, clampedInt(std::nearbyint((centre + reach) / spacing)));
}

} // namespace

Vector SurfaceTransform::point(const Vector& p) const {
    if (identity)
        return p;
    const Vector d = p - pivot;
    return translation + axisX * (d.x * scale.x) + axisY * (d.y * scale.y) + axisZ * (d.z * scale.z);
}

Vector SurfaceTransform::normal(const Vector& n) const {
    if (identity)
        return n;
    // Normals are divided by the scale so that they stay perpendicular to the scaled surface. With
    // scale (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, still at right
    // angles to the edge (1, −1, 0), which becomes (2, −1, 0). No scale component may be zero.
    return normalised(axisX * (n.x / scale.x) + axisY * (n.y / scale.y) + axisZ * (n.z / scale.z));
}

Vector SurfaceTransform::toModel(const Vector& p) const {
    if (identity)
        return p;
    const Vector d = p - translation;
    // Dot products undo the rotation only while the three axes are unit length and mutually
    // perpendicular.
    return Vector{dot(d, axisX) / scale.x, dot(d, axisY) / scale.y, dot(d, axisZ) / scale.z} + pivot;
}

bool surfaceHasLightmap(const BspModel& model, int32_t surface) {
    if (!inRange(surface, model.surfs.size()))
        return false;
    const BspSurf& s = model.surfs[static_cast<size_t>(surface)];
    const size_t vectors = model.vectors.size();
    return inRange(s.basePoint, model.points.size()) && inRange(s.normalVector, vectors) &&
           inRange(s.textureUVector, vectors) && inRange(s.textureVVector, vectors) &&
           inRange(s.lightMap, model.lightMaps.size());
}

SurfaceFrame checkedSurfaceFrame(const BspModel& model, int32_t surface) {
    const BspSurf& s = model.surfs.at(static_cast<size_t>(surface));
    // A negative index converts to a huge one, which at() refuses too.
    return {model.points.at(static_cast<size_t>(s.basePoint)),
            model.vectors.at(static_cast<size_t>(s.normalVector)),
            model.vectors.at(static_cast<size_t>(s.textureUVector)),
            model.vectors.at(static_cast<size_t>(s.textureVVector))};
}

Vector lightmapSamplePosition(const BspModel& model, int32_t surface, int32_t a, int32_t b) {
    const SurfaceFrame f = checkedSurfaceFrame(model, surface);
    const LightMapIndex& map =
        model.lightMaps.at(static_cast<size_t>(model.surfs[static_cast<size_t>(surface)].lightMap));
    // Solve x·Tu = ru, x·Tv = rv, x·N = 0 by Cramer's rule, in double.
    const double u[3] = {f.textureU.x, f.textureU.y, f.textureU.z};
    const double v[3] = {f.textureV.x, f.textureV.y, f.textureV.z};
    const double n[3] = {f.normal.x, f.normal.y, f.normal.z};
    auto crossAt = [](const double* p, const double* q, int i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        return p[j] * q[k] - p[k] * q[j];
    };
    double vn[3], nu[3];
    for (int i = 0; i < 3; ++i) {
        // vn is V × N and nu is N × U. Each is perpendicular to two of the three vectors, so ru
        // and rv can be applied independently.
        vn[i] = crossAt(v, n, i);
        nu[i] = crossAt(n, u, i);
    }
    const double det = u[0] * vn[0] + u[1] * vn[1] + u[2] * vn[2];
    // Parallel or zero axes have no unique solution, and the negated test also catches NaN.
    if (!(std::fabs(det) >= 1e-12))
        return f.base;
    const double ru = static_cast<double>(map.pan.x) + static_cast<double>(a) * map.spacingU;
    const double rv = static_cast<double>(map.pan.y) + static_cast<double>(b) * map.spacingV;
    // With U, V and N along x, y and z, no pan and spacing 16, sample (3, 2) lies at base + (48,
    // 32, 0).
    return {static_cast<float>(f.base.x + (ru * vn[0] + rv * nu[0]) / det),
            static_cast<float>(f.base.y + (ru * vn[1] + rv * nu[1]) / det),
            static_cast<float>(f.base.z + (ru * vn[2] + rv * nu[2]) / det)};
}

LightRect lightRect(const BspModel& model, int32_t surface, const Vector& light, float radius) {
    const SurfaceFrame f = checkedSurfaceFrame(model, surface);
    const LightMapIndex& map =
        model.lightMaps.at(static_cast<size_t>(model.surfs[static_cast<size_t>(surface)].lightMap));
    const float t = dot(light - f.base, f.normal);
    // The light's sphere cuts the surface plane in a disc of radius rho, with 5% added to the
    // squared radius as a margin. Radius 100 at distance 60 gives √(10500 − 3600) ≈ 83 instead of
    // 80. A light too far from the plane gets rho 0 and thus an empty rectangle.
    const float rho = fastSqrt(std::max(0.0f, 1.05f * radius * radius - t * t));
    const Vector q = light - f.normal * t;
    const float cu = dot(q - f.base, f.textureU) - map.pan.x;
    const float cv = dot(q - f.base, f.textureV) - map.pan.y;
    LightRect rect;
    // The reach is multiplied by the axis length because texture coordinates grow with it.
    rectAxis(cu, rho * fastSqrt(dot(f.textureU, f.textureU)), map.spacingU, map.samplesU, rect.uLo, rect.uHi);
    rectAxis(cv, rho * fastSqrt(dot(f.textureV, f.textureV)), map.spacingV, map.samplesV, rect.vLo, rect.vHi);
    return rect;
}

} // namespace hv
