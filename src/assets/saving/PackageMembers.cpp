// Which objects a saved package holds.
#include "assets/saving/PackageSaving.h"

#include "core/ChainBounds.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ObjectSystem.h"

namespace hv::compiler {

namespace {

bool linksChild(const UStruct& owner, const UObject* child) {
    // No chain without a loop is longer than the object list.
    const size_t bound = allObjects().size();
    const UField* field = owner.children;
    for (size_t step = 0; field && step < bound; ++step, field = field->next)
        if (field == child)
            return true;
    return false;
}

bool isDefaultObject(const UObject* object) {
    // An object counts as a default only if it is the very one its own class holds.
    return object->objectClass && object->objectClass->defaultObject.get() == object;
}

bool isIntrinsicClass(const UObject* object) {
    const auto* cls = dynamic_cast<const UClass*>(object);
    return cls && cls->isRegistered();
}

} // namespace

// Climbs from the object and stops at the outermost object, which is not examined itself. For a
// field of a function in a class, it checks that the function links the field, then that the class
// links the function. An object directly under the package passes without a check.
bool isLinkedField(UObject* object) {
    UObject* below = object;
    UObject* outer = object->outer;
    for (int step = 0; outer && outer->outer; ++step, below = outer, outer = outer->outer) {
        // The step limit ends the walk if the outers form a loop; such an object counts as
        // unlinked.
        if (step >= maxChainSteps || outer->pendingKill)
            return false;
        if (const auto* owner = dynamic_cast<const UStruct*>(outer)) {
            const bool linked = dynamic_cast<const UTextBuffer*>(below) ? owner->scriptText == below
                                                                        : linksChild(*owner, below);
            if (!linked)
                return false;
        }
    }
    return true;
}

std::vector<UObject*> collectPackageObjects(UObject* package) {
    std::vector<UObject*> members;
    for (UObject* object : allObjects()) {
        if (!object || object == package || object->pendingKill ||
            (object->objectFlags & ObjectFlags::Transient) || isDefaultObject(object) ||
            isIntrinsicClass(object) || object->outermost() != package || !isLinkedField(object))
            continue;
        members.push_back(object);
    }
    return members;
}

// Since isLinkedField tests the whole outer chain, objects nested under an unlinked one fail as
// well, whatever their place in the list. Transient, default and intrinsic objects get no
// exemption here, unlike in collectPackageObjects.
void markUnlinkedObjects(UObject* package) {
    for (UObject* object : allObjects()) {
        if (object && !object->pendingKill && object != package && object->outermost() == package &&
            !isLinkedField(object))
            markObjectDeleted(object);
    }
}

} // namespace hv::compiler
