/*
 * Parses the head of a function, event or operator declaration and creates the function object for
 * it. The specifiers are gathered first, then come the optional return type, the name and the
 * parameters, and at the end the override check. Rules that combine specifiers wait until all of
 * them are read, because they may come in any order. The function's nest is opened as soon as its
 * object name is known, so the parameters are created inside it. For a head with a body the nest
 * stays open for the statements; one that ends in ';' is closed here.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/ReservedWords.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hv::compiler {

namespace {

// The precedence is stored in one byte, so 256 would turn into 0.
constexpr int32_t maxPrecedence = 255;
constexpr int32_t maxNativeIndex = 0xFFFF;
// The complement of the allowed set, which is 0xF90: compileVarType gets the modifiers it must
// refuse.
constexpr uint32_t parameterRefused = ~parameterModifiers; // 0xFFFFF06F

// Specifiers that do nothing but set a flag. The others have a branch of their own in the loop
// because they read more of the script or carry a check.
constexpr std::array<std::pair<Keyword, uint32_t>, 6> plainSpecifiers{{
    {Keyword::Simulated, FunctionFlags::Simulated},
    {Keyword::Iterator, FunctionFlags::Iterator},
    {Keyword::Singular, FunctionFlags::Singular},
    {Keyword::Latent, FunctionFlags::Latent},
    {Keyword::Exec, FunctionFlags::Exec},
    {Keyword::Final, FunctionFlags::Final},
}};

// What the specifiers of a head say.
struct FunctionHead {
    uint32_t flags = 0;
    // Stays 0 for functions, preoperators and postoperators, so the precedence check against an
    // overridden function compares equal for them.
    int32_t precedence = 0;
    // 0 when 'native' has no number, which the check for numbered natives relies on.
    int32_t nativeIndex = 0;
    // Empty until a word such as 'function' or 'operator' is met, which is how a head without one
    // is detected; later it names the kind in error messages.
    std::string kindText;
    int required = 0; // properties an operator must have, its return value included
};

} // namespace

void ClassCompiler::compileFunctionDeclaration(const Token& first, bool& needSemicolon) {
    FunctionHead head;
    // Declarations met again in the compile pass would open a nest without a function.
    auto checkKind = [&](const char* word) {
        checkAllowedHere(word, PermitFunctionDecl);
        if (pass != 0)
            throwCompileError(std::string(word) + " is not allowed here");
    };

    Token word = first;
    // Ends up just behind the last specifier: it is saved again before each further word is read,
    // so the word that ends the loop lies after it. The override check rewinds to it for one of
    // its errors.
    ScriptPosition specifierEnd = saveScriptPosition();
    for (bool firstWord = true;; firstWord = false) {
        if (!firstWord) {
            specifierEnd = saveScriptPosition();
            if (!getToken(word, nullptr, true))
                break;
        }
        // The token belongs to the return type or the name, so it is put back for the code below.
        if (word.kind != TokenKind::Identifier) {
            ungetToken(word);
            break;
        }
        auto plain = std::find_if(plainSpecifiers.begin(), plainSpecifiers.end(),
                                  [&](const auto& entry) { return word.name == keyword(entry.first); });
        if (plain != plainSpecifiers.end()) {
            head.flags |= plain->second;
        } else if (isWord(word, Keyword::Function)) {
            checkKind("'Function'");
            head.kindText = "function";
        } else if (isWord(word, Keyword::Operator)) {
            checkKind("'Operator'");
            head.flags |= FunctionFlags::Operator;
            if (!matchSymbol("("))
                throwCompileError("Missing '(' and precedence after 'Operator'");
            if (!getConstInt(&head.precedence, nullptr))
                throwCompileError("Missing precedence value");
            if (head.precedence < 0 || head.precedence > maxPrecedence)
                throwCompileError("Bad precedence value");
            if (!matchSymbol(")"))
                throwCompileError("Missing ')' after operator precedence");
            head.kindText = "operator";
            head.required = 3;
        } else if (isWord(word, Keyword::PreOperator)) {
            checkKind("'PreOperator'");
            head.flags |= FunctionFlags::Operator | FunctionFlags::PreOperator;
            head.kindText = "preoperator";
            head.required = 2;
        } else if (isWord(word, Keyword::PostOperator)) {
            checkKind("'PostOperator'");
            head.flags |= FunctionFlags::Operator;
            head.kindText = "postoperator";
            head.required = 2;
        } else if (isWord(word, Keyword::Intrinsic) || isWord(word, Keyword::Native)) {
            head.flags |= FunctionFlags::Native;
            // The number is optional; 'native' alone sets just the flag.
            if (matchSymbol("(")) {
                if (!getConstInt(&head.nativeIndex, nullptr))
                    throwCompileError("Missing native id");
                // The index is stored in 16 bits; a larger one would name another native.
                if (head.nativeIndex < 0 || head.nativeIndex > maxNativeIndex)
                    throwCompileError("Bad native id");
                if (!matchSymbol(")"))
                    throwCompileError("Missing ')' after internal id");
            }
        } else if (isWord(word, Keyword::Event)) {
            checkKind("'Function'");
            head.flags |= FunctionFlags::Event;
            head.kindText = "event";
        } else if (isWord(word, Keyword::Static)) {
            head.flags |= FunctionFlags::Static;
            // A class is a state as well, so it has to be ruled out before the declaration is
            // refused.
            if (dynamic_cast<UState*>(node) && !dynamic_cast<UClass*>(node))
                throwCompileError("Static functions cannot exist in a state");
        } else {
            ungetToken(word);
            break;
        }
    }
    if (head.kindText.empty())
        throwCompileError("Missing 'function'");
    const bool isOperator = head.flags & FunctionFlags::Operator;

    // A return type is a word not followed by '('.
    PropertyType returnType;
    uint32_t returnFlags = 0;
    bool hasReturn = false;
    // In 'int Max(' the word 'int' is followed by 'Max', so it is a type; in 'Reset(' the word is
    // followed by '(' and is the name. Both outcomes rewind to this point, so that the type or the
    // name is read from its start.
    ScriptPosition beforeType = saveScriptPosition();
    Token typeWord;
    if (getIdentifier(typeWord, true) && !peekSymbol("(")) {
        restoreScriptPosition(beforeType, false, true);
        hasReturn = compileVarType(node, returnType, returnFlags, 0xFFFFFFFF, nullptr);
    } else {
        restoreScriptPosition(beforeType, false, true);
    }

    Token nameToken;
    getToken(nameToken, nullptr, true);
    // Only an operator may be named by a symbol such as '+'.
    if (nameToken.kind != TokenKind::Identifier && !(isOperator && nameToken.kind == TokenKind::Symbol))
        throwCompileError("Missing " + head.kindText + " name");
    if (!matchSymbol("("))
        throwCompileError("Bad " + head.kindText + " definition");

    if ((head.flags & FunctionFlags::Native) && head.nativeIndex != 0 && !(head.flags & FunctionFlags::Final))
        throwCompileError("Numbered native functions must be final");
    if (!(head.flags & FunctionFlags::Native)) {
        if (head.flags & FunctionFlags::Latent)
            throwCompileError("Only native functions may use 'Latent'");
        if (head.flags & FunctionFlags::Iterator)
            throwCompileError("Only native functions may use 'Iterator'");
    }

    std::string objectName = nameToken.text;
    // The object name of an operator is built from its parameter types, which lets several
    // operators share one symbol in a scope. That name is needed to open the nest, before any
    // parameter can be created in it, so the list is read twice: here for the types, and again
    // below to create the properties.
    if (isOperator) {
        // A dry run over the parameters for their types; it does not know '='.
        ScriptPosition afterParen = saveScriptPosition();
        std::vector<PropertyType> parameterTypes;
        if (!matchSymbol(")")) {
            do {
                PropertyType type;
                uint32_t objectFlags = 0;
                compileVarType(node, type, objectFlags, parameterRefused, "Function parameter");
                compileVariable(node, type, objectFlags, false, nullptr, "Function parameter", Name(), true);
                parameterTypes.push_back(type);
            } while (matchSymbol(","));
            requireSymbol(")", "parameter list");
        }
        // Back to just after the '(' so that the real pass sees the same list.
        restoreScriptPosition(afterParen, true, true);
        objectName =
            operatorObjectName(nameToken.text, head.flags & FunctionFlags::PreOperator, parameterTypes);
        if (objectName.empty())
            throwCompileError("Missing " + head.kindText + " name");
    }

    pushNest(NestType::Function, Name(objectName), nullptr);
    // pushNest has made the new function the current node, so the parameters below are created in
    // it and not in the enclosing scope.
    auto* function = static_cast<UFunction*>(node);
    function->functionFlags = head.flags;
    function->operatorPrecedence = static_cast<uint8_t>(head.precedence);
    function->nativeIndex = static_cast<uint16_t>(head.nativeIndex);
    // For an operator this keeps the symbol as written, while the object name also reflects the
    // types. Override matching goes by the object name, error messages by this one.
    function->declaredName = Name(nameToken.text);
    // The nest was granted before the flags were known; a static function has no self.
    if (head.flags & FunctionFlags::Static)
        topNest->permits &= ~PermitSelf;

    // Counts properties and not just parameters: the return value is added to it further down.
    int count = 0;
    if (!matchSymbol(")")) {
        bool optionalSeen = false;
        do {
            PropertyType type;
            uint32_t objectFlags = 0;
            compileVarType(function, type, objectFlags, parameterRefused, "Function parameter");
            // Parameter counting and override matching select properties by this flag, so one
            // without it would be treated as a local.
            type.flags |= PropertyFlags::Parameter;
            UProperty* parameter =
                compileVariable(function, type, objectFlags, false, nullptr, "Function parameter", Name(), false);
            ++count;
            if (type.kind == TypeCode::Bool && (parameter->propertyFlags & PropertyFlags::OutParameter))
                throwCompileError("Booleans may not be out parameters");
            bool nativeOperator = (head.flags & (FunctionFlags::Native | FunctionFlags::Operator)) ==
                                  (FunctionFlags::Native | FunctionFlags::Operator);
            // The count already includes the current parameter, so 2 means the second one.
            if ((parameter->propertyFlags & PropertyFlags::Skip) && !(nativeOperator && count == 2))
                throwCompileError("Only parameter 2 of native operators may be 'Skip'");
            if (matchSymbol("="))
                parameter->propertyFlags |= PropertyFlags::Optional;
            // Once one parameter is optional, the rest of the list has to be: (optional int a, int
            // b) is refused at b.
            if (parameter->propertyFlags & PropertyFlags::Optional)
                optionalSeen = true;
            else if (optionalSeen)
                throwCompileError("After an optional parameters, all other parmeters must be optional");
        } while (matchSymbol(","));
        requireSymbol(")", "parameter list");
    }

    if (hasReturn) {
        // The return value is a property like the parameters, created after them. The Parameter
        // flag makes it count as one and ReturnValue lets returnProperty find it.
        returnType.flags |=
            PropertyFlags::Parameter | PropertyFlags::OutParameter | PropertyFlags::ReturnValue;
        compileVariable(function, returnType, returnFlags, true, "ReturnValue", "Function return type", Name(),
                        false);
        ++count;
    }
    if (count > maxFunctionProperties)
        throwCompileError("'" + objectName + "': too many parameters");
    if (isOperator) {
        // For a binary operator `required` is 3: left, right and return value. With one parameter
        // and a return value the count is 2, and the message asks for 3 - 1 = 2 parameters.
        if (count != head.required)
            throwCompileError(head.kindText + " must have " + std::to_string(head.required - 1) + " parameters");
        // Three parameters and no return value also add up to 3, so the count alone does not prove
        // that there is one.
        if (!hasReturn)
            throwCompileError("Operator must have a return value");
        if (!(head.flags & FunctionFlags::Final))
            throwCompileError("Operators must be declared as 'Final'");
    }

    // The ';' is just peeked at and left for the caller, whose needSemicolon then stays as it was
    // passed in.
    const bool hasBody = !peekSymbol(";");
    if (hasBody) {
        function->functionFlags |= FunctionFlags::Defined;
        if (head.flags & FunctionFlags::Native)
            throwCompileError("Native functions may only be declared, not defined");
        requireSymbol("{", head.kindText);
        needSemicolon = false;
    }

    // Needs the finished flags, parameters and return value, and has to run while the function's
    // nest is still on top, since the search starts one nest below it.
    findOverriddenFunction(function, head.kindText, specifierEnd);
    if (!hasBody)
        popNest(NestType::Function, head.kindText);
}

} // namespace hv::compiler
