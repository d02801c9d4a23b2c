/*
 * Builds and searches the table of functions visible in a state. A rebuild first rebuilds the
 * parent state's table, copies it and then enters the state's own functions, which replace
 * inherited ones of the same name. Lookup reads this table alone and follows no parents, so
 * bindFunctions has to run before it.
 */
#include "core/UState.h"

#include "core/ChainBounds.h"
#include "core/CodeChangeHooks.h"
#include "core/ObjectHooks.h"
#include "core/UClass.h"
#include "core/UFunction.h"

namespace hv {

UFunction* UState::findFunction(Name functionName) const {
    auto found = functions.find(functionName);
    return found == functions.end() ? nullptr : found->second;
}

void UState::bindFunctions() {
    bindFunctionsAt(0);
}

void UState::bindFunctionsAt(int depth) {
    functionTablesChangedThroughHooks();
    functions.clear();
    auto* parent = dynamic_cast<UState*>(superField);
    // The depth bound ends a parent chain that loops.
    if (parent && !dynamic_cast<UClass*>(this) && depth + 1 < maxChainSteps) {
        preloadThroughHooks(parent);
        if (dynamic_cast<UClass*>(parent->outer))
            preloadThroughHooks(parent->outer);
        parent->bindFunctionsAt(depth + 1);
        // A state that is its own parent was filled by the recursion already and needs no copy.
        if (parent != this)
            functions = parent->functions;
    }
    for (UField* field : loadChildFields()) {
        if (auto* function = dynamic_cast<UFunction*>(field)) {
            function->ensureLinked();
            functions[function->name] = function;
        }
    }
}

} // namespace hv
