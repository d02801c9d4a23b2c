/*
 * Answers the world's line and point queries from three kinds of shape: the level's model, the
 * brush models of movers and the cylinders of other actors. multiLineCheck traces the level first,
 * lets that hit shorten the segment for the actors, and sorts all hits by their fraction of the
 * full segment; singleLineCheck keeps the first of them. fastLineCheck asks only the level whether
 * a segment is clear. pointCheck tests a box at rest and stops at the first overlap it finds.
 */
#include "world/World.h"

#include "core/VectorMath.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "world/actors/ActorRelationTests.h"
#include "world/actors/ActorState.h"
#include "world/build/BrushCoords.h"
#include "world/collision/BrushPlacement.h"
#include "world/collision/CollisionHulls.h"
#include "world/collision/CylinderTrace.h"
#include "world/collision/ModelTraces.h"

#include <algorithm>
#include <cmath>

namespace hv {

using namespace offsets::Actor;

namespace {

constexpr uint32_t tracePawns = 0x01;
constexpr uint32_t traceMovers = 0x02;
// Either bit is enough to have the level traced.
constexpr uint32_t traceLevelBits = 0x04 | 0x80;
constexpr uint32_t traceOthers = 0x10;
constexpr uint32_t traceProjTargets = 0x20;
constexpr uint32_t traceBlockers = 0x40;
// The union of the actor bits above (0x01, 0x02, 0x10, 0x20 and 0x40); a new actor bit must be
// added here too, or multiLineCheck returns before looking at actors.
constexpr uint32_t traceAnyActor = 0x73;

// Whether `a` is `source`'s Owner or further up that chain.
bool ownsSource(const UObject* a, const UObject* source) {
    const UObject* at = source;
    // The link limit ends the walk even if the Owner chain loops. The source itself is not
    // compared, so callers test for it separately.
    for (int link = 0; link < actor::maxOwnerLinks && at != nullptr; ++link) {
        at = actor::ref(*at, Owner);
        if (at == a)
            return true;
    }
    return false;
}

// The class filter: what of `a` the trace flags ask for (movers and other brushes are handled apart).
bool selected(UObject* a, UObject* source, uint32_t traceFlags) {
    // The order sets the priority: a pawn depends on its own bit alone, and for the rest
    // projectile targets outrank blockers, which outrank the general bit. With 0x30, an actor that
    // is no projectile target and does not block is left out although 0x10 is set.
    if (actor::isPawn(*a))
        return (traceFlags & tracePawns) != 0;
    if ((traceFlags & traceProjTargets) != 0)
        return actor::flag(*a, bProjTarget) || (actor::flag(*a, bBlockActors) && actor::flag(*a, bBlockPlayers));
    if ((traceFlags & traceBlockers) != 0) {
        // With a source the pair decides; without one, either blocking flag will do.
        if (source != nullptr)
            return actorsBlock(source, a);
        return actor::flag(*a, bBlockActors) || actor::flag(*a, bBlockPlayers);
    }
    return (traceFlags & traceOthers) != 0;
}

// Boxes that only touch are not apart, so they go on to the exact test.
bool boxesApart(const Vector& aMin, const Vector& aMax, const Vector& bMin, const Vector& bMax) {
    return aMax.x < bMin.x || aMin.x > bMax.x || aMax.y < bMin.y || aMin.y > bMax.y || aMax.z < bMin.z ||
           aMin.z > bMax.z;
}

// Hits by time, equal times in the order found. A trace meets a few things at most: an insertion sort
// then does without the buffer a library stable sort allocates.
void sortHitsByTime(std::vector<TraceHit>& hits) {
    constexpr size_t fewHits = 16;
    const auto earlier = [](const TraceHit& a, const TraceHit& b) { return a.time < b.time; };
    if (hits.size() > fewHits) {
        std::stable_sort(hits.begin(), hits.end(), earlier);
        return;
    }
    for (size_t i = 1; i < hits.size(); ++i) {
        size_t at = i;
        // The strict comparison stops at an equal time, which keeps ties in the order found. Times
        // 0.2, 0.5, 0.3 move the last one to index 1, giving 0.2, 0.3, 0.5.
        while (at > 0 && earlier(hits[i], hits[at - 1]))
            --at;
        if (at != i)
            std::rotate(hits.begin() + static_cast<std::ptrdiff_t>(at), hits.begin() + static_cast<std::ptrdiff_t>(i),
                        hits.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

Vector componentMin(const Vector& a, const Vector& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector componentMax(const Vector& a, const Vector& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

} // namespace

bool World::traceLevel(TraceHit& hit, const Vector& start, const Vector& end, const Vector& extent,
                       uint32_t levelFlags) {
    // Reset first, so that a miss leaves no old actor or texture behind and reports the end as its
    // location.
    hit = TraceHit{};
    hit.location = end;
    const UModel* model = level != nullptr ? level->model : nullptr;
    if (model == nullptr)
        return false;
    ModelHit found;
    // The null frame means the model is already in world space. Only the low eight bits of
    // levelFlags get through.
    if (!modelTrace(*model, nullptr, start, end, extent, static_cast<uint8_t>(levelFlags), found))
        return false;
    hit.actor = levelInfo;
    hit.time = found.time;
    hit.location = start + (end - start) * found.time;
    hit.normal = found.normal;
    hit.item = found.node;
    // A node without a valid surface still counts as a hit, only without a texture.
    if (found.node >= 0 && static_cast<size_t>(found.node) < model->nodes.size()) {
        const int32_t surf = model->nodes[static_cast<size_t>(found.node)].surf;
        if (surf >= 0 && static_cast<size_t>(surf) < model->surfs.size())
            hit.texture = dynamic_cast<UTexture*>(model->surfs[static_cast<size_t>(surf)].texture);
    }
    return true;
}

std::vector<TraceHit> World::multiLineCheck(const Vector& start, const Vector& end, const Vector& extent,
                                            UObject* source, uint32_t traceFlags, uint32_t levelFlags) {
    std::vector<TraceHit> hits;
    float limit = 1;
    Vector actorEnd = end;
    bool levelHit = false;
    bool levelAtStart = false;
    if ((traceFlags & traceLevelBits) != 0) {
        TraceHit wall;
        if (traceLevel(wall, start, end, extent, levelFlags)) {
            levelHit = true;
            levelAtStart = wall.time < 0.01f;
            // The actors are looked for only up to 5 units past the wall.
            const float dist = vectorSize(wall.location - start);
            // A wall at time 0.4 of a 100-unit trace has dist 40, so limit is 45 * 0.4 / 40 = 0.45
            // and the actors are sought along 45 units. With dist 0 the limit stays 1.
            if (dist > 0)
                limit = std::min(1.0f, (dist + 5) * wall.time / dist);
            actorEnd = start + (end - start) * limit;
            hits.push_back(wall);
        }
    }
    if ((traceFlags & traceAnyActor) == 0)
        return hits;

    // Covers the whole sweep: the box around the shortened segment, grown by the extent.
    const Vector queryMin = componentMin(start, actorEnd) - extent;
    const Vector queryMax = componentMax(start, actorEnd) + extent;
    // No script runs during a trace, so the shared query result can be walked in place.
    for (UObject* a : collisionHash.boxQuery(queryMin, queryMax)) {
        if (!actor::live(a) || !actor::flag(*a, bCollideActors))
            continue;
        const bool mover = actor::isMover(a);
        // With the wall met in the first hundredth of the trace, only movers can still add a hit.
        if (levelAtStart && !mover)
            continue;
        const bool brush = actor::isBrush(a);
        // Brushes skip this cheap rejection, since their shape is a model and not the cylinder.
        if (!brush) {
            const Vector c = actor::location(*a);
            const Vector e = actor::cylinderExtent(*a);
            if (boxesApart(c - e, c + e, queryMin, queryMax))
                continue;
        }
        if (a == source || a == levelInfo || ownsSource(a, source))
            continue;
        // Movers answer to their own bit alone, other brushes are never hit as actors, and the
        // rest go through the class filter.
        if (mover ? (traceFlags & traceMovers) == 0 : brush || !selected(a, source, traceFlags))
            continue;

        TraceHit hit;
        hit.actor = a;
        if (mover) {
            const UModel* model = brushModelOf(*a);
            if (model == nullptr)
                continue;
            const BrushFrame frame = brushFrame(*a);
            ModelHit found;
            // Movers get no level flags; the caller's apply to the level alone.
            if (!modelTrace(*model, &frame, start, actorEnd, extent, 0, found))
                continue;
            // found.time is a fraction of the shortened segment; limit turns it into one of the
            // full segment, so 0.8 under a limit of 0.45 becomes 0.36. The location below uses the
            // unscaled value because it runs to actorEnd.
            hit.time = limit * found.time;
            hit.location = start + (actorEnd - start) * found.time;
            hit.normal = found.normal;
            hit.item = found.node;
        } else {
            const Vector e = actor::cylinderExtent(*a);
            float fraction = 1;
            Vector normal;
            // Growing the cylinder by the traced extent lets the moving shape be traced as a
            // point; extent.x serves as its radius and extent.y is not used.
            if (!cylinderTrace(start, actorEnd, actor::location(*a), e.x + extent.x, e.z + extent.z, fraction, normal))
                continue;
            hit.time = limit * fraction;
            hit.location = start + (actorEnd - start) * fraction;
            hit.normal = normal;
        }

        // The front hit is still the wall, because it was pushed first and sorting waits until the
        // loop is over.
        if (mover && levelHit) {
            // A mover flush against the wall it sits on sorts before the wall.
            const TraceHit& wall = hits.front();
            if (sizeSquared(hit.normal - wall.normal) < 1e-6f && sizeSquared(hit.location - wall.location) < 4) {
                // Two units back from the wall: on a 100-unit trace with the wall 40 along, the
                // mover is placed at 38 and its time becomes 0.38.
                hit.location = wall.location - unitVector(actorEnd - start) * 2;
                const float full = vectorSize(end - start);
                // A trace of no length stays at its start.
                hit.time = full > 0 ? vectorSize(hit.location - start) / full : 0;
            }
        }
        hits.push_back(hit);
    }
    sortHitsByTime(hits);
    return hits;
}

bool World::singleLineCheck(TraceHit& hit, const Vector& start, const Vector& end, const Vector& extent,
                            UObject* source, uint32_t traceFlags) {
    hit = TraceHit{};
    hit.location = end;
    const std::vector<TraceHit> hits = multiLineCheck(start, end, extent, source, traceFlags, 0);
    if (hits.empty())
        return false;
    // The list is sorted, so its front is the earliest hit.
    hit = hits.front();
    return true;
}

bool World::fastLineCheck(const Vector& start, const Vector& end) const {
    const UModel* model = level != nullptr ? level->model : nullptr;
    // Without a model nothing can block the view.
    if (model == nullptr)
        return true;
    // Without nodes the root's outside state holds for all of space.
    if (model->nodes.empty())
        return model->rootOutside != 0;
    return modelLineOfSight(*model, 0, model->rootOutside != 0, start, end);
}

bool World::pointCheck(TraceHit& hit, const Vector& point, const Vector& extent, UObject* source,
                       bool checkActors) {
    hit = TraceHit{};
    UObject* found = nullptr;
    const UModel* model = level != nullptr ? level->model : nullptr;
    // The level comes first: when the box overlaps it, no actor is looked at, even with
    // checkActors set.
    if (model != nullptr && modelPointCheck(*model, point, extent)) {
        found = levelInfo;
    } else if (checkActors) {
        for (UObject* a : collisionHash.boxQuery(point - extent, point + extent)) {
            if (a == nullptr || a == source || !actor::live(a) || !actor::flag(*a, bCollideActors) ||
                a == levelInfo || ownsSource(a, source))
                continue;
            if (actor::isMover(a)) {
                if (!brushPointCheck(*a, point, extent))
                    continue;
            } else if (actor::isBrush(a)) {
                continue;
            } else {
                const Vector c = actor::location(*a);
                const Vector e = actor::cylinderExtent(*a);
                const float r = e.x + extent.x;
                const float dx = c.x - point.x;
                const float dy = c.y - point.y;
                // The same strict cylinder test as for encroachment, so an actor that only touches
                // the box is not found.
                if (!(r * r > dx * dx + dy * dy) || !(e.z + extent.z > std::fabs(c.z - point.z)))
                    continue;
            }
            // The first match in query order wins, which need not be the nearest.
            found = a;
            break;
        }
    }
    if (found == nullptr)
        return false;
    // No surface is worked out: the normal keeps its default and the location is the tested point
    // itself.
    hit.actor = found;
    hit.location = point;
    hit.time = 0;
    return true;
}

} // namespace hv
