#pragma once

#include <cstdint>

namespace hv {

class ULodMesh;

// The level of detail one mesh instance is built at. target is the continuous vertex target (−1 for
// full detail); only the two counts are rounded.
struct MeshDetail {
    bool useLod = false;
    int32_t lodVertices = 0;
    bool morph = false;
    int32_t morphVertices = 0;
    float target = -1.0f;
};

// Nearest integer, ties to even, saturated to the 32-bit range; NaN gives 0.
int32_t roundEvenSaturated(float value);

// The detail of a LOD mesh seen at forwardDistance along the view axis through a view fovDegrees wide on
// an output outputWidth pixels wide. Full detail (target −1, use-LOD off) without a mesh, without
// strength or without a collapse list; a target that is not a number draws at full detail too.
MeshDetail meshDetail(const ULodMesh* mesh, float fovDegrees, float forwardDistance, int32_t outputWidth,
                      float drawScale, float lodBias);

} // namespace hv
