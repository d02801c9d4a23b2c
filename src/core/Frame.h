#pragma once

#include "core/Name.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace hv {

class UObject;
class UStruct;
class UProperty;

// The execution record of running script code: the record that objects, functions and states hold, with
// the interpreter's operations on it (src/vm).
struct Frame {
    UObject* object = nullptr;     // the object whose code runs
    UStruct* node = nullptr;       // the function, state or class whose code runs
    const uint8_t* code = nullptr; // the next token; null once the code has ended
    uint8_t* locals = nullptr;     // parameters and locals of a running function; null for state code
    Frame* previous = nullptr;
    void* lvalueAddress = nullptr; // the variable the last variable expression named
    UProperty* lvalueProperty = nullptr;
    void* skippedResult = nullptr;
    // The first element of the variable lvalueAddress lies in, set with it by the expressions that name
    // a variable. Array elements are found from it, so an index applied twice stays inside the variable.
    void* lvalueBase = nullptr;

    // Operand reads. Each is bounded by the end of the code the position lies in (the node's code, or a
    // function's parameter code) and throws std::runtime_error past it.
    uint8_t readByte();
    uint16_t readU16();
    uint32_t readU32();
    float readFloat();
    // A global object index: the object, loaded first; null for 0 and for an index past the list.
    UObject* readObject();
    // A name index; None outside the name table.
    Name readName();

    // The next token without consuming it; -1 when the code has ended or the position is at its end.
    int peekToken() const;
    // The end of the code the position lies in; null when the code has ended or lies in no known code.
    const uint8_t* codeEnd() const;
    // Sets the position to the node's code start plus the offset; an offset at or past the end of the
    // code leaves the position at the end.
    void jumpTo(uint16_t offset);
    // Moves the position forward, at most to the end of the code.
    void skip(size_t count);
    // Consumes a skip token 0x18 and returns its word; 0, consuming nothing, when the next token is not one.
    uint16_t peekSkip();
    // Consumes the end-of-parameters token 0x16 when it is next.
    void endParameters();

    // Evaluates the next expression against the frame's object into a 32-bit value starting at 0.
    bool evalBool();
    // The default when the argument was left out (the next token is 0x16), else evalBool.
    bool evalOptionalBool(bool defaultValue);
    // Runs the statements from the position until the code ends, with this frame current.
    void runToEnd();
    // Runs the body of a foreach loop once per element, with the position at the loop-end word. The
    // generator prepares the next element and returns false when there is none; the loop is then left
    // after its end. The position is left after a leave-loop token met in the body, and null when the body
    // returned or stopped.
    void runIterator(const std::function<bool()>& generator);

private:
    // The next `count` bytes, consumed.
    const uint8_t* take(size_t count);
};

} // namespace hv
