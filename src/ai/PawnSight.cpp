// The sight test of pawns and the periodic sight events.
#include "ai/PawnSenses.h"
#include "ai/AiState.h"
#include "ai/PawnList.h"
#include "ai/SenseProperties.h"

#include "vm/calls/ScriptCall.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <cmath>
#include <random>

namespace hv {

using namespace senses;

namespace {

// Radians per rotation unit, 2π / 65536: a quarter turn of 16384 units gives about 1.5708.
constexpr float kRotationToRadians = 9.58738e-5f;

std::mt19937& sightRandom() {
    return aiState().sightRandom;
}

// Scales a 32-bit draw by 2^-32. The narrowing to float can round the very highest draws up to
// 1.0, so callers should not rely on the result staying below 1.
float draw() {
    return static_cast<float>(static_cast<double>(sightRandom()()) * (1.0 / 4294967296.0));
}

// The masks wrap angles into one turn, so a yaw of -16384 becomes 49152, the same heading. Roll
// doesn't affect the forward direction and is not read.
Vector forwardOf(const Rotator& r) {
    const float pitch = static_cast<float>(r.pitch & 0xFFFF) * kRotationToRadians;
    const float yaw = static_cast<float>(r.yaw & 0xFFFF) * kRotationToRadians;
    return {std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)};
}

bool clear(const World& world, const Vector& from, const Vector& to) {
    return world.fastLineCheck(from, to);
}

// Steps 9 to 11: the line from 0.8 of the target's height, then the corners of its cylinder.
bool cornersVisible(const World& world, UObject& p, UObject& a, bool alternating, float distSq, bool ignore,
                    const Vector& eye) {
    const Vector at = location(a);
    const bool losFlag = flag(p, offsets::Pawn::bLOSflag);
    // An alternating test tries this high point only while the flag is clear; a full test tries it
    // whatever the flag says.
    if (!alternating || !losFlag) {
        const Vector high{at.x, at.y, at.z + 0.8f * f(a, offsets::Actor::CollisionHeight)};
        if (clear(world, high, eye))
            return true;
    }
    // Corners are tried only for pawns, within 500 units (250000 squared) or when distance is
    // ignored. In alternating mode distSq is the weighted value from pawnCanSee, so the true range
    // is shorter.
    if (!(distSq <= 250000.0f || ignore) || !isPawn(a))
        return false;
    const float r = f(a, offsets::Actor::CollisionRadius);
    const Vector corners[4] = {{at.x - r, at.y + r, at.z},
                               {at.x + r, at.y + r, at.z},
                               {at.x - r, at.y - r, at.z},
                               {at.x + r, at.y - r, at.z}};
    int farthest = 0;
    int nearest = 0;
    for (int i = 1; i < 4; ++i) {
        if (sizeSquared(corners[i]) > sizeSquared(corners[farthest]))
            farthest = i;
        if (sizeSquared(corners[i]) < sizeSquared(corners[nearest]))
            nearest = i;
    }
    // Two corners are left when farthest and nearest differ, three when they are the same corner.
    int candidates[4];
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (i != farthest && i != nearest)
            candidates[count++] = i;
    // The full test tries the remaining corners in one call and needs just one clear line.
    if (!alternating) {
        for (int i = 0; i < count; ++i)
            if (clear(world, corners[candidates[i]], eye))
                return true;
        return false;
    }
    // All four equal: corner 0 is both, and the candidates are 1, 2, 3.
    if (farthest == nearest) {
        if (losFlag)
            return clear(world, corners[2], eye);
        return clear(world, corners[1], eye) || clear(world, corners[3], eye);
    }
    // Two candidates remain here, and the flag picks one per call. A call with the flag clear
    // tests the high point and candidate 0; a call with it set tests candidate 1 alone.
    const int index = losFlag ? 1 : 0;
    return index < count && clear(world, corners[candidates[index]], eye);
}

} // namespace

void resetPawnSightRandom() {
    // Copies the generator out of a freshly built AiState, so the starting seed is defined in that
    // type and not repeated here.
    sightRandom() = AiState().sightRandom;
}

