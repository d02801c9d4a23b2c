#pragma once

#include "geometry/Box.h"
#include "geometry/BspFilter.h"
#include "geometry/BuildContext.h"
#include "geometry/Coords.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hv {

struct BspModel;
class PoolSearch;
class UObject;

// The brush's CsgOper values.
enum CsgOperation : int32_t {
    CsgAdd = 1,
    CsgSubtract = 2,
    CsgIntersect = 3,
    CsgDeintersect = 4,
};

// A brush as the CSG takes it: its polys in brush space and its frames, read from the actor by the caller.
struct CsgBrushInput {
    UObject* actor = nullptr;                 // recorded in the polys and surfaces made
    const std::vector<Poly>* polys = nullptr; // the brush model's Polys list, or null
    ModelCoords toWorld;
    ModelCoords toLocal;
    float orientation = 1.0f; // brushFrames' result; 0 skips the brush
    Vector prePivot;
    Vector location;
    UObject* texture =
        nullptr; // given to polys without one: the user's current texture, filled by the caller
};

// The brush model that intersect and deintersect rewrite (the brush's own model and its Polys list).
struct CsgBrushModel {
    BspModel* model = nullptr;
    std::vector<Poly>* polys = nullptr;
};

// First-half callbacks: brush fragments filtered through the level.
void csgAddFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                  BspNodePlace place);
void csgSubtractFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                       FilterOutcome outcome, BspNodePlace place);
void csgIntersectFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                        FilterOutcome outcome, BspNodePlace place);
void csgDeintersectFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                          FilterOutcome outcome, BspNodePlace place);
// Second-half callbacks: level polygons filtered through the brush's tree.
void csgAddLevelFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                       FilterOutcome outcome, BspNodePlace place);
void csgSubtractLevelFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                            FilterOutcome outcome, BspNodePlace place);
void csgIntersectLevelFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                             FilterOutcome outcome, BspNodePlace place);
void csgDeintersectLevelFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                               FilterOutcome outcome, BspNodePlace place);

// The second half: filters the polygons of the level nodes whose planes pass within the sphere through
// the brush's tree, from `node` on, stopping at the nodes of the current step.
void csgLevelAgainstBrush(BuildContext& build, BspModel& level, BspModel& brushTree, int32_t operation,
                          int32_t node, const Sphere& sphere);

// The world-space copies of the brush's polys that the CSG filters: flags masked and or'ed with
// `polyFlags`, links made group heads' indices, base moved onto the plane, the input's texture given to
// those without one.
std::vector<Poly> csgPrepareBrush(const CsgBrushInput& brush, uint32_t polyFlags, int32_t operation);

// True when every vertex of the prepared polys is finite and inside the world extent (WorldExtent.h): a
// brush reaching beyond it would be cut on planes the build cannot place, and could empty the level.
bool csgInsideWorld(const std::vector<Poly>& prepared);

// While it lives, the build's CSG steps keep the point and vector grids and node boxes of the level they
// change from one step to the next, instead of indexing the whole level again for every brush. Only for a
// run of steps on one level whose points, vectors and vertex runs nothing but the steps change in between.
// Inside another run it does nothing.
class CsgStepRun {
public:
    explicit CsgStepRun(BuildContext& build);
    ~CsgStepRun();
    CsgStepRun(const CsgStepRun&) = delete;
    CsgStepRun& operator=(const CsgStepRun&) = delete;

private:
    BuildContext& build_;
    std::unique_ptr<PoolSearch> search_; // null inside another run
};

// Adds (1) or subtracts (2) the brush to the level, or rewrites `brushModel` to the brush's part inside (3)
// or outside (4) the level's solid. Resets the build's discard count; 0 when nothing was done (no Polys
// list, an unknown operation, a degenerate frame, a brush reaching outside the world), otherwise the
// discards + 1. Intersect and deintersect leave the brush model's bounds to the caller.
int32_t csgBrushPolys(BuildContext& build, const CsgBrushInput& brush, BspModel& level, uint32_t polyFlags,
                      int32_t operation, bool buildBounds, CsgBrushModel brushModel);

} // namespace hv
