#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;

// Sends the named script event to `to` with `about` as its one parameter; nothing when `to` has no such
// event or is pending kill. Returns whether a function ran and returned a true bool.
bool sendActorEvent(UObject* to, const char* event, UObject* about);

// "HitWall"(HitNormal, Wall) to the actor; nothing when it has no such event or is pending kill.
void sendHitWall(UObject* actor, const Vector& normal, UObject* wall);
// "Landed"(HitNormal) to the actor, the same way.
void sendLanded(UObject* actor, const Vector& normal);

} // namespace hv
