#pragma once

#include "core/Name.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

class UObject;
class UStruct;
class UProperty;

// The execution record of running script code: the record that objects, functions and states hold, with
// the bounded reads of its code. Running it is the interpreter's (src/vm).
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
    // The code the position was last found in, with the node it belongs to: the reads find the end of
    // the code from it without searching while the node stays the same. Kept by codeEnd.
    mutable const UStruct* rangeNode = nullptr;
    mutable const std::vector<uint8_t>* rangeCode = nullptr;
    // The interpreter's verified form of the node's code while the frame runs a function body that
    // passed verification; null runs every expression the checked way.
    const void* verified = nullptr;

    // Operand reads. Each is bounded by the end of the code the position lies in (the node's code, or a
    // function's parameter code) and throws std::runtime_error past it.
    uint8_t readByte() { return *take(1); }
    uint16_t readU16() {
        const uint8_t* at = take(2);
        return static_cast<uint16_t>(at[0] | (at[1] << 8));
    }
    uint32_t readU32() {
        const uint8_t* at = take(4);
        return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
               (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    }
    float readFloat();
    // A name index; None outside the name table.
    Name readName();

    // The next token without consuming it; -1 when the code has ended or the position is at its end.
    int peekToken() const {
        const uint8_t* end = codeEnd();
        if (!end || code >= end)
            return -1;
        return *code;
    }
    // The end of the code the position lies in; null when the code has ended or lies in no known code.
    const uint8_t* codeEnd() const {
        if (code && node == rangeNode && rangeCode) {
            const uint8_t* start = rangeCode->data();
            const uint8_t* end = start + rangeCode->size();
            if (start && code >= start && code <= end)
                return end;
        }
        return findCodeEnd();
    }
    // Sets the position to the node's code start plus the offset; an offset at or past the end of the
    // code leaves the position at the end.
    void jumpTo(uint16_t offset);
    // Moves the position forward, at most to the end of the code.
    void skip(size_t count);
    // Consumes a skip token 0x18 and returns its word; 0, consuming nothing, when the next token is not one.
    uint16_t peekSkip();
    // Consumes the end-of-parameters token 0x16 when it is next.
    void endParameters();

private:
    // The next `count` bytes, consumed.
    const uint8_t* take(size_t count) {
        const uint8_t* end = codeEnd();
        if (!end || static_cast<size_t>(end - code) < count)
            failRead();
        const uint8_t* at = code;
        code += count;
        return at;
    }
    // codeEnd when the position is not in the code last found: searches the node's code and its
    // parameter code, and remembers where it found the position.
    const uint8_t* findCodeEnd() const;
    [[noreturn]] void failRead() const;
};

} // namespace hv
