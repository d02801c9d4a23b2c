#pragma once

#include <cstdint>

namespace hv {

// A point or direction: three floats, the form script vectors take in memory.
struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// An orientation in 65536 units per full turn; components keep their full 32 bits.
struct Rotator {
    int32_t pitch = 0;
    int32_t yaw = 0;
    int32_t roll = 0;
};

static_assert(sizeof(Vector) == 12 && sizeof(Rotator) == 12, "script vectors and rotators take 12 bytes");

// Single-precision arithmetic, each component evaluated left to right.
inline Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector operator-(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector operator-(const Vector& a) { return {-a.x, -a.y, -a.z}; }
inline Vector operator*(const Vector& a, float f) { return {a.x * f, a.y * f, a.z * f}; }
inline float dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float sizeSquared(const Vector& a) { return dot(a, a); }
inline bool operator==(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace hv
