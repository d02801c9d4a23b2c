#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
struct BuildContext;

// The points array of a model used as a set with tolerance: a point matches when its three axis
// differences all lie strictly inside ±tolerance.
struct PointPool {
    // With `search`, the first matching index from 0 up; otherwise, or without a match, p is appended.
    static int32_t find(std::vector<Vector>& points, const Vector& p, bool search, float tolerance);
};

// The index of a vector of `vectors` within 2e-5 (exact) or 4e-4 on every axis; appended when none is.
int32_t addVector(BspModel& model, const Vector& v, bool exact);

// The index of a point within 0.002 (exact) or 0.015: first the nearest point of the tree, then the pool
// (skipped while the build's fastPointMode is set), else appended.
int32_t findPoint(const BuildContext& build, BspModel& model, const Vector& p, bool exact);

} // namespace hv
