/*
 * Compiles conversions written with a type word and casts written with a class name. Both compile
 * the operand first, because its type decides whether the conversion is possible, then emit the
 * cast token after it and use moveCode to bring the token to the front. A failed type conversion
 * throws, whereas compileCast can also answer false with code and text rewound.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/ClassRegistry.h"
#include "compiler/CompileError.h"
#include "compiler/Conversions.h"
#include "compiler/ReservedWords.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"

namespace hv::compiler {

namespace {

// Lets messages name an operand that has no class.
std::string nameOf(const UObject* object) {
    return object ? object->name.str() : std::string("None");
}

} // namespace

void ClassCompiler::compileTypeConversion(const Token& word, Token& result) {
    PropertyType target;
    if (word.name == keyword(Keyword::Byte))
        target = makeType(TypeCode::Byte);
    else if (word.name == keyword(Keyword::Int))
        target = makeType(TypeCode::Int);
    else if (word.name == keyword(Keyword::Bool))
        target = makeType(TypeCode::Bool);
    else if (word.name == keyword(Keyword::Float))
        target = makeType(TypeCode::Float);
    else if (word.name == keyword(Keyword::Name))
        target = makeType(TypeCode::Name);
    else if (word.name == keyword(Keyword::String))
        target = makeType(TypeCode::Str);
    else if (word.name == keyword(Keyword::Vector))
        target = makeStructType(registry.findStruct("Vector"));
    else if (word.name == keyword(Keyword::Rotator))
        target = makeStructType(registry.findStruct("Rotator"));
    else
        target = makeStructType(nullptr);

    // The opening parenthesis must already have been read; only the closing one is matched here.
    const ScriptPosition start = saveScriptPosition();
    Token inner;
    compileExpression(nullptr, &inner, anyPrecedence, nullptr, makeType(TypeCode::None));
    if (inner.type.kind == TypeCode::None)
        throwCompileError("'" + word.name.str() + "' conversion: Bad or missing expression");
    uint32_t entry = conversionEntry(target, inner.type);
    if (entry == noConversion) {
        auto targetCode = static_cast<uint32_t>(target.kind);
        auto sourceCode = static_cast<uint32_t>(inner.type.kind);
        // Equal type codes get their own message, since such a cast is needless rather than
        // impossible.
        if (targetCode == sourceCode)
            throwCompileError(std::string("No need to cast '") + typeName(targetCode) + "' to itself");
        throwCompileError(std::string("Can't convert '") + typeName(sourceCode) + "' to '" + typeName(targetCode) +
                          "'");
    }
    // If the operand fills bytes 40 to 44, the token is written at 45; after the move it stands at
    // 40 and the operand at 41 to 45.
    const ScriptPosition conversion = saveScriptPosition();
    emitByte(static_cast<uint8_t>(entry & 0xFF));
    moveCode(start, conversion);
    result = Token();
    result.type = target;
    if (!matchSymbol(")"))
        throwCompileError("Missing ')' in type conversion");
}

bool ClassCompiler::compileCast(const Token& name, Token& result) {
    const ScriptPosition start = saveScriptPosition();
    // Rewinds both the emitted code and the text, so the caller can try another reading of the
    // name.
    auto notCast = [&]() {
        restoreScriptPosition(start, true, true);
        return false;
    };
    if (!matchSymbol("(") && !peekSymbol("<"))
        return false;
    UClass* target = registry.findClass(name.text);
    if (!target)
        return notCast();
    UClass* meta = metaClass();
    // Without a limit in angle brackets, a metaclass cast is limited to the core object class,
    // which also goes into the emitted code.
    UClass* limit = coreObjectClass();
    if (target == meta && matchSymbol("<")) {
        Token limitName;
        if (!getIdentifier(limitName, false))
            return notCast();
        limit = registry.findClass(limitName.text);
        if (!limit || !matchSymbol(">") || !matchSymbol("("))
            return notCast();
    }

    Token operand;
    if (compileExpression(nullptr, &operand, anyPrecedence, nullptr, makeObjectType(coreObjectClass(), nullptr)) !=
            1 ||
        !matchSymbol(")")) {
        return notCast();
    }
    UClass* source = operand.type.classType();
    UClass* operandLimit = operand.type.metaClass;
    // A metaclass cast between equal types still has a use when it tightens the limit. With D
    // derived from B, going from limit B to D narrows; going from D to B does not and is refused
    // as unnecessary.
    const bool narrowsLimit =
        target == meta && source == meta && !(operandLimit && operandLimit->isChildOf(limit));
    // An operand without a class is refused here too, so source is not null in the next test.
    if ((!source || source->isChildOf(target)) && !narrowsLimit) {
        throwCompileError("Cast from '" + nameOf(source) + "' to '" + target->name.str() + "' is unnecessary");
    }
    // Only casts downwards can succeed: the target must derive from the operand's class, and a new
    // limit from the operand's limit.
    if (!target->isChildOf(source) || (target == meta && operandLimit && !limit->isChildOf(operandLimit))) {
        throwCompileError("Cast from '" + nameOf(source) + "' to '" + target->name.str() + "' will always fail");
    }
    const ScriptPosition castToken = saveScriptPosition();
    if (target == meta) {
        emitByte(token::ClassCast);
        emitObjectRef(limit);
    } else {
        emitByte(token::DynamicCast);
        emitObjectRef(target);
    }
    moveCode(start, castToken);
    result = Token();
    result.type = makeObjectType(target, target == meta ? limit : nullptr);
    return true;
}

} // namespace hv::compiler
