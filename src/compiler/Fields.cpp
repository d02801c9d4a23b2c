/*
 * Walks the outer and super chains of script objects and gathers the fields found there. Name
 * lookup, struct member access and the override check build on collectFields, and superScope
 * decides how far that reaches. The walks along chains stop after maxChainSteps, so a chain that
 * loops back on itself still ends.
 */
#include "compiler/Fields.h"

#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"

namespace hv::compiler {

UClass* enclosingClass(UObject* object) {
    for (int step = 0; object && step < maxChainSteps; ++step, object = object->outer) {
        if (auto* cls = dynamic_cast<UClass*>(object))
            return cls;
    }
    return nullptr;
}

bool isPlainStruct(const UObject* object) {
    return dynamic_cast<const UStruct*>(object) && !dynamic_cast<const UFunction*>(object) &&
           !dynamic_cast<const UState*>(object);
}

UStruct* superScope(const UStruct* structType) {
    // This holds even after findOverriddenFunction has set the function's superField; otherwise
    // the parameters and locals of the overridden function would be visible inside the new one.
    if (!structType || dynamic_cast<const UFunction*>(structType))
        return nullptr;
    // Has to be tested before UState, because a class is a state too.
    if (auto* cls = dynamic_cast<const UClass*>(structType))
        return cls->superClass();
    if (dynamic_cast<const UState*>(structType))
        return dynamic_cast<UState*>(structType->superField);
    return structType->superStruct();
}

std::vector<UField*> collectFields(const UStruct* structType) {
    // Fields of the same name are all kept. Callers that take the first match get the one nearest
    // to the starting struct.
    std::vector<UField*> fields;
    for (int step = 0; structType && step < maxChainSteps; ++step, structType = superScope(structType)) {
        preloadObject(const_cast<UStruct*>(structType));
        for (UField* field : structType->loadChildFields())
            fields.push_back(field);
    }
    return fields;
}

// For a function with two parameters and a return value this gives 3, since the return value
// carries the parameter flag too.
int countParameters(const UFunction* function) {
    int count = 0;
    for (UField* field : function->childFields()) {
        auto* property = dynamic_cast<UProperty*>(field);
        if (property && (property->propertyFlags & PropertyFlags::Parameter))
            ++count;
    }
    return count;
}

UProperty* returnProperty(const UFunction* function) {
    for (UField* field : function->childFields()) {
        auto* property = dynamic_cast<UProperty*>(field);
        if (property && (property->propertyFlags & PropertyFlags::ReturnValue))
            return property;
    }
    return nullptr;
}

} // namespace hv::compiler
