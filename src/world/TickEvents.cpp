/*
 * Defines the shared event names of the tick and sends script events that take one float.
 */
#include "world/TickEvents.h"

#include "vm/calls/ScriptCall.h"

namespace hv {

namespace tickEvents {
const Name playerInput("PlayerInput");
const Name playerTick("PlayerTick");
const Name tick("Tick");
const Name updateEyeHeight("UpdateEyeHeight");
const Name timer("Timer");
const Name expired("Expired");
const Name painTimer("PainTimer");
const Name speechTimer("SpeechTimer");
} // namespace tickEvents

void sendFloatEvent(UObject* actor, Name event, float value) {
    vm::ScriptCall call;
    call.prepareEvent(actor, event);
    // Checked before the push, so an actor without a handler gets neither parameter nor call.
    if (!call.isValid())
        return;
    call.pushFloat(value);
    call.invoke();
}

} // namespace hv
