#pragma once

#include "geometry/ZoneBuildContext.h"

#include <cstdint>

namespace hv {

struct BspModel;

// Zone numbers run from 1 to 63; 0 is no zone. The zone table has one entry per number of a 64-bit mask.
inline constexpr int32_t maxZones = 63;
inline constexpr size_t zoneTableSize = 64;

// The part of the zone build that needs no actor, on a model with nodes: the zone table grown to 64
// entries, node leaves and zones and surface lightmaps reset, leaves and light runs emptied, leaves and
// portal records made, the leaves grouped into zones through every opening that is not a zone portal
// and numbered (group mod 63) + 1 in leaf order, the node zones assigned, the tree cleaned up and
// refreshed with its bounds, leaf hulls and zone masks, the zone connectivity set and every zone actor
// cleared. Returns the number of groups; above 63 the numbers repeat.
int32_t buildZoneGeometry(ZoneBuildContext& context);

// Groups the leaves through the portal records not on a zone-portal surface, then numbers the groups in
// leaf order and gives every leaf the zone (group mod 63) + 1. Returns the number of groups.
int32_t numberLeafZones(ZoneBuildContext& context);

// Every zone's connectivity becomes its own bit plus the zones across the zone-portal nodes; every zone
// actor is cleared.
void buildZoneConnectivity(BspModel& model);

// Appends the per-leaf light lists (newest first) to the model's lights as null-terminated runs, setting
// each leaf's firstPermeating (or firstVolumetric), and empties the lists.
void appendLeafLightRuns(BspModel& model, std::vector<std::vector<UObject*>>& lists, bool volumetric);

// 1 + the largest leaf zone (at most 64; 1 without leaves); the zone entries from there to 63 are cleared.
void clearUnusedZones(BspModel& model);

} // namespace hv
