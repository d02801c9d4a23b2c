/*
 * Decides whether a blocked pawn is sent HitWall, merely has its move ended, or ignores the hit;
 * other actors get the event if they handle it.
 */
#include "world/physics/MovementRoutines.h"

#include "core/VectorMath.h"
#include "world/actors/ActorEvents.h"
#include "world/physics/PhysicsSupport.h"

namespace hv {

void processHitWall(UObject* a, const Vector& n, UObject* hitActor) {
    using namespace physics;
    if (hitActor != nullptr && actor::isPawn(*hitActor))
        return;
    if (!isPawnClass(a)) {
        if (hasHandler(a, "HitWall"))
            sendHitWall(a, n, hitActor);
        return;
    }
    const uint8_t mode = actor::physics(*a);
    const Vector dir = unitVector(vectorAt(*a, offsets::Pawn::Destination) - actor::location(*a));
    float d = dir.x * n.x + dir.y * n.y;
    // A walking pawn meets walls only in the horizontal.
    if (mode != 1)
        d += dir.z * n.z;
    // A head-on wall gives about -1; with MinHitWall at -0.5 a glancing -0.3 is ignored.
    if (d > floatAt(*a, offsets::Pawn::MinHitWall) || acceleration(*a) == Vector{})
        return;
    // A falling pawn is sent the event even without a handler.
    if (!hasHandler(a, "HitWall") && mode != 2) {
        setFloat(*a, offsets::Pawn::MoveTimer, -1.0f);
        actor::setFlag(*a, offsets::Pawn::bFromWall, true);
        return;
    }
    sendHitWall(a, n, hitActor);
}

} // namespace hv
