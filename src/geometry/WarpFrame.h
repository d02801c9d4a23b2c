#pragma once

#include "geometry/Coords.h"
#include "geometry/ZoneBuildContext.h"

#include <cstdint>

namespace hv {

// The frame of a warp zone standing in `leaf`, when the leaf's first portal record lies on a zone-portal
// surface: the origin is the centre of the box of that surface's node vertices, moved onto the opening's
// plane; the axes are the surface's texture U and V axes and its normal, normalised. `otherZone` is the
// zone on the other side of the opening. False (nothing written) when there is no such record.
bool warpZoneFrame(const ZoneBuildContext& context, int32_t leaf, Coords& frame, int32_t& otherZone);

} // namespace hv
