#pragma once

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/Vector.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/actors/ActorState.h"
#include "world/zones/ActorRegion.h"

// The zone settings the physics modes read. A zone is the ZoneInfo an actor's Region (or a pawn's
// FootRegion or HeadRegion) names; a region naming anything else, or nothing, has no zone, and the
// defaults below stand in for its settings.
namespace hv::physics {

inline constexpr Vector defaultGravity{0, 0, -950};
inline constexpr float defaultGroundFriction = 8.0f;
inline constexpr float defaultFluidFriction = 1.2f;
inline constexpr float defaultTerminalVelocity = 2500.0f;

// The zone actor of the region at `regionOffset` of the actor, null when it names no ZoneInfo.
inline UObject* zoneOf(const UObject& actor, uint64_t regionOffset = offsets::Actor::Region) {
    UObject* zone = regionAt(actor, regionOffset).zone;
    return actor::isOf(zone, engineClasses().zoneInfo) ? zone : nullptr;
}

inline uint8_t zoneNumber(const UObject& actor) { return regionAt(actor, offsets::Actor::Region).number; }

inline Vector gravity(const UObject* zone) {
    return zone != nullptr ? scriptValueAt<Vector>(*zone, offsets::ZoneInfo::ZoneGravity) : defaultGravity;
}
inline Vector zoneVelocity(const UObject* zone) {
    return zone != nullptr ? scriptValueAt<Vector>(*zone, offsets::ZoneInfo::ZoneVelocity) : Vector{};
}
inline float groundFriction(const UObject* zone) {
    return zone != nullptr ? scriptValueAt<float>(*zone, offsets::ZoneInfo::ZoneGroundFriction) : defaultGroundFriction;
}
inline float fluidFriction(const UObject* zone) {
    return zone != nullptr ? scriptValueAt<float>(*zone, offsets::ZoneInfo::ZoneFluidFriction) : defaultFluidFriction;
}
inline float terminalVelocity(const UObject* zone) {
    return zone != nullptr ? scriptValueAt<float>(*zone, offsets::ZoneInfo::ZoneTerminalVelocity)
                           : defaultTerminalVelocity;
}
inline bool isWaterZone(const UObject* zone) {
    return zone != nullptr && actor::flag(*zone, offsets::ZoneInfo::bWaterZone);
}

// Up when the zone's gravity points up, else (also without a zone) down.
inline Vector gravityDirection(const UObject* zone) {
    return zone != nullptr && gravity(zone).z > 0 ? Vector{0, 0, 1} : Vector{0, 0, -1};
}

} // namespace hv::physics
