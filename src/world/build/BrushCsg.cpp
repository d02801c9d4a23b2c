/*
 * Carries a brush actor into the CSG and its result back. Each entry point finds the actor's brush
 * model, loads it and its polys, and packs polys, frame, pivot, location and current texture into
 * one input. csgBrush applies that input to a level model, brushInsideWorld only prepares it for
 * the extent test, and csgIntersectBrush wraps csgBrush in a build context of its own.
 */
#include "world/build/BrushCsg.h"

#include "core/ScriptValues.h"
#include "geometry/Csg.h"
#include "geometry/CurrentTexture.h"
#include "package/ExportObjects.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"
#include "world/build/LevelBuildContext.h"

namespace hv {

namespace {

// The CSG's view of the brush actor: its polys, its frame and the texture for polys without one.
CsgBrushInput csgInputOf(UObject* actor, UModel& brush) {
    CsgBrushInput input;
    input.actor = actor;
    // Points into the brush's own list, so the input must not outlive the brush's Polys object.
    input.polys = brush.polys != nullptr ? &brush.polys->polys : nullptr;
    input.orientation = brushCoords(*actor, &input.toWorld, &input.toLocal);
    input.prePivot = scriptValueAt<Vector>(*actor, offsets::Actor::PrePivot);
    input.location = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
    input.texture = currentTexture();
    return input;
}

} // namespace

int32_t csgBrush(BuildContext& build, UObject* actor, UModel& level, uint32_t polyFlags, int32_t operation,
                 bool buildBounds) {
    // Reset ahead of the early returns, so a caller that sums the counts adds 0 for a skipped
    // brush and not the previous brush's discards again.
    build.discardCount = 0;
    if (actor == nullptr)
        return 0;
    UModel* brush = brushModelOf(*actor);
    if (brush == nullptr)
        return 0;
    // The brush comes first: its polys pointer is read only once the brush itself is loaded.
    preloadObject(brush);
    preloadObject(brush->polys);

    const CsgBrushInput input = csgInputOf(actor, *brush);
    CsgBrushModel target{brush, input.polys != nullptr ? &brush->polys->polys : nullptr};
    const int32_t result = csgBrushPolys(build, input, level, polyFlags, operation, buildBounds, target);
    // These two operations change the brush and not the level, so the brush's bounds have to
    // follow its new polys.
    if (result != 0 && (operation == CsgIntersect || operation == CsgDeintersect))
        updateBounds(*brush);
    return result;
}

bool brushInsideWorld(UObject* actor) {
    UModel* brush = actor != nullptr ? brushModelOf(*actor) : nullptr;
    if (brush == nullptr)
        return true;
    preloadObject(brush);
    preloadObject(brush->polys);
    return csgInsideWorld(csgPrepareBrush(csgInputOf(actor, *brush), 0, CsgAdd));
}

bool csgIntersectBrush(ULevel* level, UObject* actor, int32_t mode) {
    if (level == nullptr || level->model == nullptr || actor == nullptr)
        return false;
    UModel* brush = brushModelOf(*actor);
    if (brush == nullptr)
        return false;
    preloadObject(brush);
    preloadObject(brush->polys);
    if (brush->polys == nullptr)
        return false;
    BuildContext build = levelBuildContext();
    // Mode 0 gives operation 3 and mode 1 gives 4. The result is not passed on: true means that
    // the parts were there, even when the CSG passed over the brush.
    csgBrush(build, actor, *level->model, 0, mode + CsgIntersect, false);
    return true;
}

} // namespace hv
