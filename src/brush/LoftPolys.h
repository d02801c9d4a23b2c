#pragma once

#include "brush/BuilderGeometry.h"
#include "brush/ShapeTriangulation.h"

#include <string>

namespace hv {

// The item name of a loft poly: "2DLoft" followed by the suffix ("TOP", "END", "SIDE", "SHEET").
std::string loftName(const char* suffix);

// Per triangle: a "2DLoftTOP" triangle at z1 with x and y scaled, then a "2DLoftEND" triangle at z2,
// unscaled and reversed.
void loftCapPolys(BuilderGeometry& geometry, const LoftShape& shape, double z1, double scale, double z2);

// Per side: a "2DLoftSIDE" quad from the outline at z2 to the scaled outline at z1.
void loftSidePolys(BuilderGeometry& geometry, const LoftShape& shape, double z1, double scale, double z2);

} // namespace hv
