/*
 * Rebuilds part of a model's tree by way of its Polys list: polygons are collected from the tree
 * into the list, merged there and built into a tree again. Each step works on what the previous
 * one left in the model.
 */
#include "package/resources/ModelRebuild.h"

#include "geometry/ModelRefresh.h"
#include "geometry/TreePolys.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

namespace hv {

namespace {

// The balance of every rebuild of a level's tree.
constexpr int32_t rebuildBalance = 12;

} // namespace

void polysFromBsp(const BuildContext& build, UModel& model, bool keepLinks, int32_t node) {
    UPolys* polys = ensurePolys(model);
    if (polys != nullptr)
        polysFromBsp(build, model, &polys->polys, keepLinks, node);
}

void repartitionSubtree(BuildContext& build, UModel& model, int32_t node, BspBuildKind kind) {
    // Must come first, since merging and building take their input from this list.
    polysFromBsp(build, model, true, node);
    mergeCoplanars(model, false, false);
    buildBsp(build, model, Good, rebuildBalance, kind);
    refresh(model, true);
}

void refreshBounds(UModel& model) { updateBounds(model); }

} // namespace hv