bool pawnCanSee(UObject* pawn, UObject* actor, bool sightMode, bool ignore) {
    World* world = worldOf(pawn);
    if (pawn == nullptr || actor == nullptr || actor->pendingKill != 0 || world == nullptr)
        return false;
    UObject& p = *pawn;
    UObject& a = *actor;
    const bool enemy = ref(p, offsets::Pawn::Enemy) == actor;
    // The pawn's current enemy gets the full test even in sight mode: no view cone, no flag flip,
    // and several points in one call.
    const bool alternating = sightMode && !enemy;
    // The flag flips before any limit is checked, so calls that fail early flip it too. It belongs
    // to the looking pawn and is shared by its targets, so successive calls test different points.
    if (alternating)
        setScriptValueAt<uint32_t>(p, offsets::Pawn::bLOSflag, flag(p, offsets::Pawn::bLOSflag) ? 0 : 1);
    const Vector d = location(a) - location(p);
    float distSq = sizeSquared(d);
    const bool player = flag(p, offsets::Pawn::bIsPlayer);
    const bool targetPawn = isPawn(a);
    float limit = 0.0f;
    if (!alternating) {
        if (!targetPawn) {
            // Limits are squared distances: 4000 units for a player, 3000 for others.
            limit = player ? 16000000.0f : 9000000.0f;
        } else {
            // Visibility 51 or more gives a factor of at least 1 and the full cap. Visibility 24
            // gives 40 × 0.015 = 0.6, so a non-player reaches 2400 units.
            const float v = (static_cast<float>(byteAt(a, offsets::Pawn::Visibility)) + 16.0f) * 0.015f;
            const float cap = player ? 25000000.0f : 16000000.0f;
            const float reach = v * (player ? 5000.0f : 4000.0f);
            limit = v >= 1.0f ? cap : std::min(reach * reach, cap);
        }
        if (distSq > limit && !ignore)
            return false;
    } else {
        float r = f(p, offsets::Pawn::SightRadius);
        if (targetPawn) {
            // Low visibility shrinks the radius, but values above 128 don't extend it: 64 halves a
            // radius of 2000 to 1000.
            const float v = static_cast<float>(byteAt(a, offsets::Pawn::Visibility)) / 128.0f;
            if (v < 1.0f)
                r *= v;
            limit = std::min(r * r, player ? 16000000.0f : 12000000.0f);
        } else {
            limit = r * r;
        }
        // This first check on the plain distance holds even when distance is ignored; only the
        // weighted check further down can be lifted.
        if (distSq > limit)
            return false;
        // Coinciding positions give a zero direction instead of a division by zero.
        const Vector dir = distSq < 1e-8f ? Vector{} : d * (1.0f / std::sqrt(distSq));
        Rotator view = scriptValueAt<Rotator>(p, offsets::Actor::Rotation);
        view.roll = 0;
        // PeripheralVision acts as a cosine threshold. Half a unit above it gives a stimulus of
        // 0.6, exactly on it 0.2, and below it the value falls slowly to zero at about 1.18 under.
        // With a threshold of 0.5, a target straight behind gives 0.2 - 0.255 and is not seen.
        const float dotValue = dot(forwardOf(view), dir) - f(p, offsets::Pawn::PeripheralVision);
        const float stimulus = dotValue > 0.0f ? 0.2f + 0.8f * dotValue : 0.2f + 0.17f * dotValue;
        setF(p, offsets::Pawn::Stimulus, stimulus);
        if (stimulus <= 0.0f)
            return false;
        // Height difference counts a second time, less so for skilled pawns, and a weak stimulus
        // stretches the distance. For an offset of (300, 0, 400), Skill 1 and stimulus 0.5: dz
        // becomes 200, and (250000 + 40000) / 0.25 = 1160000. This value replaces distSq in the
        // checks below, so the target now counts as beyond 1000 units although it is 500 away.
        float dz = d.z;
        const float skill = f(p, offsets::Pawn::Skill) + 1.0f;
        if (skill > 1.0f)
            dz /= skill;
        distSq = (distSq + dz * dz) / (stimulus * stimulus);
        if (distSq > limit && !ignore)
            return false;
        // Reached only when the cone and distance checks pass; after a failure there, Stimulus
        // keeps the computed value.
        setF(p, offsets::Pawn::Stimulus, 1.0f);
    }
    const Vector eye = location(p) + Vector{0.0f, 0.0f, f(p, offsets::Pawn::BaseEyeHeight)};
    if (enemy) {
        // Either line to the enemy's centre is enough, from the eye or from the pawn's own centre.
        // Both remembered positions are written only here, not when a corner test succeeds later.
        if (clear(*world, location(a), eye) || clear(*world, location(a), location(p))) {
            setScriptValueAt<Vector>(p, offsets::Pawn::LastSeeingPos, location(p));
            setScriptValueAt<Vector>(p, offsets::Pawn::LastSeenPos, location(a));
            return true;
        }
        if (distSq > 1000000.0f && !ignore)
            return false;
    } else if (distSq > 1000000.0f && !ignore) {
        if (targetPawn) {
            // In sight mode the flag alternates, so every second call rejects pawns in the outer
            // part of the range. With a limit of 12000000 that part starts at 6000000, about 2450
            // units. Non-player lookers then also lose about half of the remaining calls to the
            // draw.
            if (!flag(p, offsets::Pawn::bLOSflag) && distSq > 0.5f * limit)
                return false;
            if (!player && draw() < 0.5f)
                return false;
        }
        return clear(*world, location(a), eye);
    }
    return cornersVisible(*world, p, a, alternating, distSq, ignore, eye);
}

