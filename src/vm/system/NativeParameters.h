#pragma once

#include "core/Frame.h"
#include "core/Name.h"
#include "core/TokenCodes.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/ResultType.h"
#include "vm/system/ScratchRing.h"

#include <cstdint>
#include <string>
#include <type_traits>

// How the system natives read their parameters and deliver their results: each parameter evaluated in
// order against the frame's own object into a fresh value of its type, in-place operands through the
// frame's lvalue address, and a result stored only where the caller wants one.
namespace hv::vm {

template <class T> ResultType resultTypeOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return ResultType::string();
    else if constexpr (std::is_same_v<T, Name>)
        return ResultType::name();
    else if constexpr (std::is_pointer_v<T>)
        return ResultType::reference();
    else
        return ResultType::bytes(sizeof(T));
}

// The next parameter as a T; a bool is read as a 32-bit value, non-zero giving true.
template <class T> T readParameter(Frame& frame) {
    if constexpr (std::is_same_v<T, bool>) {
        return evalBool(frame);
    } else {
        T value{};
        stepFrame(frame, frame.object, &value, resultTypeOf<T>());
        return value;
    }
}

// True when the next parameter is left out: the end of the parameter list leaves out this one and every
// later one (the token stays for endParameters); a skip token leaves out this one only, and is consumed.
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
    return parameterMissing(frame) ? defaultValue : readParameter<T>(frame);
}

// True when the expression at the frame's position designates a variable, so that the lvalue address
// it leaves is the operand's own: a call's arguments leave the address of their last variable behind.
bool namesVariable(const Frame& frame);
// The same for an expression of that token, past the prefixes that only lead into it.
bool tokenNamesVariable(uint8_t code);

// True when a variable of the property can be read and written as a value of the type, no larger and no
// smaller.
bool variableHolds(const UProperty* property, const ResultType& type);

// An operand the native changes in place: the variable it names, or a fresh scratch slot holding its
// value when it names none, so that the change is computed but lands nowhere.
template <class T> T* readInPlace(Frame& frame) {
    T* slot = takeScratchSlot<T>();
    const bool variable = namesVariable(frame);
    frame.lvalueAddress = nullptr;
    stepFrame(frame, frame.object, slot, resultTypeOf<T>());
    if (variable && frame.lvalueAddress && variableHolds(frame.lvalueProperty, resultTypeOf<T>()))
        return static_cast<T*>(frame.lvalueAddress);
    return slot;
}

// A string operand the native may assign: the variable it names, or the next of the thread's 16 string
// cells, emptied and holding its value, when it names none. A cell stays valid for 15 further reads.
std::string* readStringParameter(Frame& frame);

template <class T> void storeResult(void* result, const T& value) {
    if (result)
        *static_cast<T*>(result) = value;
}

// Bools are delivered as 32-bit 0 or 1.
inline void storeResult(void* result, bool value) {
    if (result)
        *static_cast<uint32_t*>(result) = value ? 1u : 0u;
}

} // namespace hv::vm
