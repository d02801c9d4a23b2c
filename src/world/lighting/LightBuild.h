#pragma once

#include "geometry/BuildContext.h"
#include "geometry/LightingStats.h"

#include <unordered_set>

namespace hv {

class ULevel;
class UObject;
class WorkerPool;

// Builds the level's static lighting: a lightmap grid for every lit surface of its model and for every
// mover poly, and a shadow bitmap for each light that reaches a surface's samples. The level is lit with
// every mover at its WorldRaytraceKey, each mover's polys with it at its BrushRaytraceKey; afterwards every
// mover stands at its KeyNum again. A build that fails or is stopped (it looks for a stop signal between
// surfaces and between lights, on every thread) leaves the level as it found it. `selected` null takes
// every static light; otherwise only those in the set or in a zone in it. A null level, a level without a
// model or a model without nodes gives zero counts. The surfaces are traced on the pool's workers (on the
// caller alone without a pool); the result is the same byte for byte with any number of them. The
// observer, when given, is told BuildStage::LevelSurfacesLit once the level's surfaces are lit and before
// the mover passes; it may watch or stop (by throwing) the build there.
LightingStats buildLighting(ULevel* level, const std::unordered_set<const UObject*>* selected,
                            WorkerPool* pool = nullptr, const BuildObserver& observer = {});

} // namespace hv