namespace {

bool hasEvent(UObject& object, const char* name) {
    return vm::findEventFunction(&object, Name(name)) != nullptr;
}

} // namespace

void updatePawnSight(UObject* pawn, float deltaTime) {
    if (pawn == nullptr)
        return;
    UObject& p = *pawn;
    float counter = f(p, offsets::Pawn::SightCounter);
    // The counter is below zero on the tick when a check is due and is refilled on the next one:
    // 0.05 less a 0.1 s tick gives -0.05, and the tick after gives -0.05 + 0.2 - 0.1 = 0.05.
    if (counter < 0.0f)
        counter += 0.2f;
    counter -= deltaTime;
    setF(p, offsets::Pawn::SightCounter, counter);
    World* world = worldOf(pawn);
    if (world == nullptr)
        return;
    if (flag(p, offsets::Pawn::bIsPlayer) && !flag(p, offsets::Actor::bHidden) && world->levelInfo != nullptr) {
        forEachListedPawn(*world->levelInfo, [&](UObject& q) {
            // The counter tested is the onlooker's, not the player's, so each pawn looks at its
            // own pace.
            if (&q == &p || q.pendingKill != 0 || f(q, offsets::Pawn::SightCounter) >= 0.0f)
                return;
            // The event is looked up first because pawnCanSee has side effects: it flips the
            // onlooker's flag and writes its Stimulus.
            if (hasEvent(q, "SeePlayer") && pawnCanSee(&q, &p, true, false)) {
                vm::ScriptCall call;
                call.prepareEvent(&q, Name("SeePlayer"));
                call.pushObject(&p);
                call.invoke();
            }
        });
    }
    // Read afresh, since the SeePlayer handlers above run script that may have destroyed this pawn
    // or changed its counter.
    if (p.pendingKill != 0 || f(p, offsets::Pawn::SightCounter) >= 0.0f || !hasEvent(p, "EnemyNotVisible"))
        return;
    if (UObject* enemy = ref(p, offsets::Pawn::Enemy)) {
        if (pawnCanSee(&p, enemy, false, false)) {
            setF(p, offsets::Pawn::LastSeenTime, world->timeSeconds);
        } else {
            vm::ScriptCall call;
            call.prepareEvent(&p, Name("EnemyNotVisible"));
            call.invoke();
        }
    }
    // Written after the event, so it replaces whatever the handler stored, and also when there is
    // no enemy.
    setF(p, offsets::Pawn::SightCounter, 0.1f);
}

} // namespace hv
