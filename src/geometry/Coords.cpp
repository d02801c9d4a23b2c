/*
 * Builds and combines coordinate frames, ending in the pair that carries a brush into the world
 * and back. A frame's axes act as matrix rows, and transformBy multiplies on the vector's side, so
 * the step applied to a frame last acts on a vector first. brushFrames relies on this to chain
 * scales, sheers and table-based rotations, and undoes them in reverse for the inverse.
 */
#include "geometry/Coords.h"

#include <cmath>
#include <numbers>

namespace hv {

namespace {

std::array<float, 16384> makeSineTable() {
    std::array<float, 16384> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / 16384.0));
    return table;
}

Vector scaled(const Vector& a, const Vector& s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}
Vector divided(const Vector& a, const Vector& s) {
    return {a.x / s.x, a.y / s.y, a.z / s.z};
}

Coords rotationFrame(Vector x, Vector y, Vector z) {
    Coords c;
    c.xAxis = x;
    c.yAxis = y;
    c.zAxis = z;
    return c;
}

// The sign of a product of factors: 1, −1, or 0 for zero and NaN.
float productSign(const Vector& s) {
    const float p = s.x * s.y * s.z;
    if (p > 0.0f)
        return 1.0f;
    if (p < 0.0f)
        return -1.0f;
    return 0.0f;
}

} // namespace

const std::array<float, 16384> sineTable = makeSineTable();

// The arithmetic shift keeps negative angles and angles past one turn on the table.
float angleSine(int32_t angle) {
    // Four angle units share one entry: 16384 >> 2 is 4096, a quarter of the table, which gives 1.
    // For -4 the shift gives -1 and the mask 16383, the last entry.
    return sineTable[static_cast<size_t>((angle >> 2) & 16383)];
}
float angleCosine(int32_t angle) {
    // Added unsigned, because a signed sum would overflow for angles near the int32_t maximum.
    const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(angle) + 16384u);
    return sineTable[static_cast<size_t>((shifted >> 2) & 16383)];
}

Vector transformVector(const Vector& v, const Coords& c) {
    return {dot(c.xAxis, v), dot(c.yAxis, v), dot(c.zAxis, v)};
}

// `t` must be another frame: its axes are read after this frame's own have been overwritten.
Coords& Coords::transformBy(const Coords& t) {
    origin = transformVector(origin - t.origin, t);
    xAxis = transformVector(xAxis, t);
    yAxis = transformVector(yAxis, t);
    zAxis = transformVector(zAxis, t);
    return *this;
}

Coords& Coords::scaleBy(const Scale& s) {
    transformBy(sheerFrame(s.sheerAxis, snapSheerRate(s.sheerRate)));
    xAxis = scaled(xAxis, s.scale);
    yAxis = scaled(yAxis, s.scale);
    zAxis = scaled(zAxis, s.scale);
    origin = divided(origin, s.scale);
    return *this;
}

Coords& Coords::inverseScaleBy(const Vector& factors) {
    xAxis = divided(xAxis, factors);
    yAxis = divided(yAxis, factors);
    zAxis = divided(zAxis, factors);
    origin = scaled(origin, factors);
    return *this;
}

Coords Coords::transposed() const {
    Coords t;
    t.xAxis = {xAxis.x, yAxis.x, zAxis.x};
    t.yAxis = {xAxis.y, yAxis.y, zAxis.y};
    t.zAxis = {xAxis.z, yAxis.z, zAxis.z};
    t.origin = -transformVector(origin, *this);
    return t;
}

float snapSheerRate(float r) {
    if (r < -0.65f)
        return r + 0.15f;
    if (r > 0.65f)
        return r - 0.15f;
    if (r < -0.55f)
        return -0.5f;
    if (r > 0.55f)
        return 0.5f;
    if (r < -0.05f)
        return r + 0.05f;
    if (r > 0.05f)
        return r - 0.05f;
    return 0.0f;
}

Coords sheerFrame(uint8_t axis, float rate) {
    Coords c;
    switch (axis) {
    case 1:
        c.xAxis.y = rate;
        break;
    case 2:
        c.xAxis.z = rate;
        break;
    case 3:
        c.yAxis.x = rate;
        break;
    case 4:
        c.yAxis.z = rate;
        break;
    case 5:
        c.zAxis.x = rate;
        break;
    case 6:
        c.zAxis.y = rate;
        break;
    default:
        break;
    }
    return c;
}

float brushFrames(const Scale& mainScale, const Scale& postScale, const Rotator& rotation,
                  ModelCoords* coords, ModelCoords* uncoords) {
    const float cy = angleCosine(rotation.yaw), sy = angleSine(rotation.yaw);
    const float cp = angleCosine(rotation.pitch), sp = angleSine(rotation.pitch);
    const float cr = angleCosine(rotation.roll), sr = angleSine(rotation.roll);

    Coords a;
    // Written from the last effect to the first: a vector meets the main scale, then roll, pitch,
    // yaw and the post scale. With yaw 16384 alone, (1, 0, 0) maps to (0, 1, 0).
    a.scaleBy(postScale);
    a.transformBy(rotationFrame({cy, sy, 0}, {-sy, cy, 0}, {0, 0, 1}));
    a.transformBy(rotationFrame({cp, 0, sp}, {0, 1, 0}, {-sp, 0, cp}));
    a.transformBy(rotationFrame({1, 0, 0}, {0, cr, -sr}, {0, sr, cr}));
    a.scaleBy(mainScale);

    Coords b;
    // Undoes the steps of `a` in the opposite order. Factors come before sheer because scaleBy
    // applies them last, and the rate is negated after snapping to cancel the sheer that scaleBy
    // really used.
    b.inverseScaleBy(mainScale.scale);
    b.transformBy(sheerFrame(mainScale.sheerAxis, -snapSheerRate(mainScale.sheerRate)));
    b.transformBy(rotationFrame({1, 0, 0}, {0, cr, sr}, {0, -sr, cr}));
    b.transformBy(rotationFrame({cp, 0, -sp}, {0, 1, 0}, {sp, 0, cp}));
    b.transformBy(rotationFrame({cy, -sy, 0}, {sy, cy, 0}, {0, 0, 1}));
    b.inverseScaleBy(postScale.scale);
    b.transformBy(sheerFrame(postScale.sheerAxis, -snapSheerRate(postScale.sheerRate)));

    // Normals need the transposed inverse to stay perpendicular: doubling x turns the edge (-1, 1,
    // 0) into (-2, 1, 0), so its normal (1, 1, 0) must become (0.5, 1, 0).
    if (coords != nullptr)
        *coords = {a, b.transposed()};
    if (uncoords != nullptr)
        *uncoords = {b, a.transposed()};
    // Two mirrorings cancel: -1 times -1 is 1.
    return productSign(mainScale.scale) * productSign(postScale.scale);
}

} // namespace hv
