#pragma once

#include "core/Vector.h"
#include "geometry/Box.h"

#include <cstdint>
#include <vector>

namespace hv {

class UObject;
struct BspModel;

// A collision hull in a model's leafHulls list: from its start, node indices whose planes bound it (bit
// 0x40000000: the plane reversed), a negative terminator, then the six floats of its bounding box.
inline constexpr int32_t hullPlaneReversed = 0x40000000;

// The hull's bounding box. False when the start lies outside the list, an entry before the terminator
// names no node of the model, or fewer than six values follow the terminator.
bool hullBounds(const BspModel& model, int32_t start, Box& box);

// The hull's planes, in model space, reversed where flagged, and their node indices.
struct HullPlanes {
    struct Entry {
        double x, y, z, w;
    };
    std::vector<Entry> planes;
    std::vector<int32_t> nodes;
};

// Fills the process-wide scratch lists with the hull's planes up to its terminator or the end of the
// list, and returns them; valid until the next call. Entries naming no node are left out.
const HullPlanes& gatherHullPlanes(const BspModel& model, int32_t start);

// Whether the box point ± extent overlaps a collision hull of the model. A path of 4096 nodes ends without
// a hit.
bool modelPointCheck(const BspModel& model, const Vector& point, const Vector& extent);

// modelPointCheck against the actor's Brush model, with the point carried into model space through the
// actor's BrushFrame (the extent is neither turned nor scaled). False without a Brush model.
bool brushPointCheck(const UObject& actor, const Vector& point, const Vector& extent);

} // namespace hv
