/*
 * Compiles one expression: a first operand, then its postfix parts, then operators, emitting code
 * as the text is read. The resulting type is compared with the required one at the end, and where
 * a permitted conversion is needed its opcode is placed in front of the code already emitted.
 * Parentheses run the same method again for their contents.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/ClassRegistry.h"
#include "compiler/CompileError.h"
#include "compiler/Conversions.h"
#include "compiler/ReservedWords.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UProperty.h"

#include <algorithm>

namespace hv::compiler {

namespace {

bool isTypeWord(const Token& token) {
    if (token.kind != TokenKind::Identifier)
        return false;
    for (Keyword word : {Keyword::Byte, Keyword::Int, Keyword::Bool, Keyword::Float, Keyword::Name,
                         Keyword::String, Keyword::Struct, Keyword::Vector, Keyword::Rotator}) {
        if (token.name == keyword(word))
            return true;
    }
    return false;
}

int answer(Token* result, const Token& value, int code) {
    if (result)
        *result = value;
    return code;
}

} // namespace

// Gives 1 for a value of the required type, 0 when there is no expression and -1 when the type
// doesn't fit. With a null where, the closing type checks give -1 instead of throwing, and code
// already emitted stays in place; errors found while reading the operand are still thrown.
int ClassCompiler::compileExpression(const char* where, Token* result, int32_t limit, const PropertyType* hint,
                                     PropertyType required) {
    const ScriptPosition start = saveScriptPosition();
    Token value;
    std::string lastName;
    if (getToken(value, hint ? hint : &required, false)) {
        lastName = value.text;
        if (value.kind == TokenKind::Const) {
            // Fitted against the required type, not the hint.
            fitConstantToType(value, registry, required);
            // A constant can't be stored into, so it must not pass for a variable in the checks
            // below.
            value.type.flags &= ~typeFlagVariable;
            emitConstant(value);
        } else if (value.kind == TokenKind::Symbol && value.text == "(") {
            Token inner;
            // Only 0 is an error here: a type mismatch (-1) is judged below, after any operators
            // that follow the parenthesis.
            if (compileExpression(nullptr, &inner, anyPrecedence, nullptr, required) == 0)
                throwCompileError("Bad or missing expression in parenthesis");
            requireSymbol(")", "expression");
            if (inner.type.kind == TypeCode::None)
                throwCompileError("Bad or missing expression in parenthesis");
            value = inner;
        } else if (isTypeWord(value) && matchSymbol("(")) {
            Token word = value;
            compileTypeConversion(word, value);
        } else if (isWord(value, Keyword::Self)) {
            checkAllowedHere("'self'", PermitSelf);
            emitByte(token::Self);
            value = Token();
            value.type = makeObjectType(classObject, nullptr);
        } else if (isWord(value, Keyword::New)) {
            compileNew(value);
        } else {
            // Both calls below get value to fill, so the word is kept apart to be put back if
            // neither takes it.
            Token name = value;
            bool instance = topNest && (topNest->permits & PermitSelf);
            bool compiled = name.kind == TokenKind::Identifier &&
                            (compileCast(name, value) ||
                             compileIdentifier(node, required, name, value, true, instance));
            if (!compiled) {
                // Read again by the operator loop, as a pre-operator.
                ungetToken(name);
                value = Token();
            }
        }
        if (value.type.kind != TypeCode::None)
            compilePostfix(value, start, required, lastName);
    }
    compileOperators(value, limit, start);

    if (value.type.kind == TypeCode::None && required.kind != TypeCode::None) {
        if (where)
            throwCompileError(std::string("Bad or missing expression in ") + where);
        return answer(result, value, 0);
    }
    if (required.matches(value.type, false))
        return answer(result, value, value.type.kind == TypeCode::None ? 0 : 1);
    // An out argument needs a matching variable, so no conversion is tried for it.
    if (required.flags & typeFlagVariable) {
        if (!where)
            return answer(result, value, -1);
        if (value.kind == TokenKind::Const)
            throwCompileError("Expecting a variable, not a constant");
        if (value.type.flags & typeFlagConst)
            throwCompileError(std::string("Const mismatch in Out variable ") + where);
        throwCompileError(std::string("Type mismatch in Out variable ") + where);
    }
    if (required.arrayDim != 1 || value.type.arrayDim != 1) {
        if (!where)
            return answer(result, value, -1);
        throwCompileError(std::string("Array mismatch in ") + where);
    }
    // The low byte of the entry is the opcode. Coerce admits any conversion that exists; otherwise
    // it must be marked automatic.
    uint32_t entry = conversionEntry(required, value.type);
    bool permitted =
        (required.flags & PropertyFlags::Coerce) ? entry != noConversion : (entry & conversionAutomatic) != 0;
    // Even Coerce doesn't convert into an enum: only a type that matched above gets through.
    if (required.kind == TypeCode::Byte && required.enumType())
        permitted = false;
    if (!permitted) {
        if (!where)
            return answer(result, value, -1);
        throwCompileError(std::string("Type mismatch in ") + where);
    }
    // The opcode must precede its operand, but the need for it shows only now. Emitted at offset
    // 14 for an operand begun at 10, it is moved to 10.
    const ScriptPosition conversion = saveScriptPosition();
    emitByte(static_cast<uint8_t>(entry & 0xFF));
    moveCode(start, conversion);
    // A fresh token, so the converted value keeps nothing of the constant or variable it came
    // from.
    value = Token();
    value.type = makeType(required.kind);
    return answer(result, value, 1);
}

// The start is saved before '(' is read because the last call goes back to it; result stays filled
// in for the caller.
void ClassCompiler::compileParenthesized(Token& result, const char* where) {
    const ScriptPosition start = saveScriptPosition();
    requireSymbol("(", where);
    if (compileExpression(where, &result, anyPrecedence, nullptr, makeType(TypeCode::None)) == 0)
        throwCompileError(std::string("Bad or missing expression in ") + where);
    requireSymbol(")", where);
    restoreScriptPosition(start, true, false);
}

} // namespace hv::compiler
