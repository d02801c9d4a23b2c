#pragma once

#include "core/Vector.h"

#include <array>
#include <cstdint>

namespace hv {

// The script struct Scale: three scale factors and a sheer, whose rate is snapped before use.
struct Scale {
    Vector scale{1.0f, 1.0f, 1.0f};
    float sheerRate = 0.0f;
    uint8_t sheerAxis = 0; // 0 none; 1..6 the frame component that takes the rate; 7 and above none
};

// A coordinate frame: an origin and three axes. A vector maps to its dot products with the three axes.
struct Coords {
    Vector origin;
    Vector xAxis{1.0f, 0.0f, 0.0f};
    Vector yAxis{0.0f, 1.0f, 0.0f};
    Vector zAxis{0.0f, 0.0f, 1.0f};

    // Re-expresses this frame in `t`: every axis a becomes transformVector(a, t), the origin
    // transformVector(origin − t.origin, t).
    Coords& transformBy(const Coords& t);
    // Applies the snapped sheer of `s`, then multiplies each axis component-wise by the factors and
    // divides the origin by them.
    Coords& scaleBy(const Scale& s);
    // The inverse of the factor step of scaleBy: axes divided by the factors, origin multiplied.
    Coords& inverseScaleBy(const Vector& factors);
    // Rows become columns; the origin becomes −transformVector(origin, *this).
    Coords transposed() const;
};

// The frames of a brush: one for positions, one for normals and texture axes.
struct ModelCoords {
    Coords pointXform;
    Coords vectorXform;
};

// (c.xAxis·v, c.yAxis·v, c.zAxis·v); the origin is not used.
Vector transformVector(const Vector& v, const Coords& c);

// sin(2π·i/16384) for i = 0..16383.
extern const std::array<float, 16384> sineTable;
// Sine and cosine of an angle in 65536 units per turn, through the table.
float angleSine(int32_t angle);
float angleCosine(int32_t angle);

// Sticky sheer rates: flat at 0 for |r| ≤ 0.05 and at ±0.5 for 0.55 ≤ |r| ≤ 0.65.
float snapSheerRate(float rate);

// The identity frame with `rate` placed at the component that `axis` names.
Coords sheerFrame(uint8_t axis, float rate);

// The frames of a brush with these properties: its brush-to-world pair into `coords` and the inverse pair
// into `uncoords` (either may be null). Returns the orientation: 1 or −1 by the signs of the two scales'
// products, 0 when either product is zero or not a number (the inverse frame is then unusable).
float brushFrames(const Scale& mainScale, const Scale& postScale, const Rotator& rotation,
                  ModelCoords* coords, ModelCoords* uncoords);

} // namespace hv
