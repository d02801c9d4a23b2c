/*
 * Splits the script into tokens. getToken skips blanks and picks a reader by the first character;
 * that reader takes characters until one does not belong, gives it back with ungetChar and sets
 * the kind and value. Words go on to readWordConstant, which may turn them into constants. The
 * start position and line kept in the token let ungetToken rewind the input to it.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "core/AsciiCase.h"
#include "core/CLocale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace hv::compiler {

namespace {

constexpr size_t maxWordLength = 64;
constexpr size_t maxStringLength = 255;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Expects upper case, which readNumber provides. X and A to F are let in for hexadecimal.
bool isNumberChar(char c) {
    return isDigit(c) || c == '.' || c == 'X' || (c >= 'A' && c <= 'F');
}

// The double narrowed as the FPU does it: out of range becomes an infinity (a plain cast would be
// undefined there).
float narrowToFloat(double value) {
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Keeps the low 32 bits. Where long has 64 bits, 0xFFFFFFFF is parsed as 4294967295 and becomes
// -1.
int32_t truncateTo32(long value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(value)));
}

// A two-character symbol starting with `first`.
bool isSymbolPair(char first, char second) {
    switch (first) {
    case '<':
        return second == '<' || second == '=';
    case '>':
        return second == '>' || second == '=';
    case '!':
        return second == '=';
    case '+':
        return second == '+' || second == '=';
    case '-':
        return second == '-' || second == '=';
    case '*':
        return second == '=' || second == '*';
    case '/':
        return second == '=';
    case '&':
        return second == '&';
    case '|':
        return second == '|';
    case '^':
        return second == '^';
    case '=':
        return second == '=';
    case '~':
        return second == '=';
    default:
        return false;
    }
}

} // namespace

// With noConsts, words, signs and single quotes are not turned into constants, but unsigned
// numbers and double-quoted strings still are. At the end of the script out.kind keeps the value
// the caller passed in.
bool ClassCompiler::getToken(Token& out, const PropertyType* hint, bool noConsts) {
    out.name = Name();
    char c = skipBlanks();
    // Tells the sign of a number from an operator: -5 is one constant, while "- 5" gives a symbol
    // and then a number.
    char next = peekChar();
    // When a line comment ends the script, getChar has stepped past the end more than once and
    // previousPosition can be length + 1, hence the clamp.
    if (c == 0) {
        // The end stays the end, however often it is read.
        position = std::min(previousPosition, length);
        line = previousLine;
        return false;
    }
    out.startPosition = previousPosition;
    out.startLine = previousLine;
    if (isLetter(c)) {
        readIdentifier(out, c);
        readWordConstant(out, hint, noConsts);
    } else if (isDigit(c) || ((c == '+' || c == '-') && isDigit(next) && !noConsts)) {
        readNumber(out, c);
    } else if (c == '\'' && !noConsts) {
        readNameConstant(out);
    } else if (c == '"') {
        readString(out);
    } else {
        readSymbol(out, c);
    }
    return true;
}

void ClassCompiler::ungetToken(const Token& token) {
    position = token.startPosition;
    line = token.startLine;
}

void ClassCompiler::readIdentifier(Token& out, char first) {
    out.text.assign(1, first);
    for (;;) {
        char c = getChar(false);
        if (!isLetter(c) && !isDigit(c))
            break;
        // The first character counts, so 64 characters fit and the 65th throws.
        if (out.text.size() >= maxWordLength)
            throwCompileError("Identifer length exceeds maximum of 64");
        out.text += c;
    }
    ungetChar();
    out.kind = TokenKind::Identifier;
    out.name = Name::find(out.text);
}

void ClassCompiler::readNumber(Token& out, char first) {
    out.text.assign(1, first);
    for (;;) {
        char c = upperAscii(getChar(false));
        if (!isNumberChar(c))
            break;
        if (out.text.size() >= maxWordLength)
            throwCompileError("Number length exceeds maximum of 64");
        out.text += c;
    }
    ungetChar();
    out.kind = TokenKind::Const;
    // The C library's conversions, in the C locale whatever the process was given.
    ScopedCLocale cLocale;
    if (out.text.find('.') != std::string::npos) {
        out.type = makeType(TypeCode::Float);
        out.floatValue = narrowToFloat(std::strtod(out.text.c_str(), nullptr));
    } else {
        // Base 0 makes strtol honour the 0X prefix. It is used only when there is an X, so 010 is
        // read as ten and not as octal.
        int base = out.text.find('X') != std::string::npos ? 0 : 10;
        out.type = makeType(TypeCode::Int);
        out.intValue = truncateTo32(std::strtol(out.text.c_str(), nullptr, base));
    }
}

void ClassCompiler::readNameConstant(Token& out) {
    out.text.clear();
    for (;;) {
        // At the end of the script getChar returns 0, which fails the character test below, so an
        // unclosed name throws instead of looping.
        char c = getChar(false);
        if (c == '\'')
            break;
        if (!isLetter(c) && !isDigit(c) && c != ' ')
            throwCompileError("Illegal character in name");
        if (out.text.size() >= maxWordLength)
            throwCompileError("Name length exceeds maximum of 64");
        out.text += c;
    }
    out.nameValue = Name(out.text);
    out.type = makeType(TypeCode::Name);
    out.kind = TokenKind::Const;
}

void ClassCompiler::readString(Token& out) {
    out.stringValue.clear();
    for (;;) {
        char c = getChar(true);
        if (c == '"')
            break;
        // A backslash takes the next character as it is: an escaped quote does not end the string,
        // and \n yields the letter n. The line end test comes after this, so a backslash cannot
        // carry a string over to the next line.
        if (c == '\\')
            c = getChar(true);
        if (isEndOfLine(c))
            throwCompileError("Unterminated string constant");
        if (out.stringValue.size() >= maxStringLength)
            throwCompileError("String constant exceeds maximum of 255 characters");
        out.stringValue += c;
    }
    out.type = makeType(TypeCode::Str);
    out.kind = TokenKind::Const;
}

void ClassCompiler::readSymbol(Token& out, char first) {
    out.text.assign(1, first);
    char second = getChar(false);
    if (isSymbolPair(first, second)) {
        out.text += second;
        // The one symbol of three characters. For ">>=" the equals sign is given back and becomes
        // the next token.
        if (out.text == ">>") {
            if (getChar(false) == '>')
                out.text += '>';
            else
                ungetChar();
        }
    } else {
        ungetChar();
    }
    out.kind = TokenKind::Symbol;
    out.name = Name::find(out.text);
}

} // namespace hv::compiler
