#pragma once

#include <array>
#include <cstdint>

namespace hv {

// The token bytes of script code. A token is followed by its operands in the order tokenLayout gives.
// Codes missing here (0x03, 0x35, 0x37, 0x5B-0x5F) are invalid: loading refuses them and the interpreter
// throws on them.
enum class Token : uint8_t {
    LocalVariable = 0x00,
    InstanceVariable = 0x01,
    DefaultVariable = 0x02,
    Return = 0x04,
    Switch = 0x05,
    Jump = 0x06,
    JumpIfNot = 0x07,
    Stop = 0x08,
    Assert = 0x09,
    Case = 0x0A,
    Nothing = 0x0B,
    LabelTable = 0x0C,
    GotoLabel = 0x0D,
    EvalString = 0x0E,
    Let = 0x0F,
    OldArrayElement = 0x10, // loaded, never executed
    New = 0x11,
    ClassContext = 0x12,
    ClassCast = 0x13,
    LetBool = 0x14,
    NoOperation = 0x15,
    EndParameters = 0x16,
    Self = 0x17,
    Skip = 0x18,
    Context = 0x19,
    ArrayElement = 0x1A,
    VirtualFunction = 0x1B,
    FinalFunction = 0x1C,
    IntConst = 0x1D,
    FloatConst = 0x1E,
    StringConst = 0x1F,
    ObjectConst = 0x20,
    NameConst = 0x21,
    RotatorConst = 0x22,
    VectorConst = 0x23,
    ByteConst = 0x24,
    IntZero = 0x25,
    IntOne = 0x26,
    True = 0x27,
    False = 0x28,
    NativeParameter = 0x29,
    NoObject = 0x2A,
    Prefix = 0x2B,
    IntConstByte = 0x2C,
    BoolVariable = 0x2D,
    ObjectCast = 0x2E,
    Iterator = 0x2F,
    IteratorPop = 0x30,
    IteratorNext = 0x31,
    StructEqual = 0x32,
    StructNotEqual = 0x33,
    WideStringConst = 0x34,
    StructMember = 0x36,
    GlobalFunction = 0x38,
    // Conversions, one sub-expression each.
    RotatorToVector = 0x39,
    ByteToInt = 0x3A,
    ByteToBool = 0x3B,
    ByteToFloat = 0x3C,
    IntToByte = 0x3D,
    IntToBool = 0x3E,
    IntToFloat = 0x3F,
    BoolToByte = 0x40,
    BoolToInt = 0x41,
    BoolToFloat = 0x42,
    FloatToByte = 0x43,
    FloatToInt = 0x44,
    FloatToBool = 0x45,
    ObjectToBool = 0x46,
    ReferenceToBool = 0x47,
    NameToBool = 0x48,
    StringToByte = 0x49,
    StringToInt = 0x4A,
    StringToBool = 0x4B,
    StringToFloat = 0x4C,
    StringToVector = 0x4D,
    StringToRotator = 0x4E,
    VectorToBool = 0x4F,
    VectorToRotator = 0x50,
    RotatorToBool = 0x51,
    ByteToString = 0x52,
    IntToString = 0x53,
    BoolToString = 0x54,
    FloatToString = 0x55,
    ObjectToString = 0x56,
    NameToString = 0x57,
    VectorToString = 0x58,
    RotatorToString = 0x59,
    StringToName = 0x5A,
    // 0x60-0x6F: native call with a two-byte number, ((token - 0x60) * 256) + the low byte that follows.
    ExtendedNative = 0x60,
    // 0x70-0xFF: native call whose number is the token itself.
    FirstNative = 0x70,
};

// What follows a token, one entry per operand. Object and name operands are 4 bytes in memory (a global
// object index, a name index) and compact indices in package files; every other operand has the same
// bytes in both forms. Offsets count bytes of the in-memory code.
enum class Operand : uint8_t {
    Byte,       // 1 byte
    Word,       // 2 bytes
    Offset,     // 2 bytes: a code offset
    Int,        // 4 bytes
    Float,      // 4 bytes
    Object,     // 4 bytes in memory
    Name,       // 4 bytes in memory
    String,     // bytes up to and including a 0 byte
    WideString, // 16-bit units up to and including a 0 unit
    Expr,       // one sub-expression
    Params,     // sub-expressions up to and including an EndParameters token
    CaseLink,   // an offset; unless it is 0xFFFF (the default case) one sub-expression follows
    Labels,     // {name, 32-bit offset} entries up to and including the one named None
};

inline constexpr uint16_t defaultCaseLink = 0xFFFF;
inline constexpr uint16_t noLabelTable = 0xFFFF;

struct TokenLayout {
    bool valid = false;
    uint8_t count = 0;
    std::array<Operand, 4> operands{};
};

// The operands of every token byte.
const TokenLayout& tokenLayout(uint8_t token);

// True for the native-call tokens 0x60-0xFF.
inline bool isNativeCallToken(uint8_t token) {
    return token >= static_cast<uint8_t>(Token::ExtendedNative);
}

} // namespace hv
