/*
 * Finds the function that a newly declared one overrides and links the two through superField. The
 * enclosing scopes are searched from the inside out, each with its super chain, and the first
 * function with the same object name and operator kind is compared in precedence, parameters,
 * return value and specifiers. A difference is an error, except that an operator with other
 * parameter types counts as a separate overload and the search goes on. If nothing matches, the
 * function is left without a superField.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

namespace hv::compiler {

namespace {

constexpr uint32_t operatorKindFlags = FunctionFlags::Operator | FunctionFlags::PreOperator;
// These must agree with the original.
constexpr uint32_t comparedFlags = FunctionFlags::Final | FunctionFlags::Iterator | FunctionFlags::Latent |
                                   FunctionFlags::PreOperator | FunctionFlags::Exec | FunctionFlags::Static;
// Exec and event are taken from the original, so an override need not repeat them.
constexpr uint32_t originalFlags = FunctionFlags::Exec | FunctionFlags::Event;

// The return value carries the parameter flag too, so it is in the list and gets compared along
// with the parameters.
std::vector<UProperty*> parametersOf(const UFunction* function) {
    std::vector<UProperty*> parameters;
    for (UField* field : function->childFields()) {
        auto* property = dynamic_cast<UProperty*>(field);
        if (property && (property->propertyFlags & PropertyFlags::Parameter))
            parameters.push_back(property);
    }
    return parameters;
}

} // namespace

void ClassCompiler::findOverriddenFunction(UFunction* function, const std::string& kindText,
                                           const ScriptPosition& specifierEnd) {
    const std::string shownName = kindText + " " + function->declaredName.str();
    const std::string differs = "Redefinition of '" + shownName + "' differs from original";
    const bool isOperator = function->functionFlags & FunctionFlags::Operator;
    const std::vector<UProperty*> parameters = parametersOf(function);

    // The scopes around the new function, nearest first; the global scope holds nothing.
    for (int32_t depth = nestCount - 2; depth >= 1; --depth) {
        // The top nest, nestCount - 1, is the new function itself and nest 0 the global scope.
        // With four nests open, 2 is searched and then 1, for instance a state and then its class.
        for (UField* field : collectFields(nests[static_cast<size_t>(depth)].node)) {
            auto* candidate = dynamic_cast<UFunction*>(field);
            // The scope may already list the new function, so it has to skip itself. A preoperator
            // and a binary operator of the same name are unrelated and are skipped too.
            if (!candidate || candidate == function || candidate->name != function->name ||
                (candidate->functionFlags & operatorKindFlags) != (function->functionFlags & operatorKindFlags))
                continue;

            const std::vector<UProperty*> original = parametersOf(candidate);
            if (candidate->operatorPrecedence != function->operatorPrecedence) {
                if (original.size() == parameters.size())
                    throwCompileError("Overloaded operator differs in precedence");
                throwCompileError(differs);
            }
            // The size alone is not enough: two parameters without a return value and one
            // parameter with a return value both give a list of 2.
            if (original.size() != parameters.size() ||
                (returnProperty(candidate) == nullptr) != (returnProperty(function) == nullptr))
                throwCompileError(differs);

            bool matching = true;
            for (size_t i = 0; i < parameters.size() && matching; ++i) {
                if (typeFromProperty(*original[i]).matches(typeFromProperty(*parameters[i]), true))
                    continue;
                // The loop stops at the first mismatch and the return value is created after the
                // parameters, so on reaching it the parameters have already matched.
                if (parameters[i]->propertyFlags & PropertyFlags::ReturnValue)
                    throwCompileError("Redefinition of " + shownName + " differs only by return type");
                if (!isOperator)
                    throwCompileError(differs);
                // Other operand types make it a different operator, so this candidate is dropped
                // without an error.
                matching = false;
            }
            if (!matching)
                continue;

            // If the original is exec and the override does not say so, the original's flag fills
            // the gap and both sides agree. An override that says exec when the original is not
            // still differs.
            uint32_t declared = (function->functionFlags & comparedFlags) | (candidate->functionFlags & originalFlags);
            if (declared != (candidate->functionFlags & (comparedFlags | originalFlags)))
                throwCompileError("Function '" + candidate->name.str() + "' specifiers differ from original");
            // Final is one of the compared flags, so at this point both functions are final. A
            // final override of a function that is not final has already failed above.
            if (candidate->functionFlags & FunctionFlags::Final) {
                // The parameter list has been read by now; rewinding puts the error back at the
                // head of the declaration.
                restoreScriptPosition(specifierEnd, false, true);
                throwCompileError(candidate->name.str() + ": Can't override a 'final' function");
            }
            // The nearest match wins, and scopes further out are not looked at.
            function->superField = candidate;
            return;
        }
    }
}

} // namespace hv::compiler
