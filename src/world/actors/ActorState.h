#pragma once

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/Vector.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"

#include <cstdint>

// Short readers and writers of the actor properties that collision, movement and the actor relations
// use, all through the bound offsets.
namespace hv::actor {

inline constexpr int maxBaseLinks = 63;
inline constexpr int maxOwnerLinks = 64;

inline bool flag(const UObject& a, uint64_t offset) { return scriptBoolAt(a, offset); }
inline void setFlag(UObject& a, uint64_t offset, bool on) { setScriptValueAt<uint32_t>(a, offset, on ? 1 : 0); }
inline UObject* ref(const UObject& a, uint64_t offset) { return scriptValueAt<UObject*>(a, offset); }

inline Vector location(const UObject& a) { return scriptValueAt<Vector>(a, offsets::Actor::Location); }
inline Rotator rotation(const UObject& a) { return scriptValueAt<Rotator>(a, offsets::Actor::Rotation); }
inline UObject* base(const UObject& a) { return ref(a, offsets::Actor::Base); }
inline uint8_t physics(const UObject& a) { return scriptValueAt<uint8_t>(a, offsets::Actor::Physics); }
inline uint8_t standingCount(const UObject& a) { return scriptValueAt<uint8_t>(a, offsets::Actor::StandingCount); }

// The collision cylinder as a box half size.
inline Vector cylinderExtent(const UObject& a) {
    const float r = scriptValueAt<float>(a, offsets::Actor::CollisionRadius);
    return {r, r, scriptValueAt<float>(a, offsets::Actor::CollisionHeight)};
}

inline bool isOf(const UObject* a, const UClass* cls) { return a != nullptr && cls != nullptr && a->isA(cls); }
inline bool isMover(const UObject* a) { return isOf(a, engineClasses().mover); }
inline bool isBrush(const UObject* a) { return isOf(a, engineClasses().brush); }
inline bool isPawn(const UObject& a) { return flag(a, offsets::Actor::bIsPawn); }

// A player pawn that a viewport controls: it takes input.
inline bool isViewingPlayer(const UObject& a) {
    return isOf(&a, engineClasses().playerPawn) && ref(a, offsets::PlayerPawn::Player) != nullptr;
}

inline bool live(const UObject* a) { return a != nullptr && a->pendingKill == 0; }

// Touching slot i (0..3).
inline uint64_t touchingSlot(int i) { return offsets::Actor::Touching + static_cast<uint64_t>(i) * sizeof(UObject*); }

} // namespace hv::actor
