/*
 * Builds the parser's small questions on top of getToken. The get and match helpers consume a
 * token that fits and put back one that does not, so a caller can try alternatives in turn; the
 * peek helpers put it back either way, and the require helpers throw. The constant readers convert
 * between number types, and the last two methods save and restore the reading position together
 * with the length of the emitted code.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "core/AsciiCase.h"
#include "core/UStruct.h"

namespace hv::compiler {

namespace {

constexpr size_t maxDirectiveLength = 255;

// A float that is a whole number within the signed 32-bit range.
bool wholeInt(float value, int32_t* out) {
    // Written as a negated range test so that NaN fails too, and done before the cast, which is
    // undefined out of range. The upper bound is exclusive because 2147483647 has no exact float.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return false;
    auto whole = static_cast<int32_t>(value);
    if (static_cast<float>(whole) != value)
        return false;
    *out = whole;
    return true;
}

} // namespace

bool ClassCompiler::getIdentifier(Token& out, bool noConsts) {
    if (!getToken(out, nullptr, noConsts))
        return false;
    if (out.kind == TokenKind::Identifier)
        return true;
    ungetToken(out);
    return false;
}

bool ClassCompiler::getSymbol(Token& out) {
    if (!getToken(out, nullptr, false))
        return false;
    if (out.kind == TokenKind::Symbol)
        return true;
    ungetToken(out);
    return false;
}

bool ClassCompiler::matchName(Name name) {
    Token token;
    if (!getToken(token, nullptr, false))
        return false;
    if (token.kind == TokenKind::Identifier && token.name == name)
        return true;
    ungetToken(token);
    return false;
}

void ClassCompiler::requireName(Name name, const std::string& where) {
    if (!matchName(name))
        throwCompileError("Missing '" + name.str() + "' in " + where);
}

// Read with noConsts, so a single quote arrives as a symbol instead of starting a name constant,
// and a minus before a digit stays an operator.
bool ClassCompiler::matchSymbol(const char* symbol) {
    Token token;
    if (!getToken(token, nullptr, true))
        return false;
    if (token.kind == TokenKind::Symbol && equalsIgnoreCase(token.text, symbol))
        return true;
    ungetToken(token);
    return false;
}

bool ClassCompiler::peekSymbol(const char* symbol) {
    Token token;
    if (!getToken(token, nullptr, true))
        return false;
    ungetToken(token);
    return token.kind == TokenKind::Symbol && equalsIgnoreCase(token.text, symbol);
}

bool ClassCompiler::peekIdentifier(Name name) {
    Token token;
    if (!getToken(token, nullptr, true))
        return false;
    ungetToken(token);
    return token.kind == TokenKind::Identifier && token.name == name;
}

void ClassCompiler::requireSymbol(const char* symbol, const std::string& where) {
    if (!matchSymbol(symbol))
        throwCompileError(std::string("Missing '") + symbol + "' in " + where);
}

// With a null where, a mismatch puts the token back and returns false, which lets the caller word
// its own error; otherwise it throws.
bool ClassCompiler::getConstInt(int32_t* out, const char* where) {
    Token token;
    if (getToken(token, nullptr, false)) {
        if (token.kind == TokenKind::Const) {
            switch (token.type.kind) {
            case TypeCode::Int:
                *out = token.intValue;
                return true;
            case TypeCode::Byte:
                *out = token.byteValue;
                return true;
            case TypeCode::Float:
                // 2.0 is taken as 2, while 2.5 breaks out of the switch and is put back.
                if (wholeInt(token.floatValue, out))
                    return true;
                break;
            default:
                break;
            }
        }
        ungetToken(token);
    }
    if (where)
        throwCompileError(std::string(where) + ": Missing constant integer");
    return false;
}

bool ClassCompiler::getConstFloat(float* out) {
    Token token;
    if (!getToken(token, nullptr, false))
        return false;
    if (token.kind == TokenKind::Const) {
        switch (token.type.kind) {
        case TypeCode::Float:
            *out = token.floatValue;
            return true;
        case TypeCode::Int:
            *out = static_cast<float>(token.intValue);
            return true;
        case TypeCode::Byte:
            *out = token.byteValue;
            return true;
        default:
            break;
        }
    }
    ungetToken(token);
    return false;
}

bool ClassCompiler::readDirectiveLine(Token& out) {
    std::string lineText;
    char c = skipBlanks();
    // The characters are read literally, so the start of a comment has to be recognised here; it
    // ends the text just as a line end does.
    while (!isEndOfLine(c) && !(c == '/' && (peekChar() == '/' || peekChar() == '*'))) {
        if (lineText.size() >= maxDirectiveLength)
            throwCompileError("Directive line exceeds maximum of 255 characters");
        lineText += c;
        c = getChar(true);
    }
    // Gives back the line end or slash that stopped the loop, so the next read sees the whole
    // comment opening.
    ungetChar();
    while (!lineText.empty() && (lineText.back() == ' ' || lineText.back() == '\t'))
        lineText.pop_back();
    out.type = makeType(TypeCode::Str);
    out.stringValue = lineText;
    out.kind = TokenKind::Const;
    // False means no text was found, though out has been filled in as an empty string constant by
    // then.
    return !lineText.empty();
}

ScriptPosition ClassCompiler::saveScriptPosition() const {
    return {text, length, position, line, node ? static_cast<int32_t>(node->code.size()) : 0};
}

// The two flags are independent. closeFor moves only the input, to compile earlier source again
// while keeping the code emitted since. With restoreCode the current node's code is cut to the
// saved length, so node must be the one that was current at the save.
void ClassCompiler::restoreScriptPosition(const ScriptPosition& saved, bool restoreCode, bool input) {
    if (input) {
        text = saved.source;
        length = saved.length;
        position = saved.position;
        line = saved.line;
    }
    if (restoreCode && node)
        node->code.resize(static_cast<size_t>(saved.codeLength > 0 ? saved.codeLength : 0));
}

} // namespace hv::compiler
