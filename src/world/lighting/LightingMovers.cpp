/*
 * Works on a copy of the mover's brush polys, moved to the world, and then feeds that copy to a
 * lighting model. Because placing and adding are separate steps, one PlacedMover can be added to
 * several models, with or without BSP nodes, while the mover itself moves on.
 */
#include "world/lighting/LightingMovers.h"

#include "core/ScriptValues.h"
#include "geometry/LightingModel.h"
#include "geometry/PolyFlags.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

namespace hv {

PlacedMover placeMoverPolys(UObject& mover) {
    PlacedMover placed;
    placed.mover = &mover;
    auto* brush = dynamic_cast<UModel*>(scriptValueAt<UObject*>(mover, offsets::Actor::Brush));
    if (brush == nullptr || brush->polys == nullptr)
        return placed;
    placed.hasPolys = true;
    ModelCoords coords;
    // An orientation of zero marks a brush frame that cannot be used for nodes; the polys are
    // still transformed and kept.
    const float orientation = brushCoords(mover, &coords, nullptr);
    placed.filterable = orientation != 0.0f;
    const Vector prePivot = scriptValueAt<Vector>(mover, offsets::Actor::PrePivot);
    const Vector location = scriptValueAt<Vector>(mover, offsets::Actor::Location);
    placed.extraFlags = scriptBoolAt(mover, offsets::Actor::bSpecialLit) ? PolyFlags::SpecialLit : 0;
    // Copied before the loop transforms in place, so the brush's own polys stay in brush space.
    placed.polys = brush->polys->polys;
    for (Poly& poly : placed.polys)
        poly.transform(coords, prePivot, location, orientation);
    return placed;
}

void addPlacedMover(LightingModel& model, const PlacedMover& placed, bool filterIntoBsp) {
    if (!placed.hasPolys)
        return;
    const bool filter = filterIntoBsp && placed.filterable;
    for (size_t i = 0; i < placed.polys.size(); ++i)
        model.addPoly(placed.mover, static_cast<int32_t>(i), placed.polys[i], placed.extraFlags, filter);
    // Called once after the mover's last poly, and not at all for a mover without polys.
    model.finishMover();
}

void addMover(LightingModel& model, UObject& mover, bool filterIntoBsp) {
    addPlacedMover(model, placeMoverPolys(mover), filterIntoBsp);
}

} // namespace hv
