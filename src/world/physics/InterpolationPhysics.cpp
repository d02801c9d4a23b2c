/*
 * Carries an actor along a chain of linked points, with PhysAlpha as the position between Target
 * and the next point and the sign of PhysRate as the direction. physInterpolating turns time into
 * a change of PhysAlpha, poseAt gives the matching pose, and the actor is moved there. When an end
 * of the segment is passed, the point and the actor are each sent an event, Target shifts by one
 * link, and the loop spends the time left over on the next segment.
 */
#include "core/Name.h"
#include "core/VectorMath.h"
#include "package/resources/ScriptPropertyRead.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/physics/PhysicsModes.h"
#include "world/physics/PhysicsSupport.h"

#include <algorithm>
#include <bit>

namespace hv {

using namespace physics;

namespace {

// A long step crosses at most this many segments; the time left after them is dropped.
constexpr int maxSegments = 16;

bool isInterpolationPoint(const UObject* a) { return actor::isOf(a, engineClasses().interpolationPoint); }

UObject* linkOf(const UObject* point, const char* link) {
    return point != nullptr ? scriptPropertyObject(*point, Name(link)) : nullptr;
}

float rateModifier(const UObject& point) { return std::bit_cast<float>(scriptPropertyWord(point, Name("RateModifier"))); }

// The weight of a point at parameter distance x: (1 − x²/4)².
float blendWeight(float x) { return 0.0625f * x * x * x * x - 0.5f * x * x + 1; }

struct Pose {
    Vector location;
    Rotator rotation;
};

// Along the segment Target → next at v: through the four points where prev and after exist, else straight.
Pose poseAt(UObject* prev, UObject* target, UObject* next, UObject* after, float v) {
    if (prev == nullptr || after == nullptr) {
        const Rotator from = actor::rotation(*target);
        const Rotator to = actor::rotation(*next);
        // Angles are mixed as plain numbers, without wrapping: from 0 to 60000 the halfway value
        // is 30000.
        const auto mix = [v](int32_t a, int32_t b) {
            return floatToIntSaturated(static_cast<float>(a) * (1 - v) + static_cast<float>(b) * v);
        };
        return {actor::location(*target) * (1 - v) + actor::location(*next) * v,
                {mix(from.pitch, to.pitch), mix(from.yaw, to.yaw), mix(from.roll, to.roll)}};
    }
    UObject* points[] = {prev, target, next, after};
    // The weight falls to zero at distance 2, so `after` counts for nothing at v = 0 and `prev`
    // for nothing at v = 1. The pose therefore does not jump when Target shifts along consistently
    // linked points.
    float weights[] = {blendWeight(v + 1), blendWeight(v), blendWeight(v - 1), blendWeight(v - 2)};
    // The weights do not add up to 1, so they are divided by their sum: at v = 0 they are 0.5625,
    // 1, 0.5625 and 0, together 2.125.
    const float sum = weights[0] + weights[1] + weights[2] + weights[3];
    Vector location;
    float pitch = 0, yaw = 0, roll = 0;
    for (int i = 0; i < 4; ++i) {
        const float w = weights[i] / sum;
        const Rotator r = actor::rotation(*points[i]);
        location = location + actor::location(*points[i]) * w;
        pitch += static_cast<float>(r.pitch) * w;
        yaw += static_cast<float>(r.yaw) * w;
        roll += static_cast<float>(r.roll) * w;
    }
    return {location, {floatToIntSaturated(pitch), floatToIntSaturated(yaw), floatToIntSaturated(roll)}};
}

// "InterpolateEnd" exchanged between the actor and the point it passed.
void sendSegmentEnd(UObject* actor, UObject* target) {
    sendActorEvent(target, "InterpolateEnd", actor);
    // The point's handler runs first and may destroy the actor.
    if (!gone(actor))
        sendActorEvent(actor, "InterpolateEnd", target);
}

} // namespace

void physInterpolating(UObject* actor, float time) {
    if (floatAt(*actor, offsets::Actor::PhysRate) == 0)
        return;
    float remaining = time;
    for (int pass = 0; pass < maxSegments && remaining > 0 && actor::flag(*actor, offsets::Actor::bInterpolating);
         ++pass) {
        UObject* target = actor::ref(*actor, offsets::Actor::Target);
        const bool onPath = isInterpolationPoint(target);
        UObject* next = onPath ? linkOf(target, "Next") : nullptr;
        UObject* prev = onPath ? linkOf(target, "Prev") : nullptr;
        const float a0 = floatAt(*actor, offsets::Actor::PhysAlpha);
        // Blends the rate factors of both points by the position at the start of the pass: at 0.25
        // with factors 1 and 2 it is 1.25.
        const float h = next != nullptr ? (1 - a0) * rateModifier(*target) + a0 * rateModifier(*next) : 1.0f;
        const float rate = floatAt(*actor, offsets::Actor::PhysRate);
        const float a = a0 + h * rate * remaining;
        const float v = std::clamp(a, 0.0f, 1.0f);
        setFloat(*actor, offsets::Actor::PhysAlpha, v);
        // Without a next point nothing is moved, but PhysAlpha still advances and the end events
        // still come.
        World* world = next != nullptr ? worldOf(actor) : nullptr;
        if (world != nullptr) {
            const Pose pose = poseAt(prev, target, next, linkOf(next, "Next"), v);
            TraceHit hit;
            world->moveActor(actor, pose.location - actor::location(*actor), pose.rotation, hit, false, false,
                             false, false);
            if (gone(actor))
                return;
            if (isPawnClass(actor))
                setScriptValueAt(*actor, offsets::Pawn::ViewRotation, actor::rotation(*actor));
        }
        const bool forward = rate > 0;
        // Landing exactly on the end still belongs to this segment; the events wait until the end
        // is passed.
        if (forward ? a <= 1 : a >= 0)
            return;
        // The parameter starts again at the opposite end, and only the time beyond the old end is
        // kept: going from 0.8 to 1.3 leaves 0.3 / 0.5, or 60 percent.
        setFloat(*actor, offsets::Actor::PhysAlpha, forward ? 0.0f : 1.0f);
        // Without progress (no rate factor) there is no time left to spend: a / (a − a0) would be x / 0.
        if (a == a0)
            remaining = 0;
        else
            remaining *= forward ? (a - 1) / (a - a0) : (0 - a) / (a0 - a);
        if (target != nullptr) {
            sendSegmentEnd(actor, target);
            if (gone(actor))
                return;
        }
        // `next` and `prev` were read before the events, so for a path point this overwrites a
        // Target that a handler has set.
        if (onPath)
            setScriptValueAt(*actor, offsets::Actor::Target, forward ? next : prev);
        if (!forward) {
            sendActorEvent(actor, "InterpolateEnd", nullptr);
            if (gone(actor))
                return;
        }
        // A handler can stop the motion by setting PhysRate to zero.
        if (floatAt(*actor, offsets::Actor::PhysRate) == 0)
            return;
    }
}

} // namespace hv
