#pragma once

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "vm/system/NativeParameters.h"

// How the extension natives read optional parameters: the end of the parameter list leaves this and every
// later one out (the token stays for endParameters); a skip token leaves out this one only, and is
// consumed. Parameters the native ignores are still evaluated, for their side effects.
namespace hv::extension {

// True when the next parameter is left out; a skip token is consumed.
inline bool parameterMissing(Frame& frame) {
    const int next = frame.peekToken();
    if (next == token::EndOfParameters)
        return true;
    if (next == token::Nothing) {
        frame.readByte();
        return true;
    }
    return false;
}

// An optional parameter: its value when given, else the default.
template <class T> T readOptionalParameter(Frame& frame, const T& defaultValue) {
    return parameterMissing(frame) ? defaultValue : vm::readParameter<T>(frame);
}

// An optional parameter that changes a property only when given: true with the value stored.
template <class T> bool readOptionalParameterGiven(Frame& frame, T& value) {
    if (parameterMissing(frame))
        return false;
    value = vm::readParameter<T>(frame);
    return true;
}

} // namespace hv::extension
