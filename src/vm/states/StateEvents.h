#pragma once

#include <cstdint>

namespace hv {

class UClass;
class UFunction;
class UObject;
class UState;

namespace vm {

// The two events a state change sends.
enum class StateEvent : uint8_t { Begin, End };

// Sends BeginState or EndState to the object as callEvent does: the current state's function of that name,
// else the class's, with every parameter at its default; nothing for a deleted object or while the probe
// is blocked. The functions are looked up once per class and state while no function table changes.
void sendStateEvent(UObject* object, StateEvent event);

// The function sendStateEvent runs for the event on objects of the class in the state (null: none), looked
// up once per class and state while no function table changes.
UFunction* stateEventFunction(const UClass& objectClass, const UState* state, StateEvent event);

} // namespace vm
} // namespace hv
