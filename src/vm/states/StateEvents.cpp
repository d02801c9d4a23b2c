// BeginState and EndState, found once per class and state: a state change sends both, most often to
// states that declare neither.

#include "vm/states/StateEvents.h"

#include "core/Name.h"
#include "core/StateFrame.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "vm/CodeGeneration.h"
#include "vm/calls/ScriptCall.h"
#include "vm/states/Probes.h"

#include <array>
#include <cstddef>

namespace hv::vm {

namespace {

// Interned before main, so that a trim of the name table between fuzzing inputs keeps them.
const Name beginStateName("BeginState");
const Name endStateName("EndState");
const std::array<int32_t, 2> eventProbes = {probeIndex(beginStateName), probeIndex(endStateName)};

// The events' functions on objects of a class in a state (none: null), as the tables stood at `tables`.
struct StateEvents {
    const UClass* objectClass = nullptr;
    const UState* state = nullptr;
    uint64_t tables = 0;
    std::array<UFunction*, 2> functions{};
};

// A few classes and states at once: an object switching between two states, or several objects. Not state
// the runtime's reset puts back: an entry holds only while the function-table count it was filled at
// stands, and that count only grows (every class made afterwards binds its tables), so an entry of a class
// the reset freed never answers for one made later at its address.
constexpr size_t eventSlots = 16;
std::array<StateEvents, eventSlots> eventCache;

UFunction* stateOrClassFunction(const UClass& objectClass, const UState* state, Name name) {
    if (state) {
        if (UFunction* function = state->findFunction(name))
            return function;
    }
    return objectClass.findFunction(name);
}

[[gnu::noinline]] void fill(StateEvents& entry, const UClass& objectClass, const UState* state) {
    entry.objectClass = &objectClass;
    entry.state = state;
    entry.tables = codeGeneration.functionTables;
    entry.functions = {stateOrClassFunction(objectClass, state, beginStateName),
                       stateOrClassFunction(objectClass, state, endStateName)};
}

const StateEvents& stateEvents(const UClass& objectClass, const UState* state) {
    const auto bits = reinterpret_cast<uintptr_t>(&objectClass) ^ (reinterpret_cast<uintptr_t>(state) >> 3);
    StateEvents& entry = eventCache[(bits >> 4) % eventSlots];
    if (entry.objectClass != &objectClass || entry.state != state ||
        entry.tables != codeGeneration.functionTables)
        fill(entry, objectClass, state);
    return entry;
}

// Kept out of line: most states declare neither event, and their changes need no call set up.
[[gnu::noinline]] void invokeEvent(UObject* object, UFunction* function) {
    ScriptCall call;
    call.prepareFunction(object, function);
    call.invoke();
}

} // namespace

UFunction* stateEventFunction(const UClass& objectClass, const UState* state, StateEvent event) {
    return stateEvents(objectClass, state).functions[static_cast<size_t>(event)];
}

void sendStateEvent(UObject* object, StateEvent event) {
    const auto which = static_cast<size_t>(event);
    if (!object || object->pendingKill || !object->objectClass)
        return;
    const StateFrame* frame = object->stateFrame.get();
    const UState* state = frame ? frame->state : nullptr;
    // Found first: without a function there is nothing the probe could block.
    UFunction* function = stateEvents(*object->objectClass, state).functions[which];
    if (!function)
        return;
    // As probeBlocked: disabled by the object, or ignored by its state.
    const uint64_t probe = uint64_t{1} << eventProbes[which];
    if (frame && ((frame->disabledProbes & probe) || (state && !(state->ignoreMask & probe))))
        return;
    invokeEvent(object, function);
}

} // namespace hv::vm
