#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
class NodeBoxes;

// The closest surface base point or node polygon vertex to p within `radius`, searched from `startNode`:
// its distance (ties keep the first found), with the point and its index in `points` written to `found`
// and `foundIndex`; −1 when nothing lies within the radius. With `boxes` (kept for the model), a polygon
// whose box lies no nearer than the best distance so far is passed over: the answer is the same.
float nearestVertex(const BspModel& model, const Vector& p, Vector& found, int32_t startNode, int32_t& foundIndex,
                    float radius, NodeBoxes* boxes = nullptr);

// Follows the segment from `start` to `end` through the subtree of `node`, starting outside when
// `outside` is set. True when it stays in empty space; otherwise false with the point where it enters
// solid space in `hit`.
bool lineCheck(const BspModel& model, int32_t node, bool outside, const Vector& start, const Vector& end,
               Vector& hit);

// The zone of the leaf that holds p (0 with no nodes); its leaf index goes to `leaf` when given (−1 with
// no nodes). A point on a plane counts as in front.
uint8_t pointRegion(const BspModel& model, const Vector& p, int32_t* leaf);

// Appends, from `node` down, every node without a front child to `noFront` and every node without a back
// child to `noBack`. Coplanar links are not followed.
void collectOpenLinks(const BspModel& model, std::vector<int32_t>& noFront, std::vector<int32_t>& noBack,
                      int32_t node);

} // namespace hv
