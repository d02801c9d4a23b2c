// exploreWall and chainReach: the Scout's walk along walls that records node candidates where the ground it
// covers can no longer be reached from what it recorded before.
#include "ai/NodeExploration.h"
#include "ai/NodeCandidates.h"
#include "ai/ScoutMoves.h"
#include "core/StopSignals.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace nodes {

namespace {

constexpr float stepLength = 16;
// Two short steps look 12 units ahead, less than a full step of 16, so a narrow opening is noticed
// before the Scout walks past it.
constexpr float shortStep = 6;
// A left probe that ends closer than this to its start found no opening.
constexpr float openingDistance = 10;
// Compared with a squared difference: two directions count as equal when they differ by less than
// 0.0001.
constexpr float sameDirection = 1e-8f;

NodeCandidate& at(NavigationBuilder& builder, int32_t index) {
    return builder.candidates[static_cast<size_t>(index)];
}

// Moves the Scout and leaves it where the step ended. After a failure the caller has to put it
// back; after a success the walk goes on from there.
bool probeLeft(ScoutMoves& moves, const Vector& from, const Vector& left) {
    return moves.walkStep(left * stepLength) == 1 && std::sqrt(sizeSquared(moves.location() - from)) > openingDistance;
}

// Whether the Scout at `spot` is reachable from the last marker, or both ways from a node candidate close by.
bool reachableFromMarks(NavigationBuilder& builder, const Vector& spot, const Vector& lastMarker) {
    ScoutMoves& moves = *builder.moves;
    if (moves.mutualReach(spot, lastMarker) != 0)
        return true;
    // Candidates two radii away or farther are skipped before the costlier reach test. The test
    // then runs in both orders, and one success is enough.
    const float near = 2 * moves.radius();
    for (int32_t i = 0; i < builder.candidateCount; ++i) {
        const NodeCandidate& c = at(builder, i);
        if ((c.flags & node) == 0 || sizeSquared(c.position - spot) >= near * near)
            continue;
        if (moves.mutualReach(spot, c.position) != 0 || moves.mutualReach(c.position, spot) != 0)
            return true;
    }
    return false;
}

} // namespace

void scanVisibility(NavigationBuilder& builder, const Vector& from) {
    for (int32_t i = 0; i < builder.candidateCount; ++i) {
        NodeCandidate& c = at(builder, i);
        // Clearing the bit first makes a candidate that is out of range or hidden lose the mark of
        // an earlier scan.
        c.flags &= ~inSight;
        if (sizeSquared(c.position - from) < sightRange * sightRange && builder.moves->lineClear(from, c.position))
            c.flags |= inSight;
    }
}

bool stillReachable(NavigationBuilder& builder, const Vector& spot, int32_t index) {
    const Vector target = at(builder, index).position;
    if (builder.moves->mutualReach(spot, target) != 0)
        return true;
    // chainReach prunes by these marks, so values left by an earlier query would make it skip
    // candidates it has not tried in this one.
    for (int32_t i = 0; i < builder.candidateCount; ++i)
        at(builder, i).budgetMark = 0;
    // The chain may be longer than the straight way by less than five radii: with a radius of 20
    // and 300 units between the two, the budget is 400.
    const float budget = 5 * builder.moves->radius() + std::sqrt(sizeSquared(target - spot));
    return builder.chainReach(index, spot, budget) != 0;
}

} // namespace nodes

using namespace nodes;

// Searches depth first: a direct reach ends it, otherwise the length of the leg to a node
// candidate is taken off the budget and the search goes on from there. Returns the reach result of
// the last leg, 0 when no chain fits.
int32_t NavigationBuilder::chainReach(int32_t from, const Vector& to, float budget) {
    const Vector start = candidates[static_cast<size_t>(from)].position;
    if (const int32_t reached = moves->mutualReach(start, to))
        return reached;
    // The mark holds the budget this candidate was entered with. It is entered again only with
    // more left, which ends cycles and also keeps it from choosing itself, where d1 is 0.
    candidates[static_cast<size_t>(from)].budgetMark = budget;
    for (int32_t i = 0; i < candidateCount; ++i) {
        const NodeCandidate& via = candidates[static_cast<size_t>(i)];
        if ((via.flags & node) == 0)
            continue;
        const float d1 = std::sqrt(sizeSquared(via.position - start));
        const float d2 = std::sqrt(sizeSquared(via.position - to));
        // With a budget of 400, d1 100 and d2 250, the detour of 350 fits and the search goes on
        // with 300, unless the candidate was already entered with 300 or more.
        if (via.budgetMark < budget - d1 && budget > d1 + d2 && moves->mutualReach(start, via.position) != 0)
            if (const int32_t reached = chainReach(i, to, budget - d1))
                return reached;
    }
    return 0;
}

