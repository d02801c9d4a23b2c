#pragma once

#include <string>

namespace hv {

struct BspModel;

// Checks a model against the invariants of its records and repairs, rather than rejects, whatever breaks
// them, so that the next save writes the repaired model:
// - back, front and nextCoplanar links out of range, or reaching a node already reached from node 0,
//   become −1 (nodes that no link reaches stay);
// - a node whose polygon indexes outside the pool, the points, the surfaces or the surface's points and
//   vectors loses its polygon (vertexCount 0);
// - node zones above 63 and leaf zones outside 0..63 become 0;
// - leaf, bound, lightmap and light-run indices out of range (a leaf hull or light run that does not end
//   inside its array included) become −1, as does the light run of a lightmap whose bitmaps overrun the
//   light bits.
// −1, zone 0 and a default 0 in leaf[] or the bounds over an empty array are accepted as they are.
// Returns the first problem found, empty when the model was sound.
std::string repairModel(BspModel& model);

} // namespace hv
