#include "world/collision/ModelTraces.h"

#include "geometry/BspModel.h"
#include "geometry/NodeWalk.h"

#include <cmath>
#include <vector>

namespace hv {

namespace {

// A node without this flag is a CSG splitter: crossing it changes the outside state.
constexpr uint8_t notCsgFlag = 0x01;

// A piece of the segment still to walk from a node.
struct SightPiece {
    int32_t node;
    bool outside;
    Vector from;
    Vector to;
};

} // namespace

bool modelLineOfSight(const BspModel& model, int32_t node, bool outside, const Vector& from, const Vector& to) {
    // Pieces are independent: the segment is clear when every piece is, so their order does not matter.
    // Kept between walks so that a walk allocates nothing; emptied first, so no walk sees another's pieces
    // (scratch, not state for the layer's reset).
    static std::vector<SightPiece> pending;
    pending.clear();
    SightPiece piece{node, outside, from, to};
    for (;;) {
        bool pieceEnds = !isNode(model, piece.node);
        if (!pieceEnds) {
            const BspNode& n = model.nodes[static_cast<size_t>(piece.node)];
            const bool csg = (n.nodeFlags & notCsgFlag) == 0;
            const float d0 = planeDistance(n.plane, piece.from);
            const float d1 = planeDistance(n.plane, piece.to);
            const bool fromBehind = std::signbit(d0);
            const bool toBehind = std::signbit(d1);
            if (fromBehind != toBehind) {
                const Vector m = piece.to + (piece.from - piece.to) * (d1 / (d1 - d0));
                // The piece m → from, in the child on from's side.
                const int32_t near = fromBehind ? n.back : n.front;
                const bool nearOutside = csg ? !fromBehind : piece.outside;
                if (near < 0) {
                    if (!nearOutside)
                        return false;
                } else {
                    pending.push_back({near, nearOutside, m, piece.from});
                }
                piece.from = m;
            }
            if (csg)
                piece.outside = !toBehind;
            piece.node = toBehind ? n.back : n.front;
            pieceEnds = piece.node < 0;
        }
        if (pieceEnds) {
            if (!piece.outside)
                return false;
            if (pending.empty())
                return true;
            piece = pending.back();
            pending.pop_back();
        }
    }
}

} // namespace hv
