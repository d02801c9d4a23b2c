#pragma once

#include "geometry/ZoneBuildContext.h"

#include <cstdint>

namespace hv {

// The reach of a static light: (LightRadius + 1) × 25, and of a volumetric one: (VolumeRadius + 1) × 25.
float lightReach(uint8_t radius);

// Spreads a static light at `location` with reach `radius` into the per-leaf static lists: from its own
// leaf (`leaf` −1: found by walking the tree, a point on a plane counting as behind it) through the
// portals that lie within reach and face away from the light, each further portal narrowed to the part
// seen through the previous one (`clip`). A leaf is entered only when one of its portals has a vertex
// within reach; the light's own leaf always receives it. A light in solid space reaches no leaf.
void spreadStaticLight(ZoneBuildContext& context, UObject* light, const Vector& location, float radius,
                       int32_t leaf, const Poly* clip);

// Adds a volumetric light at `location` with reach `reach` to the volumetric list of every leaf whose
// cell the sphere may touch, from `node` down; a missing child stands for the leaf[side] of `parent`.
void addVolumetricLight(ZoneBuildContext& context, UObject* light, const Vector& location, float reach,
                        int32_t node, int32_t parent, int32_t side);

} // namespace hv
