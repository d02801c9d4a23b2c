#pragma once

#include <cstdint>

namespace hv {

class UObject;
class UStruct;
class UProperty;

// The execution record of running script code. The interpreter's operations on a frame are its own; this is
// the record that objects, functions and states hold.
struct Frame {
    UObject* object = nullptr;     // the object whose code runs
    UStruct* node = nullptr;       // the function, state or class whose code runs
    const uint8_t* code = nullptr; // the next token; null once the code has ended
    uint8_t* locals = nullptr;     // parameters and locals of a running function; null for state code
    Frame* previous = nullptr;
    void* lvalueAddress = nullptr; // the variable the last variable expression named
    UProperty* lvalueProperty = nullptr;
    void* skippedResult = nullptr;
};

} // namespace hv
