#pragma once

#include "core/Name.h"

namespace hv {

class UObject;

// The events the tick sends, interned before main runs so that every tick reuses them.
namespace tickEvents {
extern const Name playerInput;
extern const Name playerTick;
extern const Name tick;
extern const Name updateEyeHeight;
extern const Name timer;
extern const Name expired;
extern const Name painTimer;
extern const Name speechTimer;
} // namespace tickEvents

// Sends the event with `value` as its one float parameter; nothing when the actor's class or current
// state has no such function.
void sendFloatEvent(UObject* actor, Name event, float value);

} // namespace hv
