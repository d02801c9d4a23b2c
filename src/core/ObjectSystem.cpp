/*
 * Registers objects in the global list, builds native instances through the factories and copies
 * an object's identity into its own property block. All of it works on the one ObjectSystem
 * instance, which is made on first use.
 */
#include "core/ObjectSystem.h"

#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "core/UProperty.h"

#include <cstring>

namespace hv {

ObjectSystem& objectSystem() {
    // Never destroyed, so that the objects stay reachable until the process ends.
    static ObjectSystem* const instance = new ObjectSystem;
    return *instance;
}

void registerObject(UObject* object) {
    auto& objects = objectSystem().objects;
    // Slot 0 is filled with null, so the first object registered here gets index 1, and code
    // walking the list has to expect a null entry.
    if (objects.empty())
        objects.push_back(nullptr);
    object->objectIndex = static_cast<uint32_t>(objects.size());
    objects.push_back(object);
}

const std::vector<UObject*>& allObjects() {
    return objectSystem().objects;
}

std::unique_ptr<UObject> constructNativeObject(const UClass* cls) {
    const auto& factories = objectSystem().factories;
    const UClass* c = cls;
    // The nearest class up the super chain that has a factory wins; maxChainSteps ends the walk
    // should the chain loop.
    for (int step = 0; c && step < maxChainSteps; ++step, c = c->superClass()) {
        auto found = factories.find(c->name);
        if (found != factories.end())
            return found->second();
    }
    return std::make_unique<UObject>();
}

void preloadObject(UObject*) {}

namespace {

// Writes `bytes` at the property's offset when they fit in the block.
void writeBuiltin(UObject& object, const UProperty* property, const void* bytes, int64_t length) {
    if (!property || property->offset < 0 || property->offset + length > object.propertyBlockSize)
        return;
    std::memcpy(object.propertyBlock + property->offset, bytes, static_cast<size_t>(length));
}

} // namespace

void UObject::syncBuiltinProperties() {
    const ObjectSystem& system = objectSystem();
    // A class too small to contain the name slot's four bytes gets none of the built-in values.
    if (!propertyBlock || !system.nameProperty || !objectClass ||
        objectClass->size < system.nameProperty->offset + 4)
        return;
    uint32_t nameIndex = name.index();
    writeBuiltin(*this, system.nameProperty, &nameIndex, sizeof nameIndex);
    // The pointer itself is stored, not what it points to, so the slot goes stale if objectClass
    // changes without another sync.
    writeBuiltin(*this, system.classProperty, &objectClass, sizeof objectClass);
    writeBuiltin(*this, system.outerProperty, &outer, sizeof outer);
    writeBuiltin(*this, system.objectFlagsProperty, &objectFlags, sizeof objectFlags);
}

} // namespace hv
