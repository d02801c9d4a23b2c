#pragma once

#include "package/resources/Canvas2D.h"

#include <cstdint>

namespace hv {

// A corona's colour from its light's hue and saturation bytes, times its brightness: saturation 0 gives
// the pure hue, 255 white; alpha 1.
CanvasColor coronaColour(uint8_t hue, uint8_t saturation, float brightness);

} // namespace hv
