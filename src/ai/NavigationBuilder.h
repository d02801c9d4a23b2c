#pragma once

// The working context of one run of the navigation builder (defining paths, placing path nodes,
// undefining): a temporary world over the edited level that is the current world while the run lasts, the
// Scout that every reach test moves, and the pieces the runs share: creating and removing actors without
// script events, the floor drop and the insertion of reach links into the path lists. Properties no offset
// table binds are read and written through world/NamedProperty.h.
#include "core/Name.h"
#include "core/Vector.h"
#include "package/resources/ULevel.h"
#include "world/World.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv {

class ScoutMoves;
class UClass;
class UObject;

// The class "Engine.<name>", looked up every time; null when there is none.
UClass* engineClass(const char* name);
// Whether the actor is not null, not pending kill and of the class "Engine.<name>"; false when that class
// is missing.
bool isUsableOf(const UObject* actor, const char* name);
// The same with the class looked up already (by a loop that tests many actors); false for a null class.
bool isUsableOf(const UObject* actor, const UClass* cls);

// Turns a move delta that met a second wall after the first: along the crease of two walls facing each
// other (flipped when it opposes `direction`), else along the new wall (zero when that leads back). `hitTime`
// is the part of the move made before the second hit.
void slideAlongCrease(const Vector& direction, Vector& delta, const Vector& hitNormal,
                      const Vector& oldHitNormal, float hitTime);

// A spot where the node placer may put a path node.
struct NodeCandidate {
    Vector position;
    Vector direction;
    uint32_t flags = 0;
    float groundMark = 0.0f;
    float budgetMark = 0.0f;
    float weight = 0.0f;
};

// Construct it only for a level with a first actor (its LevelInfo). The previous current world comes back
// when it is destroyed, also when an exception ends the run, and the Scout it used leaves the level then.
class NavigationBuilder {
public:
    explicit NavigationBuilder(ULevel* level);
    ~NavigationBuilder();
    NavigationBuilder(const NavigationBuilder&) = delete;
    NavigationBuilder& operator=(const NavigationBuilder&) = delete;

    // An actor of the class "Engine.<className>" at `location`, in the level's package, listed, filed in the
    // collision hash and in its zones, with no script event run; null when the class is missing or the
    // object cannot be made.
    UObject* createActor(const char* className, const Vector& location);
    // Takes the actor out of the hash and out of both actor lists (its first entry), marked pending kill.
    void removeActor(UObject* actor);
    // The level's last usable Scout, else a new one at the origin, made to collide and block; false when
    // there is none to be had.
    bool acquireScout();
    // Gives the Scout a new collision cylinder and files it again.
    void setScoutSize(float radius, float height);
    // Lets the Scout fall in steps of 50 units, sliding down slopes, until it stands on a floor: true when
    // it landed within 50 moves.
    bool dropToFloor();
    // Adds the link to the level's table and its index to the start's Paths and the end's upstreamPaths,
    // longest first; nothing when the start's Paths is full and the link is at least as long as its
    // longest one.
    void insertReachSpec(UObject* start, UObject* end, const ReachSpec& link);

    // The node placer's walk (NodeExploration.cpp): the Scout walks along a wall from where it stands in
    // `direction`, recording candidates, and stops where it finds its own trail again, after a full turn,
    // or when its share of iterations is spent.
    void exploreWall(const Vector& direction);
    // Non-zero when the Scout gets from the candidate to the point: directly, or through node candidates
    // whose legs fit in the budget.
    int32_t chainReach(int32_t from, const Vector& to, float budget);

    ULevel* level;
    World* savedWorld;
    World world;
    UObject* scout = nullptr;
    // The node placer's spots; empty unless it runs.
    std::vector<NodeCandidate> candidates;
    int32_t candidateCount = 0;
    // How the node placer moves the Scout; set while it runs.
    ScoutMoves* moves = nullptr;
    // Iterations of exploreWall: the most one call made, and all of the run's.
    int32_t longestExploration = 0;
    int64_t explorationIterations = 0;
};

} // namespace hv
