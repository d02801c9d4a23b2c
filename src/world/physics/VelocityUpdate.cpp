/*
 * Turns an actor's stored acceleration into its new stored velocity for one time step. It brakes
 * or steers the old velocity, adds drag, acceleration and buoyancy, and limits the speed last, so
 * that no earlier term can exceed the cap. An acceleration above the pawn's rate is also written
 * back to the actor.
 */
#include "world/physics/MovementRoutines.h"

#include "core/VectorMath.h"
#include "world/physics/PhysicsSupport.h"
#include "world/physics/PhysicsZone.h"

#include <algorithm>

namespace hv {

void accelerateVelocity(UObject* a, const Vector& accelDir, bool fluid, bool brake, bool buoyant, float time,
                        float maxSpeed, float friction) {
    using namespace physics;
    const bool pawn = isPawnClass(a);
    const bool player = isPlayerPawn(a);
    const bool slowPlayer = player && actor::flag(*a, offsets::Pawn::bIsWalking);
    const float f = std::max(friction, fluid ? 1.0f : 0.0f);
    Vector v = velocity(*a);
    Vector acc = acceleration(*a);

    if (brake && acc == Vector{}) {
        const Vector old = v;
        // Friction 8 over 0.05 s leaves 20% of the velocity; friction 12 would reverse it, which
        // the sign test below turns into a full stop.
        v = v - v * 2.0f * f * time;
        if (dot(old, v) < 0)
            v = {};
    } else {
        const float speed = vectorSize(v);
        // Only pawns have an AccelRate; other actors accelerate as asked.
        if (pawn) {
            const float rate = floatAt(*a, offsets::Pawn::AccelRate);
            if (slowPlayer && sizeSquared(acc) > 0.09f * rate * rate) {
                acc = accelDir * (0.3f * rate);
                setAcceleration(*a, acc);
            } else if (!slowPlayer && sizeSquared(acc) > rate * rate) {
                acc = accelDir * rate;
                setAcceleration(*a, acc);
            }
        }
        v = v - (v - accelDir * speed) * f * time;
    }

    if (fluid)
        v = v * (1 - friction * time);
    v = v + acc * time;

    float limit = maxSpeed;
    if (pawn && !player)
        limit *= floatAt(*a, offsets::Pawn::DesiredSpeed);

    if (buoyant) {
        const float mass = std::max(floatAt(*a, offsets::Actor::Mass), 1.0f);
        // Buoyancy equal to the mass cancels gravity, and more makes the actor rise. Mass 100 with
        // buoyancy 80 feels a fifth of gravity.
        const float lift = 1 - floatAt(*a, offsets::Actor::Buoyancy) / mass;
        v = v + gravity(zoneOf(*a)) * lift * time;
    }

    const float speedSquared = sizeSquared(v);
    // A player who starts walking slows gradually instead of snapping to 30%: at speed 300, limit
    // 400, f 8 and time 0.02 the result is 204, not 120.
    if (slowPlayer && speedSquared > 0.09f * limit * limit)
        v = unitVector(v) * std::max((1 - 2 * f * time) * vectorSize(v), 0.3f * limit);
    else if (!slowPlayer && speedSquared > limit * limit)
        v = unitVector(v) * limit;
    setVelocity(*a, v);
}

} // namespace hv
