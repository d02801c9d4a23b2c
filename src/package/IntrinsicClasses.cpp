/*
 * Makes class objects in memory for names that need no package data, registering them in the
 * object system's class map so that later calls get the same object. intrinsicClass enters the new
 * class first, then finds its outer, its super and its metaclass; finding the super can recurse up
 * the parents table until an existing class or Core.Object ends it.
 */
#include "package/IntrinsicClasses.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClassTables.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PropertyBlock.h"

namespace hv {

namespace {

// For example, mesh goes to Engine, transbuffer to Editor and textbuffer to Core; null when Core
// has no linker.
UObject* intrinsicOuter(const std::string& lowerName) {
    if (isIntrinsicEngineClassName(lowerName))
        return findOrCreatePackage(Name("Engine"));
    if (isIntrinsicEditorClassName(lowerName))
        return findOrCreatePackage(Name("Editor"));
    Linker* core = findLinker(Name("Core"));
    return core ? core->packageObject : nullptr;
}

// A class at the top level of some package, found in memory.
UClass* topLevelClassNamed(Name name) {
    const std::vector<UObject*>& objects = objectSystem().objects;
    // The walk may load and append objects: the length is read at every step.
    for (size_t i = 0; i < objects.size(); ++i) {
        auto* cls = dynamic_cast<UClass*>(objects[i]);
        if (cls && !cls->pendingKill && cls->name == name && cls->outer && !cls->outer->outer)
            return cls;
    }
    return nullptr;
}

UClass* intrinsicSuper(const std::string& lowerName) {
    std::string_view parent = intrinsicClassParent(lowerName);
    if (parent.empty())
        return coreObjectClass();
    if (UClass* found = findClass(parent))
        return found;
    Name parentName(parent);
    if (UClass* found = topLevelClassNamed(parentName))
        return found;
    // Player can be made this way for viewport, but Subsystem is in no table, so netdriver gets a
    // null super when both searches above miss.
    return isIntrinsicClassName(parent) ? intrinsicClass(parentName) : nullptr;
}

} // namespace

UClass* intrinsicClass(Name name) {
    ObjectSystem& system = objectSystem();
    auto it = system.classes.find(name);
    if (it != system.classes.end())
        return it->second;
    if (name == Name("Object"))
        return coreObjectClass();

    auto* cls = new UClass();
    cls->name = name;
    cls->objectFlags = ObjectFlags::IntrinsicClass;
    cls->loaded = 1;
    // Registered before its outer and super are found, so lookups of the same name on the way get it.
    system.classes.emplace(name, cls);
    registerObject(cls);

    std::string lowerName = foldedCopy(name.str());
    cls->outer = intrinsicOuter(lowerName);
    cls->superField = intrinsicSuper(lowerName);
    // Class is its own class, which ends the chain of metaclasses.
    cls->objectClass = name == Name("Class") ? cls : metaClass();
    // During the bootstrap, binding and the property block are left to bootstrapCoreClasses.
    if (!system.bootstrapping) {
        cls->bind();
        initPropertyBlock(*cls);
    }
    return cls;
}

bool UClass::isRegistered() const {
    const auto& classes = objectSystem().classes;
    auto it = classes.find(name);
    // The name alone is not enough: another class object may hold the entry.
    return it != classes.end() && it->second == this;
}

UClass* metaClass() {
    ObjectSystem& system = objectSystem();
    return system.metaclass ? system.metaclass : intrinsicClass(Name("Class"));
}

} // namespace hv
