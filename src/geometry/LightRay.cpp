#include "geometry/LightRay.h"

#include "geometry/BspModel.h"
#include "geometry/NodeWalk.h"

namespace hv {

namespace {

// Planes closer than this to both ends count as lying on the side named first (front, then back).
constexpr float onPlane = 0.001f;

// Where the segment crosses the plane, reckoned from its `to` end.
Vector crossing(const Vector& from, const Vector& to, float dS, float dE) {
    const Vector scaled = (to - from) * dE;
    const float denominator = dS - dE;
    return to + Vector{scaled.x / denominator, scaled.y / denominator, scaled.z / denominator};
}

// What a leaf says of the piece that reached it.
bool leafClear(LightRayContext& context, bool outside, uint8_t flags) {
    if (outside) {
        context.reachedOpenSpace = true;
        return true;
    }
    if (context.reachedOpenSpace)
        return false;
    return (flags & LightRayFlags::ToleratesSolid) != 0;
}

} // namespace

bool lightRayClear(LightRayContext& context, const BspModel& model, int32_t node, bool outside, uint8_t flags,
                   const Vector& from, const Vector& to) {
    const uint8_t transparent = flags & static_cast<uint8_t>(~LightRayFlags::ToleratesSolid);
    // A sound tree enters every node at most once per ray, which bounds the pieces waiting.
    std::vector<LightRayPiece>& pending = context.pending;
    pending.clear();
    LightRayPiece piece{node, outside, from, to};
    NodeWalk walk(model);
    for (;;) {
        while (piece.node >= 0) {
            if (!isNode(model, piece.node) || !walk.step())
                return false;
            const BspNode& n = model.nodes[static_cast<size_t>(piece.node)];
            const bool solid = n.isSolid(transparent);
            const bool frontState = piece.outside || solid;
            const bool backState = piece.outside && !solid;
            const float dS = planeDistance(n.plane, piece.from);
            const float dE = planeDistance(n.plane, piece.to);
            if (dS > -onPlane && dE > -onPlane) {
                piece.outside = frontState;
                piece.node = n.front;
            } else if (dS < onPlane && dE < onPlane) {
                piece.outside = backState;
                piece.node = n.back;
            } else {
                const Vector mid = crossing(piece.from, piece.to, dS, dE);
                const bool endInFront = dE > 0.0f;
                pending.push_back(
                    {endInFront ? n.back : n.front, endInFront ? backState : frontState, piece.from, mid});
                piece = {endInFront ? n.front : n.back, endInFront ? frontState : backState, mid, piece.to};
            }
        }
        if (!leafClear(context, piece.outside, flags))
            return false;
        if (pending.empty())
            return true;
        piece = pending.back();
        pending.pop_back();
    }
}

} // namespace hv
