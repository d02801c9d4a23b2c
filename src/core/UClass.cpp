#include "core/UClass.h"

#include "core/ChainBounds.h"
#include "core/CodeChangeHooks.h"
#include "core/ObjectFlags.h"
#include "core/ObjectHooks.h"
#include "core/UFunction.h"

namespace hv {

UClass::~UClass() {
    // The default object's values are laid out by this class, so it goes while the layout still exists.
    defaultObject.reset();
}

UClass* UClass::superClass() const {
    return dynamic_cast<UClass*>(superField);
}

UFunction* UClass::findFunction(Name functionName) const {
    auto found = classFunctions.find(functionName);
    return found == classFunctions.end() ? nullptr : found->second;
}

UState* UClass::findState(Name stateName) const {
    auto found = states.find(stateName);
    return found == states.end() ? nullptr : found->second;
}

void UClass::bind() {
    bindAt(0);
}

void UClass::bindAt(int depth) {
    if (defaultObject)
        return;
    UClass* super = superClass();
    if (super) {
        // The depth bound ends a super chain that loops; such a class is bound with what its chain gave.
        if (depth + 1 >= maxChainSteps)
            return;
        preloadThroughHooks(super);
        super->bindAt(depth + 1);
        if (defaultObject)
            return; // bound meanwhile through a looping chain
    }
    ensureLinked();

    functionTablesChangedThroughHooks();
    classFunctions.clear();
    states.clear();
    if (super && super != this) {
        classFunctions = super->classFunctions;
        states = super->states;
    }
    std::vector<UField*> fields = loadChildFields();
    for (UField* field : fields) {
        if (auto* function = dynamic_cast<UFunction*>(field)) {
            function->ensureLinked();
            classFunctions[function->name] = function;
        }
    }
    for (UField* field : fields) {
        if (auto* state = dynamic_cast<UState*>(field)) {
            state->ensureLinked();
            state->bindFunctions();
            states[state->name] = state;
        }
    }
    for (UField* field : fields) {
        auto* structure = dynamic_cast<UStruct*>(field);
        if (structure && !dynamic_cast<UFunction*>(field) && !dynamic_cast<UState*>(field))
            structure->ensureLinked();
    }
    // Loading the fields can bind this class again (a field whose loading needs it): that bind made and
    // registered the default object, which must not be replaced, or the object list keeps a freed object.
    if (defaultObject)
        return;
    makeDefaultObject();
}

uint8_t* UClass::initObjectBlock(UObject& object) const {
    uint8_t* block = object.allocatePropertyBlock(size);
    initStruct(block);
    const UObject* defaults = defaultObject.get();
    if (defaults && defaults != &object && defaults->propertyBlock && defaults->propertyBlockSize >= size)
        copyStruct(block, defaults->propertyBlock);
    return block;
}

void UClass::makeDefaultObject() {
    std::unique_ptr<UObject> object = constructThroughHooks(this);
    object->name = Name("Default__" + name.str());
    object->objectFlags = ObjectFlags::Default;
    object->objectClass = this;
    object->outer = outer;
    object->allocatePropertyBlock(size);
    initStruct(object->propertyBlock);
    // The super class's layout covers exactly the inherited part of this block; a super class that is
    // larger than this class (only a looping chain gives one) has no part here to copy.
    UClass* super = superClass();
    if (super && super != this && super->defaultObject && super->size <= size &&
        super->size <= super->defaultObject->propertyBlockSize)
        super->copyStruct(object->propertyBlock, super->defaultObject->propertyBlock);
    defaultObject = std::move(object);
    registerThroughHooks(defaultObject.get());
    syncBuiltinThroughHooks(*defaultObject);
}

} // namespace hv
