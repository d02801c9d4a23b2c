#pragma once

// Short readers and writers of the pawn and zone properties that the movement natives, the simulated
// moves and the reach tests use, all through the bound offsets.
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/Vector.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/actors/ActorState.h"

#include <cmath>
#include <cstdint>

namespace hv::moves {

inline float getF(const UObject& a, uint64_t offset) { return scriptValueAt<float>(a, offset); }
inline void setF(UObject& a, uint64_t offset, float v) { setScriptValueAt<float>(a, offset, v); }
inline Vector getV(const UObject& a, uint64_t offset) { return scriptValueAt<Vector>(a, offset); }
inline void setV(UObject& a, uint64_t offset, const Vector& v) { setScriptValueAt<Vector>(a, offset, v); }
using actor::flag;
using actor::location;
using actor::ref;
using actor::setFlag;

inline Vector velocity(const UObject& a) { return getV(a, offsets::Actor::Velocity); }
inline float radius(const UObject& a) { return getF(a, offsets::Actor::CollisionRadius); }
inline float height(const UObject& a) { return getF(a, offsets::Actor::CollisionHeight); }
inline uint8_t physicsMode(const UObject& a) { return actor::physics(a); }

// The physics modes the movement code tells apart.
inline constexpr uint8_t modeWalking = 1;
inline constexpr uint8_t modeFalling = 2;
inline constexpr uint8_t modeSwimming = 3;
inline constexpr uint8_t modeFlying = 4;
inline constexpr uint8_t modeSpider = 10;

inline float length(const Vector& v) { return std::sqrt(sizeSquared(v)); }

// The zone of a ZoneInfo (a LevelInfo included); null for anything else.
inline UObject* asZone(UObject* zone) { return actor::isOf(zone, engineClasses().zoneInfo) ? zone : nullptr; }
inline bool isWaterZone(const UObject* zone) {
    return zone != nullptr && flag(*zone, offsets::ZoneInfo::bWaterZone);
}
inline bool isPainZone(const UObject* zone) { return zone != nullptr && flag(*zone, offsets::ZoneInfo::bPainZone); }

// A zone hurts the pawn when it is a pain zone whose damage type is not the one the pawn shrugs off.
inline bool isHarmful(const UObject* zone, const UObject& pawn) {
    return isPainZone(zone) && scriptValueAt<Name>(*zone, offsets::ZoneInfo::DamageType) !=
                                   scriptValueAt<Name>(pawn, offsets::Pawn::ReducedDamageType);
}

} // namespace hv::moves
