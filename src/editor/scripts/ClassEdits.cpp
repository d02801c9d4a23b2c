// Changes to one class in the object model: deleting it, setting one of its defaults.
#include "editor/scripts/ScriptWorkspace.h"

#include "core/ChainBounds.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ObjectSystem.h"

#include <cstdint>
#include <limits>

namespace hv::editor {

namespace {

// The walk starts at the object's outer, so an object is not in its own chain. The step limit ends
// it even if the outers form a loop.
bool inOuterChain(const UObject* object, const UObject* target) {
    int steps = 0;
    for (const UObject* outer = object->outer; outer && steps < maxChainSteps; outer = outer->outer, ++steps) {
        if (outer == target)
            return true;
    }
    return false;
}

// Why the object keeps the class alive, or empty.
std::string deletionBlocker(const UObject* object, const UClass* cls) {
    // The checks run in a fixed order (subclass, instance, property type, compiled code) and the
    // first that applies supplies the message.
    const std::string head = "Error, cannot delete " + cls->name.str() + ": ";
    const auto* asClass = dynamic_cast<const UClass*>(object);
    if (asClass && asClass->superClass() == cls)
        return head + "it has subclass " + asClass->name.str();
    if (object->objectClass == cls)
        return head + "it is used by " + object->pathName();
    if (const auto* property = dynamic_cast<const UProperty*>(object)) {
        // An object property refers to the class through propertyClass alone; a class property may
        // do so through metaClass as well.
        const bool refers = (property->kind == PropertyKind::Object && property->propertyClass == cls) ||
                            (property->kind == PropertyKind::Class &&
                             (property->propertyClass == cls || property->metaClass == cls));
        // A property declared inside the class goes away with it, so it does not block.
        if (refers && !inOuterChain(property, cls))
            return head + "it is referenced by " + property->pathName();
    }
    // Compiled code that names the class could no longer be saved or run.
    if (asClass) {
        for (const UClass::Dependency& dependency : asClass->dependencies) {
            if (dependency.dependencyClass == cls)
                return head + "it is used by the code of " + asClass->pathName();
        }
    }
    return {};
}

} // namespace

// Works in two passes: the first only looks for blockers, the second marks. A refusal therefore
// leaves every object as it was.
bool ScriptWorkspace::deleteClass(UClass* cls) {
    results_.clear();
    if (!cls || !cls->scriptText || (cls->objectFlags & ObjectFlags::Native)) {
        addMessage("Error, cannot delete a built-in or native class", true);
        return false;
    }
    const UObject* defaults = cls->defaultObject.get();
    for (UObject* object : allObjects()) {
        // The class and its default object go together, so neither may count as a user of the
        // class; the default object would otherwise block as an instance of it.
        if (!object || object->pendingKill || object == cls || object == defaults)
            continue;
        if (std::string blocker = deletionBlocker(object, cls); !blocker.empty()) {
            addMessage(std::move(blocker), true);
            return false;
        }
    }
    for (UObject* object : allObjects()) {
        if (object && !object->pendingKill && inOuterChain(object, cls))
            markObjectDeleted(object);
    }
    markObjectDeleted(cls->defaultObject.get());
    markObjectDeleted(cls);
    // The set holds pointers, so the entry is removed along with the class it points to.
    changedClasses.erase(cls);
    addMessage("Deleted " + cls->pathName(), false);
    return true;
}

bool ScriptWorkspace::setDefault(UClass* cls, const std::string& propertyText, const std::string& valueText) {
    results_.clear();
    std::string name = propertyText;
    int64_t index = 0;
    // "Skins(2)" and "Skins[2]" both give name "Skins" and index 2. Reading stops at the first
    // character that is not a digit, and no digits at all mean index 0.
    if (const size_t open = propertyText.find_first_of("(["); open != std::string::npos) {
        name = propertyText.substr(0, open);
        // Capping at every digit keeps the next multiplication by ten far within 64 bits, however
        // long the number is.
        for (size_t at = open + 1; at < propertyText.size() && propertyText[at] >= '0' && propertyText[at] <= '9'; ++at)
            index = std::min<int64_t>(index * 10 + (propertyText[at] - '0'), std::numeric_limits<int32_t>::max());
    }
    UObject* defaults = cls ? cls->defaultObject.get() : nullptr;
    const UProperty* property = defaults ? cls->findProperty(Name::find(name)) : nullptr;
    // Besides the array bound, the whole property must lie inside the allocated block: offset 40
    // with a total size of 12 ends at 52 and is refused in a block of 48 bytes.
    if (name.empty() || !property || index >= property->arrayDim || !defaults->propertyBlock ||
        property->offset + property->totalSize().first > defaults->propertyBlockSize) {
        addMessage("Error, " + (cls ? cls->name.str() : std::string("class")) + " has no property " + propertyText, true);
        return false;
    }
    // For offset 40, element size 4 and index 2 the element starts at byte 48 of the block.
    uint8_t* element = defaults->propertyBlock + property->offset + index * property->elementSize();
    if (!property->importText(element, valueText)) {
        addMessage("Error, cannot set " + propertyText + " to " + valueText, true);
        return false;
    }
    changedClasses.insert(cls);
    // The value is exported back from memory, so the message shows what was stored and not what
    // was typed.
    addMessage("Set default " + cls->name.str() + "." + propertyText + " to " + property->exportText(element), false);
    return true;
}

} // namespace hv::editor
