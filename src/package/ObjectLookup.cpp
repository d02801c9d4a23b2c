#include "package/ObjectLookup.h"

#include "core/AsciiCase.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/LoadFailure.h"
#include "package/ObjectNameIndex.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PropertyBlock.h"
#include "package/UniqueNames.h"

namespace hv {

namespace {

// The three pieces of a dotted path that lookups use.
struct ObjectPath {
    bool dotted = false;
    std::string_view package; // before the first dot
    std::string_view group;   // between the first and the last dot; empty with one dot
    std::string_view object;  // after the last dot; the whole text without a dot
};

ObjectPath splitPath(std::string_view text) {
    ObjectPath path;
    size_t first = text.find('.');
    if (first == std::string_view::npos) {
        path.object = text;
        return path;
    }
    size_t last = text.rfind('.');
    path.dotted = true;
    path.package = text.substr(0, first);
    if (last > first)
        path.group = text.substr(first + 1, last - first - 1);
    path.object = text.substr(last + 1);
    return path;
}

bool matchesClass(const UObject* object, const UClass* cls) {
    return !cls || object->isA(cls);
}

// The objects in memory of that name, first in the object list first, that pass `accept`.
template <class Accept> UObject* findInMemory(Name name, Accept accept) {
    const std::vector<UObject*>& objects = objectSystem().objects;
    for (uint32_t position : objectsNamed(name)) {
        UObject* object = position < objects.size() ? objects[position] : nullptr;
        if (object && !loadFailed(object) && object->name == name && accept(object))
            return object;
    }
    return nullptr;
}

UObject* findInMemoryByName(Name name, const UClass* cls) {
    return findInMemory(name, [cls](const UObject* object) { return matchesClass(object, cls); });
}

// Objects of a package that is not open: matched by name and outermost object; groups are not compared.
UObject* findInMemoryByPackage(Name package, Name name, const UClass* cls) {
    return findInMemory(name, [package, cls](const UObject* object) {
        return !object->pendingKill && object->outer && object->outermost()->name == package &&
               matchesClass(object, cls);
    });
}

UObject* loadedExport(Linker& linker, int32_t index) {
    UObject* object = linker.objectAt(index);
    return tryPreloadObject(object) ? object : nullptr;
}

UObject* findInLinker(Linker& linker, Name name, std::string_view group, const UClass* cls) {
    int32_t index = linker.findExport(name, Name(), group);
    if (index == 0)
        index = linker.findExport(name, Name(), "*");
    if (index == 0)
        return nullptr;
    UObject* object = loadedExport(linker, index);
    if (!object || !cls || cls->name.isNone() || object->isA(cls))
        return object;
    // The first export of that name is of another class: try the others of the same name and outer.
    const PackageFile& file = linker.packageFile();
    for (size_t i = 0; i < file.exports().size(); ++i) {
        auto reference = static_cast<int32_t>(i + 1);
        if (linker.nameAt(file.exports()[i].objectName) != name ||
            !equalsIgnoreCase(file.objectPath(reference), group))
            continue;
        UObject* candidate = loadedExport(linker, reference);
        if (candidate && candidate->isA(cls))
            return candidate;
    }
    return nullptr;
}

} // namespace

UObject* newObject(UClass* cls, UObject* outer, Name name, uint32_t objectFlags) {
    preloadObject(cls);
    cls->bind();
    std::unique_ptr<UObject> made = constructNativeObject(cls);
    made->objectClass = cls;
    made->outer = outer;
    made->name = name.isNone() ? makeUniqueObjectName(cls) : name;
    made->objectFlags = objectFlags;
    cls->initObjectBlock(*made);
    // Owned by the object system from here on.
    UObject* object = made.release();
    registerObject(object);
    syncBuiltinProperties(*object);
    return object;
}

UObject* findObject(std::string_view text, UClass* cls) {
    ObjectPath path = splitPath(text);
    Name name(path.object);
    if (!path.dotted)
        return findInMemoryByName(name, cls);
    Name package(path.package);
    if (Linker* linker = findLinker(package))
        return findInLinker(*linker, name, path.group, cls);
    return findInMemoryByPackage(package, name, cls);
}

UObject* loadObject(std::string_view text, UClass* cls) {
    ObjectPath path = splitPath(text);
    if (path.dotted)
        loadPackage(Name(path.package));
    if (cls && cls == metaClass())
        return findClass(text);
    UObject* object = findObject(text, cls);
    flushLoadQueue();
    return object;
}

} // namespace hv
