/*
 * One record, built on first use; a reset overwrites it in place.
 */
#include "geometry/GeometryState.h"

namespace hv {

GeometryState& geometryState() {
    static GeometryState state;
    return state;
}

void resetGeometryState() {
    geometryState() = GeometryState();
}

} // namespace hv
