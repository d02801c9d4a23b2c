#include "world/collision/ModelTraces.h"

#include "geometry/BspModel.h"
#include "geometry/NodeWalk.h"
#include "world/collision/BrushPlacement.h"
#include "world/collision/CollisionHulls.h"
#include "world/collision/TraceVectors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace hv {

namespace {

using trace::DVec;

constexpr double sideSlack = 1.1;          // the walk's support is enlarged by this
constexpr double parallelBand = 1e-5;      // d0 − d1 within it: the sweep runs parallel to the plane
constexpr size_t maxHullPlanes = 64;       // planes of one hull that the sweep clips against
constexpr double boxPlaneSlack = 0.1;      // the level hulls' box planes stand this far out
constexpr double bevelAlignment = 0.001;   // the two planes' turned normals must agree beyond this
constexpr double shortEdgeSquared = 1e-6;  // parallel planes meet in no usable edge
constexpr double zeroLength = 1e-12;       // a bevel normal shorter than this is zero
constexpr uint8_t nonSolidFlags = 0x21;
// Beyond the box planes' slack, what the clipping's parallel band and rounding could still let through.
constexpr double boxCullMargin = 1.0;

struct ClipPlane {
    DVec normal;
    double w = 0;
    int32_t node = -1; // −1 for box and bevel planes
    uint8_t signs = 0; // per axis: bit 2k the normal points negative, bit 2k + 1 positive
};

uint8_t signMask(const DVec& n) {
    uint8_t mask = 0;
    const double c[3] = {n.x, n.y, n.z};
    for (int k = 0; k < 3; ++k) {
        if (c[k] < 0)
            mask |= static_cast<uint8_t>(1u << (2 * k));
        else if (c[k] > 0)
            mask |= static_cast<uint8_t>(2u << (2 * k));
    }
    return mask;
}

DVec unitAxis(int k) { return {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0}; }

DVec normalisedOrZero(const DVec& v) {
    const double l = trace::length(v);
    return l < zeroLength ? DVec{} : v * (1.0 / l);
}

// A child still to visit: the node above, the child index and the outside state entering it.
struct SweepVisit {
    int32_t parent;
    int32_t child;
    bool outside;
};

// The lists a sweep works in, kept per thread so that the many short traces of a move allocate nothing.
struct SweepScratch {
    std::vector<SweepVisit> pending;
    std::vector<ClipPlane> planes;
};

// One sweep: the walk over the tree and the clipping of the hulls of the solid leaves it reaches.
class Sweep {
public:
    Sweep(const BspModel& model, const BrushFrame* frame, const Vector& start, const Vector& end,
          const Vector& extent)
        : model_(model), frame_(frame), start_(trace::toDouble(start)), end_(trace::toDouble(end)),
          extent_(trace::toDouble(extent)) {}

    void run() {
        std::vector<SweepVisit>& pending = scratch_.pending;
        pending.clear();
        pending.push_back({-1, 0, model_.rootOutside != 0});
        while (!pending.empty()) {
            const SweepVisit visit = pending.back();
            pending.pop_back();
            if (!isNode(model_, visit.child)) {
                if (!visit.outside && visit.parent >= 0)
                    clipHull(visit.parent);
                continue;
            }
            const BspNode& n = model_.nodes[static_cast<size_t>(visit.child)];
            const WorldPlane plane = worldPlane(model_, frame_, visit.child);
            const double d0 = plane.distance(start_.x, start_.y, start_.z);
            const double d1 = plane.distance(end_.x, end_.y, end_.z);
            const double h = sideSlack * support({plane.x, plane.y, plane.z});
            const bool visitFront = !(d0 < -h && d1 < -h);
            const bool visitBack = !(d0 > h && d1 > h);
            const bool solid = n.vertexCount != 0 && (n.nodeFlags & nonSolidFlags) == 0;
            const SweepVisit front{visit.child, n.front, solid ? true : visit.outside};
            const SweepVisit back{visit.child, n.back, solid ? false : visit.outside};
            // The side the sweep starts on first; a start within the band takes the side it moves away from.
            const bool frontFirst = d0 > h ? true : d0 < -h ? false : d1 <= d0;
            if (visitFront && visitBack) {
                pending.push_back(frontFirst ? back : front);
                pending.push_back(frontFirst ? front : back);
            } else if (visitFront) {
                pending.push_back(front);
            } else if (visitBack) {
                pending.push_back(back);
            }
        }
    }

    bool hit = false;
    double bestTime = 2.0;
    DVec bestNormal;
    int32_t bestNode = -1;

private:
    double support(const DVec& n) const {
        return std::abs(n.x) * extent_.x + std::abs(n.y) * extent_.y + std::abs(n.z) * extent_.z;
    }

    // The hull of the node above a solid leaf; a hull that cannot be read is skipped.
    void clipHull(int32_t node) {
        const int32_t start = model_.nodes[static_cast<size_t>(node)].collisionBound;
        Box box;
        if (start < 0 || !hullBounds(model_, start, box))
            return;
        if (frame_ == nullptr && outOfReach(box))
            return;
        planes_.clear();
        for (size_t at = static_cast<size_t>(start);
             model_.leafHulls[at] >= 0 && planes_.size() < maxHullPlanes; ++at) {
            const int32_t entry = model_.leafHulls[at];
            const int32_t index = entry & ~hullPlaneReversed;
            const WorldPlane p = worldPlane(model_, frame_, index);
            const double sign = (entry & hullPlaneReversed) != 0 ? -1.0 : 1.0;
            const DVec normal{sign * p.x, sign * p.y, sign * p.z};
            planes_.push_back({normal, sign * p.w, index, signMask(normal)});
        }

        entry_ = -1;
        exit_ = bestTime;
        entryNormal_ = {};
        entryNode_ = -1;
        for (const ClipPlane& plane : planes_) {
            if (!clip(plane))
                return;
        }
        if (frame_ == nullptr && !clipBoxPlanes(box))
            return;
        if (!clipBevels())
            return;
        if (entry_ > -1 && entry_ < exit_ && exit_ > 0) {
            hit = true;
            bestTime = entry_;
            bestNormal = entryNormal_;
            bestNode = entryNode_ >= 0 ? entryNode_ : node;
        }
    }

