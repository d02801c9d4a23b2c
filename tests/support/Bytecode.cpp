/*
 * Assembles script bytecode for tests by appending to one byte vector. The wider writers go down
 * to u8, and the expression writers emit a token and then its operands through them. Since writers
 * return the object itself, a chain of calls reads in the order the bytes will lie. Nothing checks
 * that an expression is complete, so after let() or native() the caller must add the parts that
 * follow. Jump targets not yet known are reserved with hole() and filled by patch().
 */
#include "support/Bytecode.h"

#include "core/UProperty.h"

#include <cstring>
#include <stdexcept>

namespace hv::test {

Bytecode& Bytecode::op(uint8_t token) {
    return u8(token);
}

Bytecode& Bytecode::u8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

// Shifting fixes the order as low byte first on any host: 0x1234 is stored as 34 12.
Bytecode& Bytecode::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value));
    return u8(static_cast<uint8_t>(value >> 8));
}

Bytecode& Bytecode::u32(uint32_t value) {
    u16(static_cast<uint16_t>(value));
    return u16(static_cast<uint16_t>(value >> 16));
}

// Copies the bit pattern, where a cast would convert the number: 1.0f goes out as 00 00 80 3F.
Bytecode& Bytecode::f32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return u32(bits);
}

Bytecode& Bytecode::object(const UObject* object) {
    return u32(object ? object->objectIndex : 0);
}

Bytecode& Bytecode::name(Name name) {
    return u32(name.index());
}

Bytecode& Bytecode::text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return u8(0);
}

Bytecode& Bytecode::wideText(std::u16string_view text) {
    for (char16_t unit : text)
        u16(unit);
    return u16(0);
}

// The bytes are copied unchanged, so offsets already patched into the other code still count from
// its own start.
Bytecode& Bytecode::append(const Bytecode& other) {
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    return *this;
}

size_t Bytecode::hole() {
    // Taken before the placeholder is written, so it names the word's low byte, as patch()
    // expects.
    size_t at = here();
    u16(0);
    return at;
}

// Overwrites in place without moving anything; at() throws for a position past the end.
void Bytecode::patch(size_t at, uint16_t value) {
    bytes_.at(at) = static_cast<uint8_t>(value);
    bytes_.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

Bytecode& Bytecode::local(const UProperty* property) {
    return op(token::LocalVariable).object(property);
}

Bytecode& Bytecode::instance(const UProperty* property) {
    return op(token::InstanceVariable).object(property);
}

Bytecode& Bytecode::defaults(const UProperty* property) {
    return op(token::DefaultVariable).object(property);
}

Bytecode& Bytecode::intConst(int32_t value) {
    return op(token::IntConstant).u32(static_cast<uint32_t>(value));
}

Bytecode& Bytecode::floatConst(float value) {
    return op(token::FloatConstant).f32(value);
}

Bytecode& Bytecode::byteConst(uint8_t value) {
    return op(token::ByteConstant).u8(value);
}

Bytecode& Bytecode::boolConst(bool value) {
    return op(value ? token::True : token::False);
}

Bytecode& Bytecode::stringConst(std::string_view value) {
    return op(token::StringConstant).text(value);
}

Bytecode& Bytecode::nameConst(Name value) {
    return op(token::NameConstant).name(value);
}

Bytecode& Bytecode::objectConst(const UObject* value) {
    return op(token::ObjectConstant).object(value);
}

Bytecode& Bytecode::vectorConst(float x, float y, float z) {
    return op(token::VectorConstant).f32(x).f32(y).f32(z);
}

Bytecode& Bytecode::rotatorConst(int32_t pitch, int32_t yaw, int32_t roll) {
    return op(token::RotatorConstant)
        .u32(static_cast<uint32_t>(pitch))
        .u32(static_cast<uint32_t>(yaw))
        .u32(static_cast<uint32_t>(roll));
}

Bytecode& Bytecode::member(const UProperty* memberProperty) {
    return op(token::StructMember).object(memberProperty);
}

Bytecode& Bytecode::contextOf(uint8_t token, const Bytecode& object, const Bytecode& member) {
    // Checked before anything is written, so a throw leaves this code as it was.
    if (member.here() > 0xFFFF)
        throw std::length_error("context member longer than a skip can pass");
    // The size precedes the member and counts neither itself nor the 0 byte, which is why the
    // member comes already assembled.
    op(token).append(object).u16(static_cast<uint16_t>(member.here())).u8(0);
    return append(member);
}

Bytecode& Bytecode::context(const Bytecode& object, const Bytecode& member) {
    return contextOf(token::Context, object, member);
}

Bytecode& Bytecode::classContext(const Bytecode& cls, const Bytecode& member) {
    return contextOf(token::ClassContext, cls, member);
}

Bytecode& Bytecode::native(uint16_t index) {
    if (index >= token::FirstNative && index <= 0xFF)
        return op(static_cast<uint8_t>(index));
    if (index >= 0x1000)
        throw std::out_of_range("native index past the native table");
    // The high bits pick the token and the low byte follows: 650 is 0x28A, giving ExtendedNative +
    // 2, then 8A. The limit above keeps the added part within 0 to 15.
    return op(static_cast<uint8_t>(token::ExtendedNative + (index >> 8))).u8(static_cast<uint8_t>(index));
}

} // namespace hv::test
