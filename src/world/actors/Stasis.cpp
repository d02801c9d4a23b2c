/*
 * Tells whether an actor may rest: it must be unrendered for over 5 seconds, flagged bStasis and
 * without active physics (unless forced), and then either its zone is long unrendered too or the
 * player is far away.
 */
#include "world/World.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "world/actors/ActorState.h"
#include "world/zones/ActorRegion.h"

namespace hv {

namespace {

constexpr float unrenderedSeconds = 5.0f;
constexpr float stasisDistance = 1200.0f;
constexpr uint8_t physicsNone = 0;
constexpr uint8_t physicsRotating = 5;

} // namespace

bool World::isInStasis(const UObject& actor) const {
    const float now = timeSeconds;
    if (now - scriptValueAt<float>(actor, offsets::Actor::LastRenderTime) <= unrenderedSeconds)
        return false;
    if (!actor::flag(actor, offsets::Actor::bStasis))
        return false;
    const uint8_t physics = actor::physics(actor);
    if (!actor::flag(actor, offsets::Actor::bForceStasis) && physics != physicsNone &&
        physics != physicsRotating)
        return false;
    // Without a matching zone entry the age is the level time itself, as if the zone was last
    // drawn at time 0: at 3 seconds the distance decides, at 6 the actor rests.
    float zoneAge = now;
    const uint8_t zone = regionAt(actor, offsets::Actor::Region).number;
    if (level != nullptr && level->model != nullptr && zone < level->model->zones.size())
        zoneAge = now - level->model->zones[zone].lastRenderTime;
    if (zoneAge > unrenderedSeconds)
        return true;
    return scriptValueAt<float>(actor, offsets::Actor::DistanceFromPlayer) > stasisDistance;
}

} // namespace hv
