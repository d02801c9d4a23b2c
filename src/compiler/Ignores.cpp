/*
 * Parses the comma-separated names of an ignores statement. A probe name clears its bit in the
 * state's ignoreMask; another name is looked up in the enclosing scopes and gets a new function
 * without statements, which copies the parameters of the found one and links to it through
 * superField. The names are checked whatever the pass, but functions are created only when pass is
 * 0.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "compiler/ReservedWords.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UState.h"
#include "vm/states/Probes.h"

namespace hv::compiler {

namespace {

constexpr uint32_t inheritedFunctionFlags = FunctionFlags::Final | FunctionFlags::Iterator |
                                            FunctionFlags::Latent | FunctionFlags::PreOperator |
                                            FunctionFlags::Exec | FunctionFlags::Static;

} // namespace

void ClassCompiler::compileIgnores() {
    checkAllowedHere("'Ignores'", PermitIgnores);
    do {
        Token token;
        if (!getToken(token, nullptr, true))
            throwCompileError("'Ignores': Missing probe function name");
        const Name name = Name::find(token.text);
        const int32_t probe = name.isNone() ? -1 : probeIndex(name);
        if (probe >= 0) {
            // A cleared bit means ignored: probe 3 clears 0x8 and leaves the other bits alone.
            if (auto* state = dynamic_cast<UState*>(node))
                state->ignoreMask &= ~(uint64_t{1} << probe);
            // In a do loop, continue goes to the condition, so the comma after this name is still
            // read.
            continue;
        }

        // The nearest enclosing scope that declares or inherits the function; the global scope has none.
        UFunction* found = nullptr;
        // The innermost nest sits at nestCount - 1, so the search starts one level further out.
        for (int32_t depth = nestCount - 2; depth >= 1 && !found; --depth) {
            for (UField* field : collectFields(nests[static_cast<size_t>(depth)].node)) {
                auto* function = dynamic_cast<UFunction*>(field);
                if (function && !name.isNone() && function->name == name) {
                    found = function;
                    break;
                }
            }
        }
        if (!found)
            throwCompileError("'Ignores': '" + token.text + "' is not a function");
        if (found->functionFlags & FunctionFlags::Final)
            throwCompileError("'" + token.text + "': Cannot ignore final functions");
        // Functions are made in the parse pass only; in the compile pass the state already has them.
        if (pass != 0)
            continue;

        pushNest(NestType::Function, found->name, nullptr);
        auto* function = static_cast<UFunction*>(node);
        function->superField = found;
        // Native is not among the inherited flags, so writeClosingCode gives the new function a
        // Return and Nothing even where the found one is native.
        function->functionFlags = found->functionFlags & inheritedFunctionFlags;
        UField* last = nullptr;
        // The copy ends at the first child that is not a parameter, so what follows, such as
        // locals, stays behind.
        for (UField* field : found->childFields()) {
            auto* parameter = dynamic_cast<UProperty*>(field);
            if (!parameter || !(parameter->propertyFlags & PropertyFlags::Parameter))
                break;
            UProperty* copy = cloneProperty(*parameter, function);
            if (last)
                last->next = copy;
            else
                function->children = copy;
            last = copy;
        }
        popNest(NestType::Function, "Ignores");
    } while (matchSymbol(","));
}

} // namespace hv::compiler
