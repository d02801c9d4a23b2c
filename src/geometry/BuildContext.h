#pragma once

#include "geometry/Poly.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace hv {

struct BspModel;
class PoolSearch;
class UObject;

// What the CSG filter callbacks share; overwritten by every level-node filtering and by the intersect path.
struct CsgFilterContext {
    BspModel* target = nullptr;               // the model receiving nodes
    std::vector<Poly>* targetPolys = nullptr; // the Polys list receiving polys (intersect and deintersect)
    int32_t node = -1;                        // the level node whose polygon is being filtered
    int32_t chainEnd = -1;                    // the last node of its coplanar chain
    uint64_t savedNodeCount = 0;              // the level's node count before the polygon was filtered
    int32_t removed = 0;                      // pieces the brush covers
};

// The Polys list of the brush model of a brush actor, or null. The geometry layer cannot read actor
// properties; the layer that binds them fills it in.
using BrushPolysLookup = const std::vector<Poly>* (*)(const UObject* actor);

// The points of a build that its caller may watch, or stop the build at by throwing from its observer.
enum class BuildStage : uint8_t {
    ZonesBuilt,       // a CSG rebuild: the zones are built, the semi-solid brushes not yet added
    LevelSurfacesLit, // a light build: the level's surfaces are lit, the movers' polys not yet
};

// Called at each stage a build reaches; empty: nobody watches.
using BuildObserver = std::function<void(BuildStage)>;

// The state one geometry build shares between its stages (CSG, BSP build, zones, optimisation). The caller
// of a build owns it and passes it down; builds with contexts of their own share nothing, so they may run
// side by side.
struct BuildContext {
    // BSP pieces dropped as degenerate: nodes left without a polygon, second coplanar planes met while
    // filtering, unmatched or degenerate edges of the optimisation. Counts on until the owner resets it.
    uint64_t discardCount = 0;
    // Set only by the full rebuild: new points are then not searched for in the whole point pool.
    bool fastPointMode = false;
    CsgFilterContext csgFilter;
    // While a CSG step or a run of steps (CsgStepRun) lives: the grids that spare its point and vector
    // searches a scan of the whole pool. Null otherwise; the searches then scan.
    PoolSearch* poolSearch = nullptr;
    // Gives node polygons the item names of the brush polys they came from; null: no item names.
    BrushPolysLookup brushPolys = nullptr;
    BuildObserver observer;

    // Tells the observer, when there is one, that the build reached `stage`.
    void reached(BuildStage stage) const {
        if (observer)
            observer(stage);
    }

    // The Polys list of the actor's brush model, or null (no actor, no lookup, no list).
    const std::vector<Poly>* brushPolysOf(const UObject* actor) const {
        return brushPolys != nullptr && actor != nullptr ? brushPolys(actor) : nullptr;
    }
};

} // namespace hv
