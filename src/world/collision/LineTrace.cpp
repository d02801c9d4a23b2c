#include "world/collision/ModelTraces.h"

#include "geometry/BspModel.h"
#include "geometry/NodeWalk.h"
#include "world/collision/BrushPlacement.h"
#include "world/collision/TraceVectors.h"

#include <algorithm>
#include <vector>

namespace hv {

namespace {

using trace::DVec;

// Distances within this band of a plane count on both sides: such a piece is not split.
constexpr double planeBand = 0.001;
// Nodes with these flags never block a line; the level flags add to them.
constexpr uint8_t nonBlockingFlags = 0x21;
// Level flag: solid space at the trace's start is passed through, and on steps that do not split the
// flag leaves its nodes blocking.
constexpr uint8_t passStartSolid = 0x10;

// A piece of the line still to walk from a node: where it entered (its start) and the last plane crossed.
struct LinePiece {
    int32_t node;
    bool outside;
    DVec start;
    DVec end;
    int32_t crossed;
};

class LineWalk {
public:
    LineWalk(const BspModel& model, const BrushFrame* frame, uint8_t levelFlags)
        : model_(model), frame_(frame), levelFlags_(levelFlags) {}

    // Walks the pieces nearest the start first; true at the first leaf of solid space, with the piece
    // that entered it in `hitPiece`.
    bool run(const DVec& start, const DVec& end, LinePiece& hitPiece) {
        // Kept per thread: a move makes many short traces, and none of them need allocate.
        thread_local std::vector<LinePiece> pending;
        pending.clear();
        LinePiece piece{0, model_.rootOutside != 0, start, end, 0};
        for (;;) {
            if (isNode(model_, piece.node)) {
                advance(piece, pending);
                continue;
            }
            if (piece.outside) {
                beenOutside_ = true;
            } else if ((levelFlags_ & passStartSolid) == 0 || beenOutside_) {
                hitPiece = piece;
                return true;
            }
            if (pending.empty())
                return false;
            piece = pending.back();
            pending.pop_back();
        }
    }

private:
    // Steps the piece to one child of its node; a piece that crosses the plane is split, its far part
    // put off until the near part is walked.
    void advance(LinePiece& piece, std::vector<LinePiece>& pending) const {
        const BspNode& n = model_.nodes[static_cast<size_t>(piece.node)];
        const WorldPlane plane = worldPlane(model_, frame_, piece.node);
        const double d0 = plane.distance(piece.start.x, piece.start.y, piece.start.z);
        const double d1 = plane.distance(piece.end.x, piece.end.y, piece.end.z);
        if (d0 > -planeBand && d1 > -planeBand) {
            step(piece, n, true, false);
        } else if (d0 < planeBand && d1 < planeBand) {
            step(piece, n, false, false);
        } else {
            const DVec m = piece.start + (piece.end - piece.start) * (d0 / (d0 - d1));
            LinePiece far{piece.node, piece.outside, m, piece.end, piece.node};
            step(far, n, d1 > 0, true);
            pending.push_back(far);
            piece.end = m;
            step(piece, n, d0 > 0, true);
        }
    }

    void step(LinePiece& piece, const BspNode& n, bool front, bool splits) const {
        const uint8_t mask =
            nonBlockingFlags | (splits ? levelFlags_ : static_cast<uint8_t>(levelFlags_ & ~passStartSolid));
        if (n.vertexCount != 0 && (n.nodeFlags & mask) == 0)
            piece.outside = front;
        piece.node = front ? n.front : n.back;
    }


    const BspModel& model_;
    const BrushFrame* frame_;
    uint8_t levelFlags_;
    bool beenOutside_ = false;
};

} // namespace

bool lineTrace(const BspModel& model, const BrushFrame* frame, const Vector& start, const Vector& end,
               uint8_t levelFlags, ModelHit& hit) {
    if (model.nodes.empty())
        return false;
    const DVec s = trace::toDouble(start);
    const DVec e = trace::toDouble(end);
    LinePiece entered{};
    if (!LineWalk(model, frame, levelFlags).run(s, e, entered))
        return false;
    const DVec along = e - s;
    const double length = trace::length(along);
    double time = 0;
    if (length > 0) {
        time = trace::dot(entered.start - s, along) / (length * length) - 0.5 / length;
        time = std::clamp(time, 0.0, 1.0);
    }
    const WorldPlane plane = worldPlane(model, frame, entered.crossed);
    hit.time = static_cast<float>(time);
    hit.normal = {static_cast<float>(plane.x), static_cast<float>(plane.y), static_cast<float>(plane.z)};
    hit.node = entered.crossed;
    return true;
}

} // namespace hv
