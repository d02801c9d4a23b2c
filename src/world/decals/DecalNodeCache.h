#pragma once

#include <cstdint>
#include <vector>

namespace hv {

class UModel;
class World;

// The nodes of surface `surf` of `model`, in node order, from the world's per-surface cache; the cache is
// built again when the model differs from the one it was built for, its surface count has changed, or the
// list asked for names a node that is gone or now lies on another surface (a BSP rebuilt in place).
// Empty for a surface index outside the model's.
const std::vector<int32_t>& decalSurfaceNodes(World& world, UModel& model, int32_t surf);

} // namespace hv
