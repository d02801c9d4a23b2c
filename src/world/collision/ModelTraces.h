#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

struct BspModel;
struct BrushFrame;

// Whether the segment from → to is clear through the subtree of `node`, starting in the outside state
// `outside`. Single precision; a distance whose sign bit is set (−0.0 too) is behind. Only CSG splitters
// (nodes without flag 0x01) change the outside state.
bool modelLineOfSight(const BspModel& model, int32_t node, bool outside, const Vector& from, const Vector& to);

// Where a trace first hit a model: the fraction of start → end, the world normal and the node.
struct ModelHit {
    float time = 1.0f;
    Vector normal;
    int32_t node = -1;
};

// Traces the segment start → end (world space; a box of half sizes `extent`, a line when all are zero)
// against the model placed by `frame` (null: the level's own model, already in world space). Node flags
// in `levelFlags` make nodes non-blocking for a line; its bit 0x10 also lets a line pass the solid space
// it starts in. True on a hit, with `hit` filled; a model without nodes never hits.
bool modelTrace(const BspModel& model, const BrushFrame* frame, const Vector& start, const Vector& end,
                const Vector& extent, uint8_t levelFlags, ModelHit& hit);

// The two cases of modelTrace.
bool lineTrace(const BspModel& model, const BrushFrame* frame, const Vector& start, const Vector& end,
               uint8_t levelFlags, ModelHit& hit);
bool sweptBoxTrace(const BspModel& model, const BrushFrame* frame, const Vector& start, const Vector& end,
                   const Vector& extent, ModelHit& hit);

} // namespace hv
