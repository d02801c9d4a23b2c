// Routes toward a point or an actor: the nodes near the pawn and near the goal, the pawn's anchor, a
// direct step when the goal is in reach from it, else the search from the goal's node to the end points
// around the anchor. The pawn is tried at candidate nodes and always put back where it was.
#include "ai/NavigationMarks.h"
#include "ai/NodeList.h"
#include "ai/PathSearch.h"
#include "ai/Reachability.h"
#include "ai/SimulatedMoves.h"

#include "package/ObjectSystem.h"
#include "world/World.h"

#include <cmath>

namespace hv {

using namespace nav;
using namespace offsets;

namespace {

// Puts the pawn back on its remembered spot.
class Home {
public:
    Home(World& world, UObject& pawn) : world_(world), pawn_(pawn), at_(moves::location(pawn)) {}
    void putBack() const { world_.farMoveActor(&pawn_, at_, true, true); }
    const Vector& at() const { return at_; }

private:
    World& world_;
    UObject& pawn_;
    Vector at_;
};

// Whether the pawn, placed at the node, passes the test there; it is back home afterwards.
template <class Test> bool passesFrom(World& world, UObject& pawn, const Home& home, UObject& node, Test test) {
    const bool placed = world.farMoveActor(&pawn, moves::location(node), true, false);
    const bool passed = placed && test();
    home.putBack();
    return passed;
}

// The anchor step shared by both routes: true with `touching` set, false when no anchor is found.
bool anchor(World& world, UObject& pawn, NodeList& starts, bool startFound, bool& touching) {
    touching = startFound;
    return startFound || starts.findAnchor(world, pawn, touching);
}

// The search from the goal node to the waypoint, and the shortcut after it.
bool searchFrom(World& world, UObject& pawn, UObject& goal, int32_t goalWeight, const NodeList& starts, bool touching,
                bool limited, const Home& home, UObject*& waypoint) {
    setWeight(goal, goalWeight);
    UObject* found = nullptr;
    const bool ok = routeSearch(world, pawn, goal, found, limited, pawnReachFlags(pawn));
    home.putBack();
    if (!ok)
        return false;
    waypoint = found;
    if (!touching && !limited)
        starts.shortenRoute(world, pawn, waypoint);
    return true;
}

double squaredDistance(const Vector& a, const Vector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// No node near the actor reaches it: search from the start node toward the end points around the node
// nearest the actor, and step along that route the other way.
bool approach(World& world, UObject& pawn, UObject& target, NodeList& starts, NodeList& goals, bool startFound,
              bool touching, bool reset, bool limited, const Home& home, UObject*& waypoint) {
    bool goalFound = false;
    starts.collect(world, pawn, moves::location(target), goals, reset, startFound, goalFound);
    markEndPoints(world, goals, pawn);
    if (starts.empty() || !goals.findAnchor(world, pawn, goalFound))
        return false;
    UObject& s = *starts[0].node;
    setWeight(s, starts[0].key);
    UObject* found = nullptr;
    if (!routeSearch(world, pawn, s, found, limited, pawnReachFlags(pawn)))
        return false;
    home.putBack();
    const Vector aim = moves::location(target);
    if (squaredDistance(moves::location(*found), aim) > squaredDistance(home.at(), aim))
        return false;
    reverseChain(*found, &s);
    waypoint = &s;
    UObject* next = previousPath(s);
    if (next == nullptr) {
        if (touching) {
            waypoint = nullptr;
            return false;
        }
        return true;
    }
    const Vector there = moves::location(*next);
    const Vector eye = home.at() + Vector{0, 0, moves::getF(pawn, Pawn::BaseEyeHeight)};
    if (std::abs(there.z - home.at().z) < 120.0f && world.fastLineCheck(there, eye) &&
        canReachPoint(world, pawn, true, there) != 0)
        waypoint = next;
    return true;
}

} // namespace

bool routeToPoint(World& world, UObject& pawn, const Vector& point, bool limited, UObject*& waypoint, bool reset) {
    waypoint = nullptr;
    if (!hasNetwork(world))
        return false;
    const Home home(world, pawn);
    NodeList starts;
    NodeList goals;
    bool startFound = false;
    bool goalFound = false;
    starts.collect(world, pawn, point, goals, reset, startFound, goalFound);
    if (starts.empty() || goals.empty())
        return false;
    bool touching = false;
    if (!anchor(world, pawn, starts, startFound, touching)) {
        home.putBack();
        return false;
    }
    if (touching && starts.tryDirect(world, pawn, point)) {
        waypoint = starts[0].node;
        home.putBack();
        return true;
    }
    markEndPoints(world, starts, pawn);
    for (int i = 0; i < goals.size(); ++i) {
        UObject& n = *goals[i].node;
        if (!world.fastLineCheck(point, moves::location(n)) ||
            !passesFrom(world, pawn, home, n, [&] { return canReachPoint(world, pawn, true, point) != 0; }))
            continue;
        // Only the first node that passes is searched from.
        return searchFrom(world, pawn, n, rootOfKey(goals[i].key), starts, touching, limited, home, waypoint);
    }
    home.putBack();
    return false;
}

bool routeToActor(World& world, UObject& pawn, UObject* target, bool limited, UObject*& waypoint, bool reset) {
    waypoint = nullptr;
    if (!hasNetwork(world) || target == nullptr)
        return false;
    if (actor::isOf(target, engineClasses().pawn) && moves::physicsMode(*target) == moves::modeFalling &&
        moves::physicsMode(pawn) != moves::modeFlying) {
        Vector landing;
        simulateFall(world, *target, landing, false, moves::velocity(*target));
        return routeToPoint(world, pawn, landing, limited, waypoint, reset);
    }
    const bool targetIsNode = isNode(target);
    const Vector aim = moves::location(*target);
    const Home home(world, pawn);
    NodeList starts;
    NodeList goals;
    bool startFound = false;
    bool goalFound = targetIsNode;
    if (targetIsNode)
        goals.insert(target, 0);
    starts.collect(world, pawn, aim, goals, reset, startFound, goalFound);
    if (starts.empty() || goals.empty())
        return false;
    bool touching = false;
    if (!anchor(world, pawn, starts, startFound, touching)) {
        home.putBack();
        return false;
    }
    if (touching) {
        UObject* direct = nullptr;
        if (targetIsNode) {
            if (hasUsableSpec(world, pawn, starts[0].node, target) || starts.tryDirect(world, pawn, aim))
                direct = target;
        } else if (starts.tryDirect(world, pawn, aim)) {
            direct = starts[0].node;
        }
        if (direct != nullptr) {
            waypoint = direct;
            home.putBack();
            return true;
        }
    }
    markEndPoints(world, starts, pawn);
    if (targetIsNode)
        return searchFrom(world, pawn, *target, 0, starts, touching, limited, home, waypoint);
    // Only the first node near the actor that reaches it is searched from.
    for (int i = 0; i < goals.size(); ++i) {
        UObject& n = *goals[i].node;
        if (world.fastLineCheck(moves::location(n), aim) &&
            passesFrom(world, pawn, home, n, [&] { return canReachActor(world, pawn, target, true) != 0; }))
            return searchFrom(world, pawn, n, rootOfKey(goals[i].key), starts, touching, limited, home, waypoint);
    }
    if (moves::flag(pawn, Pawn::bHunting))
        return searchFrom(world, pawn, *goals[0].node, goals[0].key, starts, touching, limited, home, waypoint);
    const bool routed = approach(world, pawn, *target, starts, goals, startFound, touching, reset, limited, home, waypoint);
    home.putBack();
    return routed;
}

} // namespace hv
