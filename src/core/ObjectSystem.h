#pragma once

#include "core/Name.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hv {

class UClass;
class UObject;
class UProperty;

// Makes a new, unnamed, unregistered instance of a native class.
using NativeFactory = std::function<std::unique_ptr<UObject>()>;

// The process-wide state that objects share. It is made on first use and never destroyed: registered
// objects live until the process ends and stay reachable through `objects`. It holds what the object
// model needs so far; the package registries, linkers and load queue join it with the package loader.
struct ObjectSystem {
    // Native object factory per class name.
    std::unordered_map<Name, NativeFactory> factories;
    // The global object list: an object's objectIndex is its position. Entry 0 is null once anything has
    // been registered; entries are never removed or reordered.
    std::vector<UObject*> objects;
    // The properties "Name", "Class", "Outer" and "ObjectFlags" of the root object class, once known.
    UProperty* nameProperty = nullptr;
    UProperty* classProperty = nullptr;
    UProperty* outerProperty = nullptr;
    UProperty* objectFlagsProperty = nullptr;
};

ObjectSystem& objectSystem();

// Appends the object to the global object list and stores its position in its objectIndex.
void registerObject(UObject* object);
const std::vector<UObject*>& allObjects();

// A new object of the class's native type: the factory of the nearest class up the super chain that has
// one, else a plain UObject. Not named, placed or registered.
std::unique_ptr<UObject> constructNativeObject(const UClass* cls);

// Makes sure an object's data is loaded. Objects made in memory are loaded from construction; until the
// package loader exists nothing else can be loaded, so this does nothing.
void preloadObject(UObject* object);

} // namespace hv
