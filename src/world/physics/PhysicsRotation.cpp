/*
 * Turns actors by one step, with angles counted 65536 to the full turn. Both stages work out
 * pitch, yaw and roll one by one through turnRotationComponent, then apply them together with a
 * single turnTo. The pawn stage picks its own turning flags and limits the pitch, while the stage
 * for other actors follows the flags it finds and sends "EndedRotation" on arrival.
 */
#include "world/physics/PhysicsDispatch.h"

#include "core/IntMath.h"
#include "core/VectorMath.h"
#include "world/physics/PhysicsSupport.h"

#include <algorithm>
#include <cstdlib>

namespace hv {

using namespace physics;

namespace {

constexpr int64_t fullTurn = 65536;
// A gap of exactly 32768 already counts as more than half a turn, so 0 to 32768 turns downward and
// 32768 to 0 turns upward.
constexpr int64_t halfTurn = 32767;
// Pawns pitch at half a turn per second.
constexpr float pawnPitchRate = 32768.0f;

int64_t angle16(int32_t a) { return intBits(a) & 0xFFFFu; }
// The remainder of a negative number is negative in C++, hence the added turn: -536 becomes 65000.
int32_t reduced(int64_t a) { return static_cast<int32_t>(((a % fullTurn) + fullTurn) % fullTurn); }

// A rate times a time, truncated; products past the int range (script may pass any time) saturate.
int32_t rateStep(int32_t rate, float time) { return floatToIntSaturated(static_cast<float>(rate) * time); }

bool sameRotation(const Rotator& a, const Rotator& b) {
    return a.pitch == b.pitch && a.yaw == b.yaw && a.roll == b.roll;
}

Rotator rotatorAt(const UObject& a, uint64_t offset) { return scriptValueAt<Rotator>(a, offset); }

} // namespace

int32_t turnRotationComponent(bool fixedRotationDir, bool rotateToDesired, int32_t current, int32_t target,
                              int32_t step) {
    // 64-bit values, so that adding a turn or a large step to an angle cannot overflow.
    const int64_t c = angle16(current);
    const int64_t t = angle16(target);
    const int64_t s = step;
    if (s == 0 || (!fixedRotationDir && !rotateToDesired))
        return reduced(c);
    if (fixedRotationDir && !rotateToDesired)
        return reduced(c + s);
    if (fixedRotationDir) {
        // Both flags: in the step's direction, stopping at the target.
        if (s > 0)
            return reduced(c + std::min(t - c + (t < c ? fullTurn : 0), s));
        // Both distances are zero or negative here, so max takes the shorter one. From 100 to
        // 65000 with step -1000 the way is 65000 - 100 - 65536 = -636, and the turn ends on 65000.
        return reduced(c + std::max(t <= c ? t - c : t - c - fullTurn, s));
    }
    // The shorter way round, by at most |step|.
    const int64_t most = std::abs(s);
    if (t >= c) {
        // The shorter way crosses zero. From 1000 to 60000 it is 1000 + 65536 - 60000 = 6536
        // downward, so a step of 500 gives 500.
        if (t - c > halfTurn)
            return reduced(c - std::min(c + fullTurn - t, most));
        return reduced(c + std::min(t - c, most));
    }
    if (c - t > halfTurn)
        return reduced(c + std::min(t + fullTurn - c, most));
    return reduced(c - std::min(c - t, most));
}

void pawnRotationStage(UObject* pawn, float time) {
    const Rotator current = actor::rotation(*pawn);
    Rotator turned = current;
    turned.roll = 0;
    if (!isPlayerPawn(pawn)) {
        const Rotator desired = rotatorAt(*pawn, offsets::Actor::DesiredRotation);
        const Rotator rate = rotatorAt(*pawn, offsets::Actor::RotationRate);
        // Without a positive roll rate a pawn that already faces its goal is left alone, roll
        // included.
        if (sameRotation(current, desired) && rate.roll <= 0)
            return;
        actor::setFlag(*pawn, offsets::Actor::bRotateToDesired, true);
        actor::setFlag(*pawn, offsets::Actor::bFixedRotationDir, false);
        if (desired.yaw != current.yaw)
            turned.yaw = turnRotationComponent(false, true, current.yaw, desired.yaw, rateStep(rate.yaw, time));
        if (desired.pitch != current.pitch) {
            const uint8_t mode = actor::physics(*pawn);
            // Walking (1) and falling (2) pawns level out whatever pitch they desire; other modes
            // pitch to the desired value.
            const int32_t target = mode == 1 || mode == 2 ? 0 : desired.pitch;
            int64_t pitch =
                turnRotationComponent(false, true, current.pitch, target, floatToIntSaturated(time * pawnPitchRate));
            // Held within ±RotationRate pitch, the negative side written as 65536 − rate.
            const int64_t limit = rate.pitch;
            // With a rate of 4096 the pitch may lie in 0..4096 or 61440..65535: 5000 becomes 4096
            // and 40000 becomes 61440.
            if (pitch > halfTurn && pitch < fullTurn - limit)
                pitch = fullTurn - limit;
            else if (pitch <= halfTurn && pitch > limit)
                pitch = limit;
            turned.pitch = static_cast<int32_t>(std::clamp<int64_t>(pitch, INT32_MIN, INT32_MAX));
        }
    }
    if (turned.pitch == current.pitch && turned.yaw == current.yaw && current.roll == 0)
        return;
    turnTo(pawn, turned);
}

void actorRotationStage(UObject* actor, float time) {
    const Rotator rate = rotatorAt(*actor, offsets::Actor::RotationRate);
    // Rates count by their low 16 bits, so a rate of 65536 on a component is the same as none in
    // this test.
    if (((intBits(rate.pitch) | intBits(rate.yaw) | intBits(rate.roll)) & 0xFFFFu) == 0)
        return;
    const bool fixed = actor::flag(*actor, offsets::Actor::bFixedRotationDir);
    const bool toDesired = actor::flag(*actor, offsets::Actor::bRotateToDesired);
    const Rotator current = actor::rotation(*actor);
    const Rotator desired = rotatorAt(*actor, offsets::Actor::DesiredRotation);
    if ((!fixed && !toDesired) || (toDesired && sameRotation(current, desired)))
        return;
    const auto turn = [&](int32_t now, int32_t target, int32_t componentRate) {
        const int32_t step = rateStep(componentRate, time);
        // A component that needs no turn keeps its raw value, not reduced to 0..65535, so the
        // comparison below sees no change in it.
        if (step == 0 || (toDesired && now == target))
            return now;
        return turnRotationComponent(fixed, toDesired, now, target, step);
    };
    const Rotator turned{turn(current.pitch, desired.pitch, rate.pitch), turn(current.yaw, desired.yaw, rate.yaw),
                         turn(current.roll, desired.roll, rate.roll)};
    if (!sameRotation(turned, current))
        turnTo(actor, turned);
    // The turn is a world move, which can end with the actor destroyed.
    if (gone(actor))
        return;
    // Read back from the actor, so the event depends on the rotation it really has. Later steps
    // return early while it still faces the goal, so the event is not repeated.
    if (toDesired && sameRotation(actor::rotation(*actor), desired))
        sendEvent(actor, "EndedRotation");
}

} // namespace hv
