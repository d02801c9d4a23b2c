/*
 * Maps names to classes and plain structs by reading the global object list forward from a saved
 * cursor. Each lookup scans first, so objects created since the last call are found, and an entry
 * found in a map is preloaded before it is returned.
 */
#include "compiler/ClassRegistry.h"

#include "compiler/Fields.h"
#include "compiler/ObjectPaths.h"
#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClassTables.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"

namespace hv::compiler {

namespace {

template <class T> void keepPreferred(std::unordered_map<Name, T*>& entries, T* object) {
    // try_emplace leaves an existing entry alone, so replacement is decided separately below;
    // adding the same object twice changes nothing.
    auto [it, added] = entries.try_emplace(object->name, object);
    if (!added && it->second != object && (it->second->pendingKill || isPreferredObject(object, it->second)))
        it->second = object;
}

} // namespace

void ClassRegistry::add(UObject* object) {
    if (auto* cls = dynamic_cast<UClass*>(object))
        keepPreferred(classes, cls);
    else if (isPlainStruct(object))
        keepPreferred(structs, static_cast<UStruct*>(object));
}

void ClassRegistry::addIfLive(UObject* object) {
    if (object && !object->pendingKill)
        add(object);
}

void ClassRegistry::scan() {
    const std::vector<UObject*>& objects = allObjects();
    // The cursor also moves past skipped objects, so one pending kill at this point is not looked
    // at again by a later scan.
    for (; cursor < objects.size(); ++cursor)
        addIfLive(objects[cursor]);
}

void ClassRegistry::scanAndAdd(UStruct* structType) {
    scan();
    // Covers a type that the cursor had already passed.
    addIfLive(structType);
}

UStruct* ClassRegistry::findStruct(std::string_view text) {
    scan();
    Name name = Name::find(text);
    if (name.isNone())
        return nullptr;
    auto it = structs.find(name);
    if (it == structs.end())
        return nullptr;
    preloadObject(it->second);
    return it->second;
}

UClass* ClassRegistry::findClass(std::string_view text) {
    scan();
    // A dotted path bypasses the name map, and the cast turns a result that is not a class into
    // null.
    if (text.find('.') != std::string_view::npos)
        return dynamic_cast<UClass*>(findObjectByPath(metaClass(), text));
    Name name = Name::find(text);
    if (!name.isNone()) {
        auto it = classes.find(name);
        if (it != classes.end()) {
            preloadObject(it->second);
            return it->second;
        }
    }
    if (!isIntrinsicClassName(text))
        return nullptr;
    UClass* cls = intrinsicClass(Name(text));
    scan();
    // The scan misses an intrinsic class that sits before the cursor, so it is also added
    // directly.
    addIfLive(cls);
    return cls;
}

} // namespace hv::compiler
