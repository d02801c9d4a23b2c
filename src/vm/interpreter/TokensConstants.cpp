// Constants, self and None.

#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/Tokens.h"

#include <array>
#include <cstring>
#include <string>

namespace hv::tokens {

namespace {

// Delivers a full four bytes however short the constant was in the code, so the storage behind the
// result must be four bytes wide.
void deliverInt(const Frame& frame, void* result, const ResultType& type, int32_t value) {
    deliver(frame, result, type, ResultType::bytes(sizeof value), value);
}

// Assigns to an existing string, so a result that is not null must point to a constructed
// std::string, not to raw zeroed bytes.
void deliverString(const Frame& frame, void* result, const ResultType& type, std::string&& value) {
    // Without a result the value is dropped and its type goes unchecked. The caller has already
    // moved past the constant.
    if (!result)
        return;
    checkResult(frame, type, ResultType::string());
    *static_cast<std::string*>(result) = std::move(value);
}

// Null is an ordinary value here and is written like any other reference.
void deliverObject(const Frame& frame, void* result, const ResultType& type, UObject* value) {
    deliver(frame, result, type, ResultType::reference(), value);
}

} // namespace

// The four bytes keep their bit pattern: 0xFFFFFFFF is delivered as -1.
void intConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliverInt(frame, result, type, static_cast<int32_t>(frame.readU32()));
}

// The value is read before delivery, so the position moves on even when there is no result.
void floatConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    const float value = frame.readFloat();
    deliver(frame, result, type, ResultType::bytes(sizeof value), value);
}

// The text lies in the code itself and ends with a zero byte. The terminator is searched for only
// up to the end of the code; a missing one, or code whose end is unknown, throws before anything
// is copied.
void stringConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    const uint8_t* end = frame.codeEnd();
    const uint8_t* start = frame.code;
    const void* terminator = end ? std::memchr(start, 0, static_cast<size_t>(end - start)) : nullptr;
    if (!terminator)
        throwBytecodeFault(frame, "unterminated string constant");
    const auto length = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - start);
    // The terminator is passed as well: "abc" has length 3 and takes 4 bytes. The start pointer
    // still refers to the code, so the string can be built after the move.
    frame.skip(length + 1);
    deliverString(frame, result, type, std::string(reinterpret_cast<const char*>(start), length));
}

// Reads 16-bit units up to a zero unit and stores one char for each. Units below 0x100 keep their
// value, so 0x41 becomes 'A'; larger ones such as 0x20AC become '?'. A surrogate pair therefore
// gives two question marks.
void wideStringConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    std::string text;
    for (uint16_t unit = frame.readU16(); unit != 0; unit = frame.readU16())
        text += unit < 0x100 ? static_cast<char>(unit) : '?';
    deliverString(frame, result, type, std::move(text));
}

// The operand is read as an argument, before the delivery looks at the result, so it is consumed
// even when the value is not wanted.
void objectConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliverObject(frame, result, type, readObject(frame));
}

void nameConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliver(frame, result, type, ResultType::name(), frame.readName());
}

// Three 32-bit integers in code order, delivered together as one 12-byte value.
void rotatorConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    std::array<int32_t, 3> rotator{};
    for (int32_t& component : rotator)
        component = static_cast<int32_t>(frame.readU32());
    deliver(frame, result, type, ResultType::bytes(sizeof rotator), rotator);
}

// Same layout as the rotator, but each component is read as a float.
void vectorConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    std::array<float, 3> vector{};
    for (float& component : vector)
        component = frame.readFloat();
    deliver(frame, result, type, ResultType::bytes(sizeof vector), vector);
}

// Delivers a single byte, unlike intConstantByte, which reads the same operand but writes four.
void byteConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    const uint8_t value = frame.readByte();
    deliver(frame, result, type, ResultType::bytes(sizeof value), value);
}

// The byte is unsigned when widened: 0xFF gives 255, not -1.
void intConstantByte(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliverInt(frame, result, type, frame.readByte());
}

// Has no operand; the position stays just after the token.
void intZero(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliverInt(frame, result, type, 0);
}

void intOne(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliverInt(frame, result, type, 1);
}

// A bool is delivered as a four-byte integer, the same width that readCondition evaluates into.
void trueConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliverInt(frame, result, type, 1);
}

void falseConstant(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliverInt(frame, result, type, 0);
}

void noObject(Frame& frame, UObject*, void* result, const ResultType& type) {
    deliverObject(frame, result, type, nullptr);
}

// Delivers the object passed in, not the frame's object. As the member of an object context, it
// therefore yields the context object.
void self(Frame& frame, UObject* object, void* result, const ResultType& type) {
    deliverObject(frame, result, type, object);
}

} // namespace hv::tokens
