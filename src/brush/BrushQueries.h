#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace hv {

class UModel;

// Vertex, edge and face editing identifies corners by position, never by index: every poly vertex at a
// selected position is edited together, so the polys of a closed brush stay closed. Positions are in
// brush space; a model without a Polys list has no polys.

using BrushEdge = std::pair<Vector, Vector>;

// Two positions are one corner when their squared distance, in float, is below 0.1 × 0.1.
bool sameBrushPoint(const Vector& a, const Vector& b);

// Each corner once, at the position it is first seen (polys in order, vertices in order).
std::vector<Vector> brushUniqueVertices(const UModel& model);
// Each poly's closed edge loop, an edge kept once whichever way round it is met again.
std::vector<BrushEdge> brushUniqueEdges(const UModel& model);

// Adds `delta` to every poly vertex at a selected position; each vertex is tested once, against the
// selection's positions, so none moves twice. Returns the vertices moved (a corner of three polys counts 3).
uint64_t moveBrushVertices(UModel& model, const std::vector<Vector>& selection, const Vector& delta);
// As moveBrushVertices, each matching vertex replaced by `transform` of it.
uint64_t transformBrushVertices(UModel& model, const std::vector<Vector>& selection,
                                const std::function<Vector(const Vector&)>& transform);

// The first poly with as many vertices as `face` and each of `face`'s positions among them (any order);
// −1 when there is none.
int32_t findBrushFace(const UModel& model, const std::vector<Vector>& face);

} // namespace hv
