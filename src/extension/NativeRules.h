#pragma once

#include "core/Frame.h"
#include "vm/system/NativeParameters.h"

// The extension natives read optional parameters as every native does: the end of the parameter list
// leaves this and every later one out, a skip token this one only. Parameters the native ignores are still
// evaluated, for their side effects.
namespace hv::extension {

using vm::parameterMissing;
using vm::readOptionalParameter;

// An optional parameter that changes a property only when given: true with the value stored.
template <class T> bool readOptionalParameterGiven(Frame& frame, T& value) {
    if (parameterMissing(frame))
        return false;
    value = vm::readParameter<T>(frame);
    return true;
}

} // namespace hv::extension
