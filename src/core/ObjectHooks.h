#pragma once

#include <memory>
#include <vector>

namespace hv {

class UClass;
class UObject;

// What the object model asks of the object system, which lives in the package layer above it and
// installs these when the program starts. Without an object system nothing is loaded or registered and
// a default object is a plain UObject.
struct ObjectHooks {
    // Loads an object that is still only an export shell; nothing for a loaded one.
    void (*preload)(UObject* object) = nullptr;
    // A fresh instance of the class's native class, the nearest one up the super chain.
    std::unique_ptr<UObject> (*constructNative)(const UClass* cls) = nullptr;
    // Puts the object into the global object list.
    void (*registerObject)(UObject* object) = nullptr;
    // The global object list.
    const std::vector<UObject*>& (*allObjects)() = nullptr;
    // Writes the object's name, class, outer and flags into the built-in properties of its block.
    void (*syncBuiltinProperties)(UObject& object) = nullptr;
};

void setObjectHooks(const ObjectHooks& hooks);
const ObjectHooks& objectHooks();

// The hooks as calls.
void preloadThroughHooks(UObject* object);
std::unique_ptr<UObject> constructThroughHooks(const UClass* cls);
void registerThroughHooks(UObject* object);
const std::vector<UObject*>& objectsThroughHooks();
void syncBuiltinThroughHooks(UObject& object);

} // namespace hv
