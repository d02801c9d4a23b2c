#include "package/ObjectSystem.h"

#include "core/ObjectHooks.h"
#include "core/ReferenceLookup.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/NativeFactories.h"
#include "package/ObjectLookup.h"
#include "package/ObjectOwnership.h"
#include "package/ObjectSystemClear.h"
#include "package/PropertyBlock.h"

namespace hv {

namespace {

uint64_t deletionCounter = 0;
uint64_t linkerSerialCounter = 0;
uint64_t clearCount = 0;

// The object model reaches the object system through its hooks, set before main runs.
const bool hooksInstalled = [] {
    setObjectHooks(
        {&preloadObject, &constructNativeObject, &registerObject, &allObjects, &syncBuiltinProperties});
    return true;
}();

} // namespace

// The text form of references finds classes and objects through the object system. A lookup installed
// before the object system exists (a test's own) is left in place.
ObjectSystem::ObjectSystem() {
    const ReferenceLookup& current = referenceLookup();
    if (!current.findClass && !current.loadObject)
        setReferenceLookup({&findClass, &loadObject});
}

ObjectSystem::~ObjectSystem() {
    freeRegisteredObjects(objects);
}

namespace {

// The object system owns every registered object: none is freed while it lives, and all of them go with it,
// at exit or when a test or fuzzing run clears it.
std::unique_ptr<ObjectSystem>& instance() {
    static std::unique_ptr<ObjectSystem> system = std::make_unique<ObjectSystem>();
    return system;
}

} // namespace

ObjectSystem& objectSystem() {
    return *instance();
}

void clearObjectSystem() {
    // The old system is taken out first, so that anything its objects' destructors reach finds the
    // new, empty one.
    std::unique_ptr<ObjectSystem> old = std::move(instance());
    // The text form of references goes back to the object system's lookup, even after a test's own.
    setReferenceLookup({});
    instance() = std::make_unique<ObjectSystem>();
    old.reset();
    deletionCounter = 0;
    linkerSerialCounter = 0;
    ++clearCount;
}

uint64_t objectSystemGeneration() {
    return clearCount;
}

void registerObject(UObject* object) {
    ObjectSystem& system = objectSystem();
    std::vector<UObject*>& objects = system.objects;
    if (objects.empty()) {
        // A fresh list: positions noted for an earlier one mean nothing now.
        system.objectsByName.clear();
        objects.push_back(nullptr);
    }
    object->objectIndex = static_cast<uint32_t>(objects.size());
    objects.push_back(object);
    system.objectsByName[object->name].push_back(object->objectIndex);
}

const std::vector<UObject*>& allObjects() {
    return objectSystem().objects;
}

void markObjectDeleted(UObject* object) {
    if (!object)
        return;
    object->pendingKill = 1;
    ++deletionCounter;
}

uint64_t deletionGeneration() {
    return deletionCounter;
}

void setEditorMode(bool on) {
    objectSystem().editorMode = on;
}

bool isEditorMode() {
    return objectSystem().editorMode;
}

const std::filesystem::path& gameDirectory() {
    return objectSystem().gameDirectory;
}

const std::vector<std::string>& loadSizeWarnings() {
    return objectSystem().loadSizeWarnings;
}

uint64_t nextLinkerSerial() {
    return ++linkerSerialCounter;
}

} // namespace hv
