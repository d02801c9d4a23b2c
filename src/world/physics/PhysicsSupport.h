#pragma once

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/Vector.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/actors/ActorState.h"

namespace hv {
struct TraceHit;
}

// What the physics modes share below the movement routines: class tests, property shortcuts, handler
// tests and the move that keeps the rotation.
namespace hv::physics {

// Pawn properties are read only from actors of a Pawn class: on other actors their offsets mean nothing.
inline bool isPawnClass(const UObject* a) { return actor::isOf(a, engineClasses().pawn); }
inline bool isPlayerPawn(const UObject* a) { return actor::isOf(a, engineClasses().playerPawn); }
inline bool isDecoration(const UObject* a) { return actor::isOf(a, engineClasses().decoration); }

inline bool gone(const UObject* a) { return a->pendingKill != 0; }

inline float floatAt(const UObject& a, uint64_t offset) { return scriptValueAt<float>(a, offset); }
inline Vector vectorAt(const UObject& a, uint64_t offset) { return scriptValueAt<Vector>(a, offset); }
inline void setFloat(UObject& a, uint64_t offset, float value) { setScriptValueAt(a, offset, value); }
inline void setVector(UObject& a, uint64_t offset, const Vector& value) { setScriptValueAt(a, offset, value); }

inline Vector velocity(const UObject& a) { return vectorAt(a, offsets::Actor::Velocity); }
inline Vector acceleration(const UObject& a) { return vectorAt(a, offsets::Actor::Acceleration); }
inline void setVelocity(UObject& a, const Vector& v) { setVector(a, offsets::Actor::Velocity, v); }
inline void setAcceleration(UObject& a, const Vector& v) { setVector(a, offsets::Actor::Acceleration, v); }
inline void setPhysicsByte(UObject& a, uint8_t mode) { setScriptValueAt<uint8_t>(a, offsets::Actor::Physics, mode); }

// Whether the actor has a function the named event would run now.
bool hasHandler(UObject* actor, const char* event);
// Sends a parameterless event by name.
void sendEvent(UObject* actor, const char* event);

// Moves the actor by delta in the current world, keeping its rotation; `hit` gets the blocking hit.
bool move(UObject* actor, const Vector& delta, TraceHit& hit);
// Turns the actor to `rotation` where it stands.
void turnTo(UObject* actor, const Rotator& rotation);

// Velocity = (Location − OldLocation) / time. A step of no time leaves Velocity as it is: nothing moved,
// and zeroing it would cost a projectile its motion.
void velocityFromMove(UObject& actor, float time);

} // namespace hv::physics
