/*
 * Adds a mover's brush to the lighting model one poly at a time, each transformed from brush space
 * into the world, and then closes the mover.
 */
#include "world/LightingMovers.h"

#include "geometry/LightingModel.h"
#include "geometry/PolyFlags.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"
#include "world/BrushCoords.h"

namespace hv {

void addMover(LightingModel& model, UObject& mover, bool filterIntoBsp) {
    // The cast gives null both for a missing brush and for an object that is not a model.
    auto* brush = dynamic_cast<UModel*>(scriptValueAt<UObject*>(mover, offsets::Actor::Brush));
    if (brush == nullptr || brush->polys == nullptr)
        return;
    ModelCoords coords;
    const float orientation = brushCoords(mover, &coords, nullptr);
    // A degenerate frame would put planes that are not numbers into the tree.
    const bool filter = filterIntoBsp && orientation != 0.0f;
    const Vector prePivot = scriptValueAt<Vector>(mover, offsets::Actor::PrePivot);
    const Vector location = scriptValueAt<Vector>(mover, offsets::Actor::Location);
    const uint32_t extraFlags = scriptBoolAt(mover, offsets::Actor::bSpecialLit) ? PolyFlags::SpecialLit : 0;

    const std::vector<Poly>& polys = brush->polys->polys;
    for (size_t i = 0; i < polys.size(); ++i) {
        // A copy is transformed, so the brush keeps its polys in its own space.
        Poly world = polys[i];
        world.transform(coords, prePivot, location, orientation);
        // The mover and the poly's index in the brush go along with each poly as its origin.
        model.addPoly(&mover, static_cast<int32_t>(i), world, extraFlags, filter);
    }
    // Called once, after the last poly, and also for a brush whose poly list is empty.
    model.finishMover();
}

} // namespace hv
