// The candidate steps of the route searches on the lists of nodes near the pawn and near the goal.
#include "ai/NavigationMarks.h"
#include "ai/NodeList.h"
#include "ai/PathSearch.h"
#include "ai/Reachability.h"

#include "world/World.h"

#include <cmath>

namespace hv {

using namespace nav;
using namespace offsets;

namespace {

// The square of 800, so that ranges are compared without taking roots.
constexpr double candidateRange2 = 640000.0;

Vector eyeOf(const UObject& pawn) { return moves::location(pawn) + Vector{0, 0, moves::getF(pawn, Pawn::BaseEyeHeight)}; }

// Takes the differences in double, so that large coordinates do not add float rounding to the
// keys.
double squaredDistance(const Vector& a, const Vector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Whether the pawn stands in the node's cylinder; a player's reach toward an inventory spot counts
// twice the squared radius.
bool standsIn(const UObject& pawn, const UObject& node) {
    const Vector d = moves::location(node) - moves::location(pawn);
    // The cylinders must overlap in height; merely touching counts as outside.
    if (moves::height(pawn) + moves::height(node) <= std::abs(d.z))
        return false;
    float r2 = moves::radius(pawn) * moves::radius(pawn);
    // Doubling the squared radius widens the reach by a factor of about 1.41.
    if (moves::flag(pawn, Pawn::bIsPlayer) && node.isA(Name("InventorySpot")))
        r2 *= 2;
    return d.x * d.x + d.y * d.y < r2;
}

} // namespace

void NodeList::collect(World& world, UObject& pawn, const Vector& point, NodeList& goals, bool reset,
                       bool& startFound, bool& goalFound) {
    UObject* moveTarget = moves::ref(pawn, Pawn::MoveTarget);
    // The list then holds the move target alone with key 0, and `startFound` keeps the walk below
    // from adding nodes to it.
    if (!startFound && isNode(moveTarget) && standsIn(pawn, *moveTarget)) {
        startFound = true;
        count_ = 0;
        insert(moveTarget, 0);
    }
    if (world.levelInfo == nullptr)
        return;
    const Vector at = moves::location(pawn);
    forEachNode(*world.levelInfo, [&](UObject& n) {
        // Runs before the range tests, so nodes out of range are reset too, even when both lists
        // are settled.
        if (reset)
            resetNodeMarks(n, pawn);
        const Vector where = moves::location(n);
        // Keys are the squared distances truncated; only those below 800² are kept, so they fit.
        const double fromPawn = squaredDistance(where, at);
        if (!startFound && fromPawn < candidateRange2)
            insert(&n, static_cast<int32_t>(fromPawn));
        const double fromPoint = squaredDistance(where, point);
        if (!goalFound && fromPoint < candidateRange2)
            goals.insert(&n, static_cast<int32_t>(fromPoint));
    });
}

// Turns only the first key from a squared distance into a distance; the later ones stay squared,
// and shortenRoute counts on that.
bool NodeList::findAnchor(World& world, UObject& pawn, bool& touching) {
    touching = false;
    const Vector eye = eyeOf(pawn);
    while (!empty()) {
        UObject& n = *entries_[0].node;
        if (world.fastLineCheck(moves::location(n), eye) && canReachPoint(world, pawn, true, moves::location(n)) != 0)
            break;
        removeFirst();
    }
    if (empty())
        return false;
    Entry& anchor = entries_[0];
    const int32_t d = rootOfKey(anchor.key);
    anchor.key = d;
    const Vector offset = moves::location(*anchor.node) - moves::location(pawn);
    // The limit is at least 48: a radius of 20 gives 48, a radius of 60 gives 60. The height
    // difference must also be below the pawn's own height.
    if (d < std::max(48, static_cast<int32_t>(moves::radius(pawn))) && std::abs(offset.z) < moves::height(pawn)) {
        touching = true;
    } else {
        moves::setFlag(*anchor.node, NavigationPoint::bEndPoint, true);
        setI(*anchor.node, NavigationPoint::bestPathWeight, d);
    }
    return true;
}

bool NodeList::tryDirect(World& world, UObject& pawn, const Vector& point) {
    if (empty())
        return false;
    const Vector from = moves::location(*entries_[0].node);
    // Range and line are checked before the pawn is moved to the node for the reach test.
    if (squaredDistance(point, from) < candidateRange2 && world.fastLineCheck(from, point)) {
        const Vector back = moves::location(pawn);
        if (world.farMoveActor(&pawn, from, true, false)) {
            if (canReachPoint(world, pawn, false, point) != 0)
                return true;
            world.farMoveActor(&pawn, back, true, true);
        }
    }
    truncate(1);
    return false;
}

void NodeList::shortenRoute(World& world, UObject& pawn, UObject*& waypoint) const {
    if (empty() || waypoint == nullptr)
        return;
    // Call findAnchor first: this key is read as a distance, while the later keys go through
    // rootOfKey. The sums are 64 bits wide so that they cannot overflow.
    const int64_t b = int64_t{entries_[0].key} + weight(*entries_[0].node);
    const Vector at = moves::location(pawn);
    const Vector ahead = moves::location(*waypoint) - at;
    NodeList shorter;
    for (int i = 1; i < count_; ++i) {
        UObject& n = *entries_[static_cast<std::size_t>(i)].node;
        const int64_t c = int64_t{rootOfKey(entries_[static_cast<std::size_t>(i)].key)} + weight(n);
        const Vector offset = moves::location(n) - at;
        // A candidate has to cost less than the first node and lie less than 120 units above or
        // below the pawn.
        if (c >= b || std::abs(offset.z) >= 120.0f)
            continue;
        // A negative product means that the node lies away from the waypoint's direction. For such
        // a node any saving is enough.
        const bool behind = dot(ahead, offset) < 0;
        // Other nodes must save more than 150 or 15 percent, whichever is less: a cost of 2000
        // asks for less than 1850, a cost of 400 for less than 340.
        if (behind || c < std::max(b - 150, static_cast<int64_t>(0.85 * static_cast<double>(b))))
            shorter.insert(&n, clampedSum(c));
    }
    const Vector eye = eyeOf(pawn);
    // The list is sorted by cost, so the first node that passes both tests is the cheapest of
    // those that do. If none passes, the waypoint stays as it was.
    for (int i = 0; i < shorter.size(); ++i) {
        UObject& n = *shorter[i].node;
        if (canReachPoint(world, pawn, true, moves::location(n)) != 0 && world.fastLineCheck(moves::location(n), eye)) {
            waypoint = &n;
            return;
        }
    }
}

} // namespace hv
