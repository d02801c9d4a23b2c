#pragma once

#include "core/Vector.h"
#include "geometry/BspModel.h"

#include <cstdint>

namespace hv {

class UObject;

// How a brush actor's or mover's model stands in the world for collision: its Location, its Rotation as
// three axes, the first three factors of MainScale (all 1 when any is 0) and its PrePivot. Unlike the
// frames of the CSG (world/build/BrushCoords.h) it knows no PostScale, sheer or DrawScale.
struct BrushFrame {
    Vector location;
    Vector origin; // always zero
    Vector xAxis;
    Vector yAxis;
    Vector zAxis;
    Vector scale{1, 1, 1};
    Vector prePivot;

    // Model space to world: location + X·(sx·(px − pivot.x)) + Y·(sy·(py − pivot.y)) + Z·(sz·(pz − pivot.z)).
    Vector toWorld(const Vector& p) const;
    // World to model space: per axis dot(axis, world − location) / scale + pivot.
    Vector toModel(const Vector& world) const;
};

// A plane in world space, in double.
struct WorldPlane {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;

    double distance(double px, double py, double pz) const { return x * px + y * py + z * pz - w; }
};

BrushFrame brushFrame(const UObject& actor);

// The node's plane placed by the frame: its normal divided by the scale, turned by the axes and made unit
// (all zero below 1e-8 squared), through the world position of the model-space point normal·w. The node
// index must be valid.
WorldPlane placedPlane(const BspModel& model, const BrushFrame& frame, int32_t node);

// The node's plane in world space: unchanged without a frame (the level's own model, which every trace
// walks node by node, so this case is inline), else placed by the frame.
inline WorldPlane worldPlane(const BspModel& model, const BrushFrame* frame, int32_t node) {
    if (frame != nullptr)
        return placedPlane(model, *frame, node);
    const Plane& plane = model.nodes[static_cast<size_t>(node)].plane;
    return {plane.x, plane.y, plane.z, plane.w};
}

} // namespace hv
