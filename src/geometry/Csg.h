#pragma once

#include "geometry/Box.h"
#include "geometry/BspFilter.h"
#include "geometry/Coords.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
class UObject;

// The brush's CsgOper values.
enum CsgOperation : int32_t {
    CsgAdd = 1,
    CsgSubtract = 2,
    CsgIntersect = 3,
    CsgDeintersect = 4,
};

// What the CSG filter callbacks share; overwritten by every level-node filtering and by the intersect path.
struct CsgFilterContext {
    BspModel* target = nullptr;               // the model receiving nodes
    std::vector<Poly>* targetPolys = nullptr; // the Polys list receiving polys (intersect and deintersect)
    int32_t node = -1;                        // the level node whose polygon is being filtered
    int32_t chainEnd = -1;                    // the last node of its coplanar chain
    uint64_t savedNodeCount = 0;              // the level's node count before the polygon was filtered
    int32_t removed = 0;                      // pieces the brush covers
};
extern CsgFilterContext csgFilterContext;

// A brush as the CSG takes it: its polys in brush space and its frames, read from the actor by the caller.
struct CsgBrushInput {
    UObject* actor = nullptr;                 // recorded in the polys and surfaces made
    const std::vector<Poly>* polys = nullptr; // the brush model's Polys list, or null
    ModelCoords toWorld;
    ModelCoords toLocal;
    float orientation = 1.0f; // brushFrames' result; 0 skips the brush
    Vector prePivot;
    Vector location;
};

// The brush model that intersect and deintersect rewrite (the brush's own model and its Polys list).
struct CsgBrushModel {
    BspModel* model = nullptr;
    std::vector<Poly>* polys = nullptr;
};

// First-half callbacks: brush fragments filtered through the level.
void csgAddFilter(BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome, BspNodePlace place);
void csgSubtractFilter(BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                       BspNodePlace place);
void csgIntersectFilter(BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                        BspNodePlace place);
void csgDeintersectFilter(BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                          BspNodePlace place);
// Second-half callbacks: level polygons filtered through the brush's tree.
void csgAddLevelFilter(BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                       BspNodePlace place);
void csgSubtractLevelFilter(BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                            BspNodePlace place);
void csgIntersectLevelFilter(BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                             BspNodePlace place);
void csgDeintersectLevelFilter(BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                               BspNodePlace place);

// The second half: filters the polygons of the level nodes whose planes pass within the sphere through
// the brush's tree, from `node` on, stopping at the nodes of the current step.
void csgLevelAgainstBrush(BspModel& level, BspModel& brushTree, int32_t operation, int32_t node,
                          const Sphere& sphere);

// The world-space copies of the brush's polys that the CSG filters: flags masked and or'ed with
// `polyFlags`, links made group heads' indices, base moved onto the plane, texture filled in.
std::vector<Poly> csgPrepareBrush(const CsgBrushInput& brush, uint32_t polyFlags, int32_t operation);

// True when every vertex of the prepared polys is finite and inside the world extent (WorldExtent.h): a
// brush reaching beyond it would be cut on planes the build cannot place, and could empty the level.
bool csgInsideWorld(const std::vector<Poly>& prepared);

// Adds (1) or subtracts (2) the brush to the level, or rewrites `brushModel` to the brush's part inside (3)
// or outside (4) the level's solid. 0 when nothing was done (no Polys list, an unknown operation, a
// degenerate frame, a brush reaching outside the world), otherwise bspDiscardCount + 1. Intersect and deintersect leave the brush model's
// bounds to the caller.
int32_t csgBrushPolys(const CsgBrushInput& brush, BspModel& level, uint32_t polyFlags, int32_t operation,
                      bool buildBounds, CsgBrushModel brushModel);

} // namespace hv
