/*
 * Tests whether a box around a point meets one of the convex hulls attached to a model's BSP
 * nodes. modelPointCheck walks the tree from the root, taking both sides where the box may
 * straddle a plane, and tests the hull of each node it reaches. A hull in leafHulls is a run of
 * non-negative node entries, a negative terminator and six box values; hullBounds and
 * gatherHullPlanes each read it from its start. brushPointCheck first takes the point into the
 * brush's model space.
 */
#include "world/collision/CollisionHulls.h"

#include "geometry/BspModel.h"
#include "package/resources/UModel.h"
#include "world/build/BrushCoords.h"
#include "world/collision/BrushPlacement.h"

#include <bit>
#include <cmath>

namespace hv {

namespace {

// Limits the nodes on one path from the root, so a loop in the child links cannot hold a path
// forever.
constexpr int32_t maxPathSteps = 4096;
// Widens the box's reach for the descent only, so rounding near a plane leads to visiting both
// sides rather than missing one. The hull test uses the plain reach.
constexpr double sideSlack = 1.1;

int32_t hullNode(int32_t entry) { return entry & ~hullPlaneReversed; }

// How far the box extends from its centre along the normal: (0.6, 0.8, 0) with extent (10, 10, 20)
// gives 14.
double support(double nx, double ny, double nz, const Vector& extent) {
    return std::abs(nx) * extent.x + std::abs(ny) * extent.y + std::abs(nz) * extent.z;
}

bool boxesApart(const Box& hull, const Vector& point, const Vector& extent) {
    return hull.min.x > point.x + extent.x || point.x - extent.x > hull.max.x || hull.min.y > point.y + extent.y ||
           point.y - extent.y > hull.max.y || hull.min.z > point.z + extent.z || point.z - extent.z > hull.max.z;
}

// A hull whose box meets the query box holds it unless one of its planes separates them; a hull without
// planes holds every box that meets its bounding box.
bool hullHolds(const BspModel& model, int32_t start, const Vector& point, const Vector& extent) {
    Box box;
    if (!hullBounds(model, start, box) || boxesApart(box, point, extent))
        return false;
    for (const HullPlanes::Entry& plane : gatherHullPlanes(model, start).planes) {
        const double d = plane.x * point.x + plane.y * point.y + plane.z * point.z - plane.w;
        // The hull lies behind its planes, so one plane with the whole box in front settles it.
        // With a reach of 14, a distance of 15 separates them, while 14 only touches and still
        // counts as held.
        if (d - support(plane.x, plane.y, plane.z, extent) > 0)
            return false;
    }
    return true;
}

bool isChild(const BspModel& model, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < model.nodes.size();
}

} // namespace

bool hullBounds(const BspModel& model, int32_t start, Box& box) {
    const std::vector<int32_t>& hulls = model.leafHulls;
    if (start < 0 || static_cast<size_t>(start) >= hulls.size())
        return false;
    size_t at = static_cast<size_t>(start);
    for (; at < hulls.size() && hulls[at] >= 0; ++at) {
        if (static_cast<size_t>(hullNode(hulls[at])) >= model.nodes.size())
            return false;
    }
    // Six values must follow the terminator: with the terminator at index 14 they fill 15 to 20,
    // so the list needs at least 21 elements.
    if (at >= hulls.size() || hulls.size() - at - 1 < 6)
        return false;
    const int32_t* f = hulls.data() + at + 1;
    // The floats are stored as raw bits in the integer list; a numeric conversion would give wrong
    // coordinates.
    box.min = {std::bit_cast<float>(f[0]), std::bit_cast<float>(f[1]), std::bit_cast<float>(f[2])};
    box.max = {std::bit_cast<float>(f[3]), std::bit_cast<float>(f[4]), std::bit_cast<float>(f[5])};
    box.isValid = 1;
    return true;
}

// The result is one shared object that the next call overwrites, so a caller must finish with it
// or copy it first. Its planes and nodes run in parallel, index by index.
const HullPlanes& gatherHullPlanes(const BspModel& model, int32_t start) {
    // Emptied first on every call: scratch that saves the allocations, not state for the layer's reset.
    static HullPlanes scratch;
    scratch.planes.clear();
    scratch.nodes.clear();
    if (start < 0)
        return scratch;
    for (size_t at = static_cast<size_t>(start); at < model.leafHulls.size() && model.leafHulls[at] >= 0; ++at) {
        const int32_t entry = model.leafHulls[at];
        const int32_t node = hullNode(entry);
        if (static_cast<size_t>(node) >= model.nodes.size())
            continue;
        const Plane& p = model.nodes[static_cast<size_t>(node)].plane;
        // Negating all four values turns the plane round without moving it: (1, 0, 0, 5) becomes
        // (-1, 0, 0, -5), both at x = 5.
        const double sign = (entry & hullPlaneReversed) != 0 ? -1.0 : 1.0;
        scratch.planes.push_back({sign * p.x, sign * p.y, sign * p.z, sign * p.w});
        scratch.nodes.push_back(node);
    }
    return scratch;
}

bool modelPointCheck(const BspModel& model, const Vector& point, const Vector& extent) {
    if (model.nodes.empty())
        return false;
    // Paths put off at a fork, each with the steps its path has taken.
    struct Pending {
        int32_t node;
        int32_t steps;
    };
    // Kept between checks so that a check allocates nothing; emptied first (scratch, not state).
    static std::vector<Pending> pending;
    pending.clear();
    int32_t node = 0;
    int32_t steps = 0;
    for (;;) {
        // `node` is a valid index here: the root exists because the list is not empty, and a child
        // is followed only after isChild accepts it.
        bool goOn = ++steps < maxPathSteps;
        if (goOn) {
            const BspNode& n = model.nodes[static_cast<size_t>(node)];
            if (n.collisionBound >= 0 && hullHolds(model, n.collisionBound, point, extent))
                return true;
            const double d = static_cast<double>(n.plane.x) * point.x + static_cast<double>(n.plane.y) * point.y +
                             static_cast<double>(n.plane.z) * point.z - n.plane.w;
            const double s = sideSlack * support(n.plane.x, n.plane.y, n.plane.z, extent);
            const bool hasFront = isChild(model, n.front);
            const bool hasBack = isChild(model, n.back);
            // With a reach of 14 the widened reach is 15.4, so a distance of 20 goes to the front
            // alone, while 15 also keeps the back.
            if (d - s > 0) {
                goOn = hasFront;
                // This may store an invalid index, but then goOn is false and the node is replaced
                // from `pending` or the check ends.
                node = n.front;
            } else if (d + s < 0 || !hasFront) {
                goOn = hasBack;
                node = n.back;
            } else {
                if (hasBack)
                    pending.push_back({n.back, steps});
                // The front is followed first; the back waits with its step count, so the limit
                // still covers its whole path from the root.
                node = n.front;
            }
        }
        if (!goOn) {
            if (pending.empty())
                return false;
            node = pending.back().node;
            steps = pending.back().steps;
            pending.pop_back();
        }
    }
}

bool brushPointCheck(const UObject& actor, const Vector& point, const Vector& extent) {
    const UModel* model = brushModelOf(actor);
    if (model == nullptr)
        return false;
    return modelPointCheck(*model, brushFrame(actor).toModel(point), extent);
}

} // namespace hv
