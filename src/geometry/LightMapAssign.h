#pragma once

#include <cstdint>

namespace hv {

struct BspModel;

// Gives every lightable surface met below `node` (front subtrees, then back, then along the coplanar
// chain) that has no lightmap record yet a fresh one: its polygon present, none of the poly flags
// Invisible, Environment, Fake backdrop or Unlit. A surface shared by several nodes gets its record at
// the first node met.
void assignLightMaps(BspModel& model, int32_t node);

} // namespace hv
