#pragma once

#include "render/lighting/LightColour.h"

#include <cstdint>

namespace hv {

// The Zone/Portal mode's colour of a polygon: zone 0 keeps the base colour, other zones get one of their
// own; shaded by (node & 7) so neighbouring polygons stay apart.
RgbColour zoneColour(uint8_t zone, int32_t node, const RgbColour& base);
// The BSP Cuts mode's colour of a node: a saturated hue picked by the node index.
RgbColour nodeColour(int32_t node);

} // namespace hv
