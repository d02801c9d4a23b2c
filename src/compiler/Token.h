#pragma once

#include "compiler/PropertyType.h"
#include "compiler/ReservedWords.h"
#include "core/Name.h"

#include <array>
#include <cstdint>
#include <string>

namespace hv {
class UObject;
} // namespace hv

namespace hv::compiler {

enum class TokenKind : uint32_t {
    None = 0, // no token read
    Identifier = 1,
    Symbol = 2,
    Const = 3,
};

// One token of the source; also the carrier of a type and a constant value. For a constant only the
// value field of its type's code is meaningful.
struct Token {
    PropertyType type;
    TokenKind kind = TokenKind::None;
    Name name; // of an identifier or symbol, when its text is a known Name
    int32_t startPosition = 0;
    int32_t startLine = 0;
    std::string text; // as written; for a number its characters, upper-cased
    uint8_t byteValue = 0;
    int32_t intValue = 0;
    uint8_t boolValue = 0;
    float floatValue = 0;
    UObject* objectValue = nullptr;
    Name nameValue;
    std::string stringValue;
    std::array<float, 3> vectorValue{};
    std::array<int32_t, 3> rotatorValue{};
};

// True when the token is the keyword, written in any letter case.
inline bool isWord(const Token& token, Keyword word) {
    return token.kind == TokenKind::Identifier && token.name == keyword(word);
}

// A saved lexer position with the length of the code owner's bytecode at the time.
struct ScriptPosition {
    const char* source = nullptr;
    int32_t length = 0;
    int32_t position = 0;
    int32_t line = 0;
    int32_t codeLength = 0;
};

} // namespace hv::compiler
