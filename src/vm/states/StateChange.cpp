// State changes with their EndState and BeginState events.

#include "core/ChainBounds.h"
#include "core/StateFrame.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UState.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/CodeGeneration.h"
#include "vm/states/StateEvents.h"
#include "vm/states/States.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace hv {

const Name beginLabelName("Begin");

namespace {

// Looked up once: every state change compares it.
const Name autoStateName("Auto");

// The auto state of the object's class: the first state flagged auto among the own declarations of the
// class or, failing that, of the nearest super class, taken from the object's class by name (so that
// a state the class overrides is the one entered).
UState* autoState(const UObject& object) {
    UClass* objectClass = object.objectClass;
    UClass* cls = objectClass;
    for (int step = 0; cls && step < maxChainSteps; ++step, cls = cls->superClass()) {
        preloadObject(cls);
        for (UField* field : cls->childFields()) {
            auto* state = dynamic_cast<UState*>(field);
            if (!state || dynamic_cast<UClass*>(field))
                continue;
            preloadObject(state);
            if (!(state->stateFlags & StateFlags::Auto))
                continue;
            if (UState* found = objectClass->findState(state->name))
                return found;
            break;
        }
    }
    return nullptr;
}

// What a change by name from a state gives on objects of a class, as the tables stood at `tables` (a class's
// states are remade only where its function tables are): the state entered, and whether the change is quiet,
// entering another state with neither an EndState to send the state left nor a BeginState the state entered.
struct StateRoute {
    const UClass* objectClass = nullptr;
    const UState* from = nullptr;
    uint32_t name = 0;
    uint64_t tables = 0;
    UState* next = nullptr;
    bool quiet = false;
};

// An object switching among a few states, or several classes at once. Like the state events' cache, the
// routes hold only at the function-table count they were found at, which only grows: nothing for the
// runtime's reset to put back.
constexpr size_t routeSlots = 16;
std::array<StateRoute, routeSlots> routes;

[[gnu::noinline]] void fillRoute(StateRoute& route, const UClass& objectClass, const UState* from, Name name) {
    UState* next = objectClass.findState(name);
    const bool quiet =
        next && next != from &&
        (!from || !vm::stateEventFunction(objectClass, from, vm::StateEvent::End)) &&
        !vm::stateEventFunction(objectClass, next, vm::StateEvent::Begin);
    route = {&objectClass, from, name.index(), vm::codeGeneration.functionTables, next, quiet};
}

const StateRoute& stateRoute(const UClass& objectClass, const UState* from, Name name) {
    const auto bits = (reinterpret_cast<uintptr_t>(&objectClass) >> 4) ^ (reinterpret_cast<uintptr_t>(from) >> 3) ^
                      name.index();
    StateRoute& route = routes[bits % routeSlots];
    if (route.objectClass != &objectClass || route.from != from || route.name != name.index() ||
        route.tables != vm::codeGeneration.functionTables)
        fillRoute(route, objectClass, from, name);
    return route;
}

// Sends EndState to the object unless it is being sent already; true when the event made a state
// change of its own.
bool sendEndState(UObject* object, StateFrame& frame) {
    if (frame.inEndState)
        return false;
    frame.inEndState = 1;
    frame.stateChanged = 0;
    vm::sendStateEvent(object, vm::StateEvent::End);
    frame.inEndState = 0;
    return frame.stateChanged != 0;
}

// Leaves the current state: no state, no code, the class as the node.
bool leaveState(UObject* object, StateFrame& frame) {
    frame.latentAction = 0;
    if (frame.state) {
        if (sendEndState(object, frame))
            return false;
        frame.state = nullptr;
    }
    frame.code = nullptr;
    frame.disabledProbes = 0;
    frame.node = object->objectClass;
    return false;
}

} // namespace

void enterQuietly(StateFrame& frame, UState* next, Name label) {
    frame.latentAction = 0;
    frame.state = next;
    frame.node = next;
    frame.code = nullptr;
    frame.disabledProbes = 0;
    frame.stateChanged = 1;
    gotoFrameLabel(frame, label.isNone() ? beginLabelName : label);
}

bool gotoState(UObject* object, Name name, Name label) {
    if (!object)
        return false;
    StateFrame& frame = object->stateFrame ? *object->stateFrame : *object->ensureStateFrame();

    UState* next = nullptr;
    if (name == autoStateName) {
        next = autoState(*object);
        if (!next)
            return leaveState(object, frame);
    } else if (name.isNone()) {
        return leaveState(object, frame);
    } else if (object->objectClass) {
        const StateRoute& route = stateRoute(*object->objectClass, frame.state, name);
        if (route.quiet) {
            enterQuietly(frame, route.next, label);
            return true;
        }
        next = route.next;
    }

    UState* previous = frame.state;
    frame.latentAction = 0;
    if (previous && next != previous && sendEndState(object, frame))
        return false;
    frame.state = next;
    if (!next)
        return leaveState(object, frame);

    frame.node = next;
    frame.code = nullptr;
    frame.disabledProbes = 0;
    if (next != previous) {
        frame.stateChanged = 0;
        vm::sendStateEvent(object, vm::StateEvent::Begin);
        if (frame.stateChanged)
            return false;
    }
    frame.stateChanged = 1;
    gotoFrameLabel(frame, label.isNone() ? beginLabelName : label);
    return true;
}

UState* gotoStateQuietly(UObject& object, Name name, Name label) {
    StateFrame* frame = object.stateFrame.get();
    if (!frame || !object.objectClass || name == autoStateName || name.isNone())
        return nullptr;
    const StateRoute& route = stateRoute(*object.objectClass, frame->state, name);
    if (!route.quiet)
        return nullptr;
    enterQuietly(*frame, route.next, label);
    return route.next;
}

void gotoStateByScript(UObject& object, Name current, Name state, Name label) {
    if (state == current && !state.isNone()) {
        gotoLabel(object, label.isNone() ? beginLabelName : label);
        return;
    }
    if (state == current && label.isNone())
        return;
    gotoState(&object, state, label);
}

} // namespace hv
