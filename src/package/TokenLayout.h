#pragma once

#include <array>
#include <cstdint>

namespace hv {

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
    Params,     // sub-expressions up to and including an end-of-parameters token
    CaseLink,   // an offset; unless it is token::DefaultCase one sub-expression follows
    Labels,     // {name, 32-bit offset} entries up to and including the one named None
};

struct TokenLayout {
    bool valid = false; // 0x03, 0x35, 0x37 and 0x5B-0x5F are not tokens
    uint8_t count = 0;
    std::array<Operand, 4> operands{};
};

// The operands of every token byte (the token values are in vm/TokenCodes.h).
const TokenLayout& tokenLayout(uint8_t token);

} // namespace hv
