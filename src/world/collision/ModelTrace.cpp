/*
 * Sends a trace with no extent on any axis to the line walk and every other to the swept box,
 * which takes no level flags.
 */
#include "world/collision/ModelTraces.h"

#include "geometry/BspModel.h"

namespace hv {

bool modelTrace(const BspModel& model, const BrushFrame* frame, const Vector& start, const Vector& end,
                const Vector& extent, uint8_t levelFlags, ModelHit& hit) {
    if (model.nodes.empty())
        return false;
    if (extent.x == 0 && extent.y == 0 && extent.z == 0)
        return lineTrace(model, frame, start, end, levelFlags, hit);
    return sweptBoxTrace(model, frame, start, end, extent, hit);
}

} // namespace hv
