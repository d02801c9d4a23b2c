#pragma once

#include "geometry/LightingStats.h"

#include <unordered_set>
#include <vector>

namespace hv {

class LightingModel;
class ULevel;
class UObject;
class WorkerPool;

// The lights gathered for each surface of a lighting model, by surface index, each list in actor order.
using SurfaceLights = std::vector<std::vector<UObject*>>;

// Clears bLightChanged on every actor of the level that has properties, takes the static lights (those
// with a LightType, bStatic or bNoDelete, and, when `selected` is given, in it or in a zone that is in
// it), marks them bNoDelete and counts them in `stats`, and gathers each for every lit surface of `model`
// it can reach: within its reach of the surface's plane, in front of it (or behind, for two-sided and
// zone-portal surfaces), matching the surface in special lighting, and with a clear ray to the middle of
// one of the surface's node polygons or to a point just inside one of their corners. The surfaces are
// shared out among the pool's workers; each list comes out as one thread would make it.
SurfaceLights gatherLights(const ULevel& level, const LightingModel& model,
                           const std::unordered_set<const UObject*>* selected, LightingStats& stats,
                           WorkerPool& pool);

} // namespace hv
