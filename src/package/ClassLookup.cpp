#include "package/ClassLookup.h"

#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClassTables.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PropertyBlock.h"

#include <algorithm>
#include <stdexcept>

namespace hv {

namespace {

// Interned before main, so that a trim of the name table between fuzzing inputs keeps it.
const Name classNameValue("Class");

const Name& classClassName() {
    return classNameValue;
}

// The object of a linker's top-level class export named "Object", created but not loaded.
UClass* coreObjectExport(Linker& core) {
    int32_t index = core.findExport(Name("Object"), classClassName(), "");
    return index ? dynamic_cast<UClass*>(core.objectAt(index)) : nullptr;
}

// The object of a class export, loaded; null when the export is refused
// outside editor mode or is not a class.
UClass* loadClassExport(Linker& linker, int32_t index) {
    auto* cls = dynamic_cast<UClass*>(linker.objectAt(index));
    preloadObject(cls);
    return cls;
}

// The loaded linkers in the order they were opened, for a lookup that does not depend on hashing.
std::vector<Linker*> linkersByAge() {
    std::vector<Linker*> result;
    for (auto& [name, linker] : objectSystem().linkers)
        result.push_back(linker.get());
    std::sort(result.begin(), result.end(), [](Linker* a, Linker* b) { return a->serial < b->serial; });
    return result;
}

UClass* findUndottedClass(std::string_view text) {
    Name name(text);
    ObjectSystem& system = objectSystem();
    auto it = system.classes.find(name);
    if (it != system.classes.end())
        return it->second;
    if (!intrinsicClassParent(text).empty())
        return intrinsicClass(name);
    for (Linker* linker : linkersByAge()) {
        if (int32_t index = linker->findExport(name, classClassName(), "*"))
            return loadClassExport(*linker, index);
    }
    return nullptr;
}

UClass* findDottedClass(std::string_view text) {
    Name packageName(text.substr(0, text.find('.')));
    Name className(text.substr(text.rfind('.') + 1));
    if (Linker* linker = loadPackage(packageName)) {
        if (int32_t index = linker->findExport(className, classClassName(), "*"))
            return loadClassExport(*linker, index);
        ObjectSystem& system = objectSystem();
        auto it = system.classes.find(className);
        if (it != system.classes.end())
            return it->second;
    }
    const std::vector<UObject*>& objects = objectSystem().objects;
    for (size_t i = 0; i < objects.size(); ++i) {
        auto* cls = dynamic_cast<UClass*>(objects[i]);
        if (cls && !cls->pendingKill && cls->name == className && cls->outermost()->name == packageName)
            return cls;
    }
    return nullptr;
}

// Marks the object system as bootstrapping the core classes while it lives.
class BootstrapScope {
public:
    explicit BootstrapScope(ObjectSystem& system) : system_(system) { system_.bootstrapping = true; }
    ~BootstrapScope() { system_.bootstrapping = false; }
    BootstrapScope(const BootstrapScope&) = delete;
    BootstrapScope& operator=(const BootstrapScope&) = delete;

private:
    ObjectSystem& system_;
};

} // namespace

UClass* coreObjectClass() {
    ObjectSystem& system = objectSystem();
    if (system.cachedObjectClass)
        return system.cachedObjectClass;
    if (system.bootstrapping) {
        // Re-entered while Core.Object loads: hand out its shell, cache nothing.
        Linker* core = findLinker(Name("Core"));
        return core ? coreObjectExport(*core) : nullptr;
    }
    UClass* objectClass = nullptr;
    {
        // Cleared on every way out, so that a failed bootstrap can be tried again.
        BootstrapScope scope(system);
        Linker* core = loadPackage(Name("Core"));
        if (!core)
            throw std::runtime_error("Core package not found");
        objectClass = coreObjectExport(*core);
        if (!objectClass)
            throw std::runtime_error("class Object not found in package Core");
        preloadObject(objectClass);

        system.cachedObjectClass = objectClass;
        system.nameProperty = objectClass->findProperty(Name("Name"));
        system.classProperty = objectClass->findProperty(Name("Class"));
        system.outerProperty = objectClass->findProperty(Name("Outer"));
        system.objectFlagsProperty = objectClass->findProperty(Name("ObjectFlags"));
    }
    bootstrapCoreClasses();
    return objectClass;
}

void bootstrapCoreClasses() {
    ObjectSystem& system = objectSystem();
    UClass* meta = intrinsicClass(classClassName());
    system.metaclass = meta;

    std::vector<UClass*> intrinsics;
    for (auto& [name, cls] : system.classes)
        intrinsics.push_back(cls);
    // Sorted by index so that the order in which they bind does not depend on hashing.
    std::sort(intrinsics.begin(), intrinsics.end(),
              [](UClass* a, UClass* b) { return a->objectIndex < b->objectIndex; });
    for (UClass* cls : intrinsics) {
        cls->objectClass = meta;
        cls->bind();
    }

    std::vector<UObject*> snapshot = system.objects;
    for (UObject* object : snapshot) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (!cls)
            continue;
        if (!cls->objectClass) {
            cls->objectClass = meta;
            initPropertyBlock(*cls);
        } else if (!cls->propertyBlock) {
            initPropertyBlock(*cls);
        }
    }

    std::vector<UObject*> deferred = std::move(system.deferredObjects);
    system.deferredObjects.clear();
    for (UObject* object : deferred) {
        if (!object->objectClass)
            object->objectClass = meta;
        initPropertyBlock(*object);
    }
}

UClass* findClass(std::string_view name) {
    if (name.find('.') == std::string_view::npos)
        return findUndottedClass(name);
    return findDottedClass(name);
}

UClass* createSubclass(UClass* parent, Name name) {
    preloadObject(parent);
    parent->bind();

    auto* cls = new UClass();
    cls->name = name;
    objectSystem().usedNames.insert(name);
    cls->superField = parent;
    cls->objectFlags = parent->objectFlags;
    cls->objectClass = metaClass();
    cls->outer = parent->outer;
    cls->classFlags = parent->classFlags;
    cls->classWithin = parent->classWithin;
    cls->configName = parent->configName;

    UClass* meta = cls->objectClass;
    cls->allocatePropertyBlock(meta->size);
    meta->initStruct(cls->propertyBlock);
    registerObject(cls);
    syncBuiltinProperties(*cls);
    cls->bind();
    return cls;
}

} // namespace hv
