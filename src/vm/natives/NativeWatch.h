#pragma once

#include "core/NativeFunction.h"

namespace hv::vm {

class ScriptCall;

// A test's look at the natives the VM enters through the native table or a native function (not the
// operators verified code computes itself) and at the events native code starts: the differential runs
// compare the order of both ways' entries and replay natives whose results come from outside the object
// system. While a watch is set the VM hands it each entry instead of entering the native: the watch
// enters it; likewise a call native code makes while no script runs (`invoke`), which the watch runs with
// ScriptCall::invokeUnwatched, as often as it compares; and an object's run of state code for a tick
// (`stateCode`), which the watch runs with runStateCodeUnwatched (vm/states/States.h). Nothing is watched in
// the program.
struct NativeWatch {
    void (*enter)(NativeFunction native, UObject* object, Frame& frame, void* result,
                  UFunction* function) = nullptr;
    void (*event)(UObject* object, UFunction* function) = nullptr;
    void (*invoke)(ScriptCall& call) = nullptr;
    void (*stateCode)(UObject* object) = nullptr;
};

inline constinit NativeWatch nativeWatch{};

// Enters the native, through the watch when one is set.
inline void enterNativeCode(NativeFunction native, UObject* object, Frame& frame, void* result,
                            UFunction* function) {
    if (nativeWatch.enter) [[unlikely]] {
        nativeWatch.enter(native, object, frame, result, function);
        return;
    }
    native(object, frame, result);
}

// Native code starts the function as an event on the object.
inline void noteEvent(UObject* object, UFunction* function) {
    if (nativeWatch.event) [[unlikely]]
        nativeWatch.event(object, function);
}

} // namespace hv::vm
