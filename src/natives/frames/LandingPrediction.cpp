/*
 * Simulates a thrown box in fixed time steps until it rests or the prediction fails.
 * predictLanding adds the zone's gravity to the velocity, and LandingRun::sweep moves the box by
 * the resulting displacement through sweepProbe, which also refreshes the zone and the hit.
 * Outside water, settle then reads that hit to bounce, slide or report rest, sweeping up to twice
 * more. Position, velocity, zone and hit carry over from step to step, so the sweep has to come
 * before settle.
 */
#include "natives/frames/LandingPrediction.h"

#include "core/VectorMath.h"
#include "natives/actors/OwnerChain.h"
#include "world/actors/ActorState.h"

#include <cmath>

namespace hv {

namespace {

constexpr uint32_t probeAll = 151;       // the level, pawns, movers and other actors
constexpr uint32_t probeLevelOnly = 132; // the level only
constexpr float floorNormalZ = 0.7f;
constexpr float maxStepSizeSquared = 2500000.0f;

ProbeZone zoneAt(const World& world, const Vector& p) {
    ProbeZone z;
    z.actor = world.pointZone(p, &z.leaf, &z.number);
    return z;
}

Vector zoneVector(const ProbeZone& z, uint64_t offset) {
    return z.actor ? scriptValueAt<Vector>(*z.actor, offset) : Vector{};
}

// The normal must have unit length. A velocity of (100, 0, -200) on a floor normal (0, 0, 1) gives
// (100, 0, 200).
Vector reflect(const Vector& w, const Vector& n) { return w - n * (2.0f * dot(w, n)); }

} // namespace

void sweepProbe(World& world, const UObject* source, Vector& position, const Vector& extent, bool collide,
                ProbeZone& zone, TraceHit& hit, const Vector& d) {
    constexpr float still = 0.0001f;
    // This also keeps len above zero for the division below.
    if (std::fabs(d.x) < still && std::fabs(d.y) < still && std::fabs(d.z) < still)
        return;
    hit = TraceHit{};
    const float len = std::sqrt(sizeSquared(d));
    // The trace runs 2 units past the move, so a surface just beyond its end still counts as a
    // hit.
    const Vector e = d * (2.0f / len);
    const std::vector<TraceHit> hits = world.multiLineCheck(position, position + d + e, extent, nullptr,
                                                            collide ? probeAll : probeLevelOnly, 0);
    const TraceHit* taken = nullptr;
    for (const TraceHit& h : hits) {
        if (h.actor == nullptr || natives::ownedBy(source, h.actor))
            continue;
        // The level blocks without needing the flag, and the first accepted hit in the list's
        // order is taken.
        if (h.actor == world.levelInfo || actor::flag(*h.actor, offsets::Actor::bBlockActors)) {
            taken = &h;
            break;
        }
    }
    Vector motion = d;
    if (taken != nullptr) {
        hit = *taken;
        if (hit.time < 1.0f) {
            const float t = hit.time;
            // Rescales the hit from the lengthened trace to d, less the 2 units of clearance. With
            // len 10 and t 0.5 the contact is 6 units along, so the box moves 4 and the time
            // becomes 0.4. A contact within 2 units leaves the box in place with time 0.
            if ((len + 2.0f) * t > 2.0f) {
                hit.time = ((len + 2.0f) * t - 2.0f) / len;
                motion = (d + e) * t - e;
            } else {
                hit.time = 0.0f;
                motion = {};
            }
        }
    }
    position = position + motion;
    zone = zoneAt(world, position);
}

namespace {

// One prediction in progress: the box's position, velocity, zone and last hit.
class LandingRun {
public:
    LandingRun(World& world, const UObject* thrower, const LandingQuery& query)
        : p(query.start), w(query.velocity), z(zoneAt(world, query.start)), world_(world), thrower_(thrower),
          q_(query), stopSquared_(query.stopSpeed * query.stopSpeed) {}

    Vector p;
    Vector w;
    ProbeZone z;
    TraceHit hit;

    void sweep(const Vector& d) { sweepProbe(world_, thrower_, p, q_.extent, q_.collide, z, hit, d); }

