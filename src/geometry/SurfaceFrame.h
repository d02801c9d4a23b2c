#pragma once

#include "core/Vector.h"

namespace hv {

struct BspModel;
struct BspSurf;

// A surface's base point, normal and texture axes read from the model's pools; an index out of its pool
// reads as the zero vector.
struct SurfaceFrame {
    Vector base;
    Vector normal;
    Vector textureU;
    Vector textureV;
};

SurfaceFrame surfaceFrame(const BspModel& model, const BspSurf& surf);

} // namespace hv
