/*
 * Compiles a call's arguments up to and including the closing parenthesis. compileCallArguments
 * walks the function's properties in step with the text, emits one expression or a Nothing token
 * for each parameter passed over, and ends with EndOfParameters. Two counters run together: i
 * indexes the property list, n counts parameters for commas and messages.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/IntrinsicClasses.h"

#include <vector>

namespace hv::compiler {

namespace {

bool isPlainParameter(const UProperty* property) {
    return (property->propertyFlags & PropertyFlags::Parameter) &&
           !(property->propertyFlags & PropertyFlags::ReturnValue);
}

// An iterator whose first parameter is a class value and whose second is an object: a class constant as
// first argument sets the class the second must have.
bool isClassLimitedIterator(const UFunction* function, const std::vector<UProperty*>& parameters) {
    // The size test also guards the two indexed reads below.
    if (!(function->functionFlags & FunctionFlags::Iterator) || countParameters(function) <= 1 ||
        parameters.size() < 2)
        return false;
    PropertyType first = typeFromProperty(*parameters[0]);
    PropertyType second = typeFromProperty(*parameters[1]);
    return first.kind == TypeCode::Object && second.kind == TypeCode::Object && first.classType() == metaClass();
}

} // namespace

void ClassCompiler::compileCallArguments(UFunction* function) {
    // Takes in every property among the function's fields; the loop below stops at the first that
    // is not a plain parameter.
    std::vector<UProperty*> parameters;
    for (UField* field : function->childFields()) {
        if (auto* property = dynamic_cast<UProperty*>(field))
            parameters.push_back(property);
    }
    const std::string functionName = function->name.str();
    auto fail = [&](const std::string& message) { throwCompileError("Call to '" + functionName + "': " + message); };
    const bool classLimited = isClassLimitedIterator(function, parameters);
    UClass* limitedClass = nullptr;

    size_t i = 0;
    int n = 0;
    bool ended = false;
    while (i < parameters.size() && isPlainParameter(parameters[i])) {
        UProperty* parameter = parameters[i];
        const bool optional = parameter->propertyFlags & PropertyFlags::Optional;
        // A missing comma ends the list only when the next parameter is optional. The parameters
        // left get no Nothing tokens, as EndOfParameters follows directly.
        if (n > 0 && !matchSymbol(",")) {
            if (!optional)
                fail("missing or bad parameter " + std::to_string(n + 1));
            ended = true;
            break;
        }
        if (peekSymbol("[")) {
            matchSymbol("[");
            Token named;
            if (!getToken(named, nullptr, true) || named.kind != TokenKind::Identifier)
                fail("Missing name in named parameter spec");
            if (named.name.isNone())
                fail("Bad named parameter " + named.text);
            if (!matchSymbol("]"))
                fail("Bad named parameter spec");
            // Walks to the named parameter, filling each optional one on the way with Nothing.
            // With A required and B and C optional, f(1, [C] 2) starts at j = 1, emits Nothing for
            // B and stops at j = 2. The name is compared before the optional test, so a required
            // parameter may itself be named.
            size_t j = i;
            for (;; ++j) {
                if (j >= parameters.size() || !(parameters[j]->propertyFlags & PropertyFlags::Parameter))
                    fail("Named parameter " + named.name.str() + " not found");
                if (parameters[j]->name == named.name)
                    break;
                // The return value ends the parameters: an unknown name is not found, not a skipped value.
                if (parameters[j]->propertyFlags & PropertyFlags::ReturnValue)
                    fail("Named parameter " + named.name.str() + " not found");
                if (!(parameters[j]->propertyFlags & PropertyFlags::Optional))
                    fail("Required parameter " + parameters[j]->name.str() + " skipped");
                emitByte(token::Nothing);
            }
            // Passed-over parameters count too: in that example n goes from 1 to 2, so a misfit is
            // reported as parameter 3.
            n += static_cast<int>(j - i);
            i = j;
            parameter = parameters[i];
            if (parameter->propertyFlags & PropertyFlags::ReturnValue) {
                ended = true;
                break;
            }
        }
        PropertyType required = typeFromProperty(*parameter);
        // Replaces the declared class of the second parameter with the one the first argument
        // named.
        if (n == 1 && limitedClass)
            required.object = limitedClass;
        Token argument;
        // No place is given, so a misfit comes back as −1 and the message can name the function
        // and parameter.
        int compiled = compileExpression(nullptr, &argument, anyPrecedence, nullptr, required);
        if (compiled == -1)
            fail("type mismatch in parameter " + std::to_string(n + 1));
        if (compiled == 0) {
            if (!(parameter->propertyFlags & PropertyFlags::Optional))
                fail("bad or missing parameter " + std::to_string(n + 1));
            // f(1,) ends the list without a token for the empty place, while f(1,,3) needs Nothing
            // there to keep the 3 in its position.
            if (peekSymbol(")")) {
                ended = true;
                break;
            }
            emitByte(token::Nothing);
        }
        // Only a constant tells at compile time which class is meant; with a variable limitedClass
        // stays null and the declared type holds.
        if (n == 0 && classLimited && argument.kind == TokenKind::Const && argument.type.kind == TypeCode::Object &&
            argument.type.classType() && argument.type.classType()->isChildOf(metaClass())) {
            limitedClass = dynamic_cast<UClass*>(argument.objectValue);
        }
        ++i;
        ++n;
    }
    if (ended) {
        // Ending early is allowed only if every plain parameter left is optional.
        for (size_t j = i; j < parameters.size() && isPlainParameter(parameters[j]); ++j) {
            if (!(parameters[j]->propertyFlags & PropertyFlags::Optional))
                fail("Required parameter " + parameters[j]->name.str() + " skipped");
        }
    }

    Token close;
    // Surplus arguments end here too: with all parameters used up, a further comma is reported as
    // a bad symbol.
    if (getToken(close, nullptr, false) && close.kind == TokenKind::Symbol) {
        if (close.text != ")")
            fail("Bad '" + close.text + "' or missing ')'");
        emitByte(token::EndOfParameters);
        return;
    }
    fail("Bad expression or missing ')'");
}

} // namespace hv::compiler