    // After the step's sweep by `d` outside water: bounces and slides. True when the box rests; `terminal`
    // tells whether the zone's terminal velocity applies to what is left of the velocity.
    bool settle(const Vector& d, bool& terminal) {
        terminal = true;
        // Copied out because the slides below sweep again and can overwrite hit.
        const float t1 = hit.time;
        const Vector n1 = hit.normal;
        if (t1 >= 1.0f)
            return false;
        if (n1.z > floorNormalZ) {
            if (!q_.bounce)
                return true;
            if (slow(w)) {
                terminal = false;
                return true;
            }
        }
        // A wall, or a floor hit too fast to rest: bounce, then slide along it, then along the crease.
        terminal = !q_.bounce;
        w = reflect(w, n1) * q_.elasticity;
        // The unspent part of the step without its component along the normal: d (10, 0, -10),
        // normal (0, 0, 1) and t1 0.4 leave (6, 0, 0).
        const Vector r = (d - n1 * dot(d, n1)) * (1.0f - t1);
        if (dot(d, r) < 0.0f)
            return false;
        sweep(r);
        if (hit.time >= 1.0f)
            return false;
        const float t2 = hit.time;
        const Vector n2 = hit.normal;
        w = reflect(w, n2) * q_.elasticity;
        const bool landed = n2.z > floorNormalZ && (!q_.bounce || slow(w));
        Vector third;
        // Normals 90 degrees or more apart form a crease, and the remaining motion is projected
        // onto its line: a floor (0, 0, 1) and a wall (1, 0, 0) give a line along y. Otherwise the
        // box slides along the second surface, and a slide that does not go forward is dropped.
        if (dot(n1, n2) <= 0.0f) {
            const Vector c = unitVector(cross(n2, n1));
            third = c * (dot(c, r) * (1.0f - t2));
            if (dot(third, d) < 0.0f)
                third = -third;
        } else {
            third = (r - n2 * dot(r, n2)) * (1.0f - t2);
            if (dot(third, d) <= 0.0f)
                third = {};
        }
        sweep(third);
        if (!landed && hit.time < 1.0f && hit.normal.z > floorNormalZ)
            return !q_.bounce || slow(third);
        return landed;
    }

private:
    bool slow(const Vector& v) const { return sizeSquared(v) < stopSquared_; }

    World& world_;
    const UObject* thrower_;
    const LandingQuery& q_;
    const float stopSquared_;
};

} // namespace

float predictLanding(World& world, const UObject* thrower, const LandingQuery& query, Vector& rest) {
    using namespace offsets::ZoneInfo;
    const float dt = query.step;
    LandingRun run(world, thrower, query);
    for (int32_t n = 0; n < maxLandingSteps;) {
        // The velocity is updated before the move uses it: from rest, a gravity of -1000 and a
        // step of 0.05 give -50, so the box drops 2.5. The zone's current shifts the move without
        // entering the stored velocity.
        run.w = run.w + zoneVector(run.z, ZoneGravity) * dt;
        const Vector d = (run.w + zoneVector(run.z, ZoneVelocity)) * dt;
        run.sweep(d);
        bool landed = true;
        bool terminal = true;
        if (run.z.actor != nullptr && actor::flag(*run.z.actor, bWaterZone)) {
            // landed stays true on this path, so the loop ends in this pass.
            n = 1;
            run.p = query.start;
        } else {
            ++n;
            landed = run.settle(d, terminal);
        }
        if (terminal) {
            const float v = run.z.actor ? scriptValueAt<float>(*run.z.actor, ZoneTerminalVelocity) : 0.0f;
            if (sizeSquared(run.w) > v * v)
                run.w = unitVector(run.w) * v;
        }
        const float elapsed = static_cast<float>(n) * dt;
        // Tested before landed, so a box that comes to rest in a step ending past maxTime still
        // fails: with a step of 0.5 and a limit of 5, step 10 may land but step 11 may not.
        if (run.z.number == 0 || elapsed > query.maxTime || sizeSquared(d) > maxStepSizeSquared)
            break;
        if (landed) {
            rest = run.p;
            return elapsed;
        }
    }
    rest = query.start;
    return 0.0f;
}

} // namespace hv
