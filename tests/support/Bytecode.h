#pragma once

// Assembling bytecode in its in-memory form, for tests:
//
//     hv::test::Bytecode code;
//     code.let().local(count).intConst(5);                  // Count = 5
//     size_t loopEnd = code.op(token::JumpIfNot).hole();    // the target is filled in later
//     code.boolConst(false);
//     ...
//     code.patch(loopEnd, code.here());
//     function->code = code.bytes();
//
// Operands are written little-endian; objects as their global object index, names as their index.

#include "core/Name.h"
#include "core/TokenCodes.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace hv {
class UObject;
class UProperty;
} // namespace hv

namespace hv::test {

class Bytecode {
public:
    // Raw bytes and operands.
    Bytecode& op(uint8_t token);
    Bytecode& u8(uint8_t value);
    Bytecode& u16(uint16_t value);
    Bytecode& u32(uint32_t value);
    Bytecode& f32(float value);
    Bytecode& object(const UObject* object); // its object index; 0 for null
    Bytecode& name(Name name);
    Bytecode& text(std::string_view text);        // the bytes and a terminating 0
    Bytecode& wideText(std::u16string_view text); // the units and a terminating 0 unit
    Bytecode& append(const Bytecode& other);

    // A word to be filled in by patch; returns its position.
    size_t hole();
    void patch(size_t at, uint16_t value);
    // The offset of the next byte.
    size_t here() const { return bytes_.size(); }

    // Expressions.
    Bytecode& local(const UProperty* property);
    Bytecode& instance(const UProperty* property);
    Bytecode& defaults(const UProperty* property);
    Bytecode& intConst(int32_t value);
    Bytecode& floatConst(float value);
    Bytecode& byteConst(uint8_t value);
    Bytecode& boolConst(bool value);
    Bytecode& stringConst(std::string_view value);
    Bytecode& nameConst(Name value);
    Bytecode& objectConst(const UObject* value);
    Bytecode& vectorConst(float x, float y, float z);
    Bytecode& rotatorConst(int32_t pitch, int32_t yaw, int32_t roll);
    Bytecode& self() { return op(token::Self); }
    Bytecode& none() { return op(token::NoObject); }
    Bytecode& nothing() { return op(token::Nothing); }
    Bytecode& end() { return op(token::EndOfParameters); }
    // Assignment: the target and the value follow.
    Bytecode& let() { return op(token::Let); }
    // Element of an array variable: the index follows, then the variable.
    Bytecode& element() { return op(token::ArrayElement); }
    Bytecode& member(const UProperty* memberProperty);
    // Object or class context: the context expression, the member's size, a byte, the member.
    Bytecode& context(const Bytecode& object, const Bytecode& member);
    Bytecode& classContext(const Bytecode& cls, const Bytecode& member);
    // A direct native call token for the index (one byte from 112, else the two-byte form); the
    // arguments and end() follow.
    Bytecode& native(uint16_t index);

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    Bytecode& contextOf(uint8_t token, const Bytecode& object, const Bytecode& member);

    std::vector<uint8_t> bytes_;
};

} // namespace hv::test
