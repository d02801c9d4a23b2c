#pragma once

namespace hv {

struct BspModel;

// Rebuilds the zone masks, the render bounds (children first) of the nodes with a child and the leaf
// hulls of the solid leaves by carving a cube of half-size 32768 down the tree. Does nothing without nodes.
void buildBounds(BspModel& model);

} // namespace hv
