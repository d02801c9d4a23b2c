/*
 * Moves movers toward their current key and keeps trailers at their owners. movingBrushStep
 * advances PhysAlpha, turns it into a place and rotation between the stored start and the key, and
 * moves the mover there. It saves OldLocation first, because the velocity is taken from the move
 * at the end. trailerStep has no such state and sets place and facing anew on each call.
 */
#include "world/physics/PhysicsDispatch.h"

#include "core/IntMath.h"
#include "core/VectorMath.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/build/MoverKeyPlacement.h"
#include "world/physics/PhysicsSupport.h"

#include <cmath>
#include <numbers>

namespace hv {

using namespace physics;

namespace {

constexpr int maxMoverSubSteps = 8;
constexpr uint8_t smoothGlide = 1;

// OldRot + the part f of the way to `to`, in whole units; the sums wrap like script ints.
int32_t rotationPart(int32_t oldRot, int32_t to, float f) {
    const int32_t difference = intSubtract(to, oldRot);
    return intAdd(oldRot, floatToIntSaturated(static_cast<float>(difference) * f));
}

// An angle of at most a half turn either way, truncated to whole units and kept to 16 bits.
int32_t angleOf(double radians) {
    // Half a turn is 32768 units; the mask turns negative angles into their positive equal, so
    // minus a quarter turn, -16384, becomes 49152.
    return static_cast<int32_t>(intBits(static_cast<int32_t>(radians * 32768.0 / std::numbers::pi)) & 0xFFFFu);
}

} // namespace

void movingBrushStep(UObject* actor, float time) {
    setVector(*actor, offsets::Actor::OldLocation, actor::location(*actor));
    World* world = worldOf(actor);
    if (actor::isMover(actor) && actor::flag(*actor, offsets::Actor::bInterpolating) && world != nullptr) {
        UObject& mover = *actor;
        const uint8_t key = clampMoverKey(scriptValueAt<uint8_t>(mover, offsets::Mover::KeyNum));
        const Vector keyPos = vectorAt(mover, offsets::Mover::KeyPos + key * sizeof(Vector));
        const Rotator keyRot = scriptValueAt<Rotator>(mover, offsets::Mover::KeyRot + key * sizeof(Rotator));
        float remaining = time;
        for (int sub = 0; sub < maxMoverSubSteps && remaining > 0 && actor::flag(mover, offsets::Actor::bInterpolating);
             ++sub) {
            const float alpha = floatAt(mover, offsets::Actor::PhysAlpha);
            // When t passes 1, only the time beyond the key is kept: alpha 0.9, rate 2 and 0.1 s
            // give t = 1.1, and half the time, 0.05 s, is left.
            float t = remaining * floatAt(mover, offsets::Actor::PhysRate) + alpha;
            if (t > 1) {
                // A mover already past its key with no rate makes no progress: no time is left to spend.
                remaining = t > alpha ? remaining * ((t - 1) / (t - alpha)) : 0;
                t = 1;
            } else {
                remaining = 0;
            }
            // The smooth glide starts and ends at zero speed: t = 0.25 gives 0.15625 of the way.
            const float f = scriptValueAt<uint8_t>(mover, offsets::Mover::MoverGlideType) == smoothGlide
                                ? 3 * t * t - 2 * t * t * t
                                : t;
            const Vector oldPos = vectorAt(mover, offsets::Mover::OldPos);
            const Vector to = keyPos + vectorAt(mover, offsets::Mover::BasePos);
            const Rotator oldRot = scriptValueAt<Rotator>(mover, offsets::Mover::OldRot);
            const Rotator toRot = addRotators(keyRot, scriptValueAt<Rotator>(mover, offsets::Mover::BaseRot));
            // Measured from the fixed start, not from the present location, so rounding does not
            // build up over the steps.
            const Vector place = oldPos + (to - oldPos) * f;
            const Rotator turned{rotationPart(oldRot.pitch, toRot.pitch, f), rotationPart(oldRot.yaw, toRot.yaw, f),
                                 rotationPart(oldRot.roll, toRot.roll, f)};
            TraceHit hit;
            // After a failed move PhysAlpha keeps its old value, so the mover does not count as
            // further along than it is.
            if (!world->moveActor(actor, place - actor::location(mover), turned, hit, false, false, false,
                                  false))
                continue;
            if (gone(actor))
                return;
            setFloat(mover, offsets::Actor::PhysAlpha, t);
            if (t == 1) {
                // Cleared before the event, so a handler that sets the flag again to start another
                // move is not undone.
                actor::setFlag(mover, offsets::Actor::bInterpolating, false);
                sendActorEvent(actor, "InterpolateEnd", nullptr);
                if (gone(actor))
                    return;
            }
        }
    }
    velocityFromMove(*actor, time);
}

void trailerStep(UObject* actor, float /*time*/) {
    UObject* owner = actor::ref(*actor, offsets::Actor::Owner);
    World* world = worldOf(actor);
    if (owner == nullptr || world == nullptr)
        return;
    world->farMoveActor(actor, actor::location(*owner), false, true);
    if (gone(actor))
        return;
    // The trailer faces away from its owner's motion.
    const Vector v = velocity(*owner);
    // A quarter turn of pitch, used when the owner hardly moves and gives no direction.
    Rotator facing{16384, 0, 0};
    // The negated velocity points backward: an owner moving along +x gives a yaw of 32768, half a
    // turn.
    if (sizeSquared(v) > 0.0001f)
        facing = {angleOf(std::atan2(-v.z, std::sqrt(v.x * v.x + v.y * v.y))), angleOf(std::atan2(-v.y, -v.x)), 0};
    turnTo(actor, facing);
}

} // namespace hv