// Follows a wall on the Scout's left: it takes an opening on the left first, else steps ahead,
// else turns at what blocks it. The Scout is left where the walk ends.
void NavigationBuilder::exploreWall(const Vector& startDirection) {
    ScoutMoves& scout = *moves;
    Vector direction = startDirection;
    Vector reference = scout.location();
    Vector lastMarker = reference;
    float turned = 0;
    bool turnedRight = false;
    for (int32_t iteration = 1; iteration <= explorationCap && explorationIterations < runExplorationCap;
         ++iteration) {
        throwIfStopRequested();
        ++explorationIterations;
        longestExploration = std::max(longestExploration, iteration);
        const Vector s = scout.location();
        int32_t recorded = -1;
        // A record restarts the full-circle test at its spot. The index in `recorded` stops both
        // scans below, so one step records at most one candidate, and keeps the trail test from
        // matching the new entry.
        auto record = [&](Kind kind, const Vector& spot, const Vector& facing) {
            recorded = recordCandidate(candidates, candidateCount, kind, spot, facing);
            reference = spot;
            turned = 0;
            if (kind == Kind::NodeMarker || kind == Kind::StepNode)
                lastMarker = spot;
        };

        // An opening on the left, here or a short step or two ahead.
        const Vector left{-direction.y, direction.x, 0};
        bool opening = probeLeft(scout, s, left);
        if (!opening) {
            scout.putBack(s);
            const int first = scout.walkStep(direction * shortStep);
            const Vector s1 = scout.location();
            opening = probeLeft(scout, s1, left);
            if (!opening) {
                scout.putBack(s1);
                // The second short step is tried only when the first did not return 0. Each failed
                // probe is undone before the next move.
                if (first != 0) {
                    scout.walkStep(direction * shortStep);
                    const Vector s2 = scout.location();
                    opening = probeLeft(scout, s2, left);
                    if (!opening)
                        scout.putBack(s2);
                }
            }
        }

        bool rightTurn = false;
        if (opening) {
            // The Scout already stands inside the opening. For direction (1, 0) the new direction
            // is (0, 1), whose left is (-1, 0), so this step back brings it toward the wall it
            // will follow next.
            scout.walkStep(direction * -stepLength);
            turned -= 90;
            // The marker goes where the iteration began, not where the Scout is now. Recording
            // also sets `turned` to 0, so the -90 above counts only when nothing is recorded.
            if (!reachableFromMarks(*this, scout.location(), lastMarker))
                record(Kind::NodeMarker, s, direction);
            direction = left;
        } else {
            // Undoes the short steps, so that the full step starts from the iteration's own start.
            scout.putBack(s);
            if (scout.walkStep(direction * stepLength) == 1) {
                // Sight is marked from the start of the step and tested below from its end, so a
                // set bit without a clear line means that sight was lost during this step.
                scanVisibility(*this, s);
                const Vector now = scout.location();
                for (int32_t i = 0; i < candidateCount && recorded < 0; ++i) {
                    const NodeCandidate& watched = candidates[static_cast<size_t>(i)];
                    // The flag and distance tests come first because the line and reach tests
                    // query the level, and stillReachable may search whole chains.
                    if ((watched.flags & (inSight | landmark)) != (inSight | landmark) ||
                        sizeSquared(watched.position - now) >= sightRange * sightRange ||
                        scout.lineClear(now, watched.position) || stillReachable(*this, now, i))
                        continue;
                    // Sight of a landmark is lost and it cannot be reached any more.
                    if (reachableFromMarks(*this, now, lastMarker))
                        record(Kind::PendingMarker, s, direction);
                    else if (std::fabs(now.z - lastMarker.z) > scout.maxStepHeight() + 1)
                        record(Kind::StepNode, s, direction);
                    else
                        record(Kind::PendingMarker, s, direction);
                }
                // The opposite case: a node candidate that was hidden at the start of the step can
                // be reached from its end. The marker faces back along the way the Scout came.
                for (int32_t i = 0; i < candidateCount && recorded < 0; ++i) {
                    const NodeCandidate& hidden = candidates[static_cast<size_t>(i)];
                    if ((hidden.flags & (node | inSight)) == node &&
                        sizeSquared(hidden.position - now) < sightRange * sightRange &&
                        scout.mutualReach(now, hidden.position) != 0)
                        record(Kind::PendingMarker, now, -direction);
                }
            } else {
                lastMarker = scout.location();
                // Turns that follow one another in the same corner record one corner marker, since
                // `turnedRight` carries over from the iteration before.
                if (!turnedRight)
                    record(Kind::CornerMarker, s, direction);
                direction = scout.wallDirection(scout.location(), direction, false);
                // Added after the record has set `turned` to 0, so the first turn of a corner
                // leaves it at 90.
                turned += 90;
                rightTurn = true;
            }
        }
        turnedRight = rightTurn;

        const Vector now = scout.location();
        if (!rightTurn) {
            const float near = scout.radius() / 2;
            for (int32_t i = 0; i < candidateCount; ++i) {
                const NodeCandidate& other = candidates[static_cast<size_t>(i)];
                // Close to a recorded candidate and heading the same way, the Scout is back on a
                // trail already walked, so the walk ends.
                if (i != recorded && sizeSquared(other.position - now) < near * near &&
                    sizeSquared(other.direction - direction) < sameDirection)
                    return;
            }
        }
        // A net full circle since the last record, four left turns for example, ends the walk once
        // the reference spot is no longer ahead.
        if (std::fabs(turned) >= 360 && dot(reference - now, direction) <= 0)
            return;
    }
}

} // namespace hv
