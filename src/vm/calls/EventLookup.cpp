// Which function a call by name from native code runs on an object.

#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UObject.h"
#include "vm/calls/ScriptCall.h"
#include "vm/states/Probes.h"

namespace hv::vm {

namespace {

// The current state's function of that name, else the class's. The tables of states and classes hold
// the inherited functions too.
UFunction* stateOrClassFunction(const UObject& object, Name name) {
    const StateFrame* frame = object.stateFrame.get();
    if (frame && frame->state) {
        if (UFunction* function = frame->state->findFunction(name))
            return function;
    }
    return object.objectClass->findFunction(name);
}

} // namespace

UFunction* findFunction(UObject* object, Name name, bool globalOnly) {
    if (!object || !object->objectClass)
        return nullptr;
    if (globalOnly)
        return object->objectClass->findFunction(name);
    return stateOrClassFunction(*object, name);
}

UFunction* findEventFunction(UObject* object, Name name) {
    if (!object || object->pendingKill || !object->objectClass)
        return nullptr;
    if (probeBlocked(*object, probeIndex(name)))
        return nullptr;
    return stateOrClassFunction(*object, name);
}

} // namespace hv::vm