    // Whether the box planes of the level's hull must reject the sweep: up to the best time so far (where
    // the clip interval ends at the latest) the swept box stays clear of the hull's box on some axis.
    bool outOfReach(const Box& box) const {
        const DVec last = start_ + (end_ - start_) * bestTime;
        const double reach = boxPlaneSlack + boxCullMargin;
        const auto apart = [reach](double a, double b, double half, float low, float high) {
            return std::max(a, b) + half + reach < low || std::min(a, b) - half - reach > high;
        };
        return apart(start_.x, last.x, extent_.x, box.min.x, box.max.x) ||
               apart(start_.y, last.y, extent_.y, box.min.y, box.max.y) ||
               apart(start_.z, last.z, extent_.z, box.min.z, box.max.z);
    }

    // Narrows the clip interval by one plane; false when the hull is missed.
    bool clip(const ClipPlane& plane) {
        const double s = support(plane.normal);
        const double d0 = trace::dot(plane.normal, start_) - plane.w;
        const double d1 = trace::dot(plane.normal, end_) - plane.w;
        double a = d0 - s;
        // A start already within the support of a plane it moves behind touches it at time 0.
        if (d0 > d1 && -s <= a && a < 0)
            a = 0;
        const double along = d0 - d1;
        if (along < -parallelBand) {
            exit_ = std::min(exit_, a / along);
        } else if (along > parallelBand) {
            const double t = a / along;
            if (t > entry_) {
                entry_ = t;
                entryNormal_ = plane.normal;
                entryNode_ = plane.node;
            }
        } else if (d0 > s && d1 > s) {
            return false;
        }
        return exit_ > entry_;
    }

    // The faces of the hull's box a little outside it; the +x and +y faces stand a little inside.
    bool clipBoxPlanes(const Box& box) {
        const double e = boxPlaneSlack;
        const std::array<ClipPlane, 6> faces = {{
            {{0, 0, -1}, -(box.min.z - e)},
            {{0, 0, 1}, box.max.z + e},
            {{-1, 0, 0}, -(box.min.x - e)},
            {{1, 0, 0}, box.max.x - e},
            {{0, -1, 0}, -(box.min.y - e)},
            {{0, 1, 0}, box.max.y - e},
        }};
        for (const ClipPlane& face : faces) {
            if (!clip(face))
                return false;
        }
        return true;
    }

    // Planes along the edges where two hull planes facing opposite ways on an axis meet, so that a box
    // cannot slip past the corner between them.
    bool clipBevels() {
        for (size_t i = 1; i < planes_.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                const ClipPlane& pi = planes_[i];
                const ClipPlane& pj = planes_[j];
                for (int k = 0; k < 3; ++k) {
                    const uint8_t neg = static_cast<uint8_t>(1u << (2 * k));
                    const uint8_t pos = static_cast<uint8_t>(2u << (2 * k));
                    const bool opposite = ((pi.signs & neg) && (pj.signs & pos)) || ((pi.signs & pos) && (pj.signs & neg));
                    if (!opposite)
                        continue;
                    const DVec axis = unitAxis(k);
                    if (!(trace::dot(trace::cross(axis, pi.normal), trace::cross(axis, pj.normal)) > bevelAlignment))
                        continue;
                    const DVec edge = trace::cross(pi.normal, pj.normal);
                    const double edgeSquared = trace::dot(edge, edge);
                    if (edgeSquared < shortEdgeSquared)
                        continue;
                    DVec normal = normalisedOrZero(trace::cross(axis, normalisedOrZero(edge)));
                    if (trace::dot(pi.normal, normal) < 0)
                        normal = normal * -1.0;
                    // The point of the planes' common line nearest the origin.
                    const DVec on = (trace::cross(pj.normal, edge) * pi.w + trace::cross(edge, pi.normal) * pj.w) *
                                    (1.0 / edgeSquared);
                    if (!clip({normal, trace::dot(normal, on)}))
                        return false;
                }
            }
        }
        return true;
    }

    const BspModel& model_;
    const BrushFrame* frame_;
    DVec start_;
    DVec end_;
    DVec extent_;
    thread_local static SweepScratch scratch_;
    std::vector<ClipPlane>& planes_ = scratch_.planes;
    double entry_ = -1;
    double exit_ = 2;
    DVec entryNormal_;
    int32_t entryNode_ = -1;
};

thread_local SweepScratch Sweep::scratch_;

} // namespace

bool sweptBoxTrace(const BspModel& model, const BrushFrame* frame, const Vector& start, const Vector& end,
                   const Vector& extent, ModelHit& hit) {
    if (model.nodes.empty())
        return false;
    Sweep sweep(model, frame, start, end, extent);
    sweep.run();
    if (!sweep.hit)
        return false;
    const double length = trace::length(trace::toDouble(end) - trace::toDouble(start));
    const double time = std::max(sweep.bestTime - std::max(0.1 / length, 0.1), 0.0);
    if (time >= 1)
        return false;
    hit.time = static_cast<float>(time);
    hit.normal = trace::toFloat(sweep.bestNormal);
    hit.node = sweep.bestNode;
    return true;
}

} // namespace hv
