#include "package/ExportObjects.h"

#include "core/UClass.h"
#include "package/ClassRegistry.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"

#include <cstdio>
#include <memory>

namespace hv {

namespace {

// Classes become classes; every other export a plain object for now: the
// native type chosen along the export's class chain comes with export loading.
std::unique_ptr<UObject> constructExportShell(const PackageFile::ExportEntry& entry) {
    if (entry.classRef == 0)
        return std::make_unique<UClass>();
    return std::make_unique<UObject>();
}

} // namespace

UObject* createExportObject(Linker& linker, int32_t exportIndex) {
    ObjectSystem& system = objectSystem();
    const PackageFile::ExportEntry& entry = linker.packageFile().exportAt(exportIndex);
    Name name = linker.nameAt(entry.objectName);

    UObject* object = constructExportShell(entry).release();
    object->name = name;
    system.usedNames.insert(name);
    object->objectFlags = entry.objectFlags;
    object->linker = &linker;
    object->loaded = 0;
    object->exportIndex = exportIndex;
    // In the slot before anything else runs, so that every reference from here on gets this object.
    linker.exports[static_cast<size_t>(exportIndex) - 1] = object;
    registerObject(object);

    object->outer = entry.packageRef != 0 ? linker.objectAt(entry.packageRef) : linker.packageObject;
    if (entry.classRef != 0) {
        object->objectClass = dynamic_cast<UClass*>(linker.objectAt(entry.classRef));
        if (!object->objectClass) {
            std::fprintf(stderr, "warning: missing class for %s\n", object->pathName().c_str());
            object->objectClass = coreObjectClass();
        }
    } else {
        object->objectClass = metaClass();
    }
    system.loadQueue.push_back(object);
    return object;
}

void preloadObject(UObject* object) {
    if (!object || object->loaded)
        return;
    // Set first: a re-entrant load of the same object returns at once.
    object->loaded = 1;
    ObjectSystem& system = objectSystem();
    auto* cls = dynamic_cast<UClass*>(object);
    if (object->objectClass && !system.bootstrapping) {
        UClass* objectClass = object->objectClass;
        preloadObject(objectClass);
        objectClass->bind();
        object->allocatePropertyBlock(objectClass->size);
        objectClass->initStruct(object->propertyBlock);
        UObject* defaults = objectClass->defaultObject.get();
        if (defaults && defaults->propertyBlockSize >= objectClass->size)
            objectClass->copyStruct(object->propertyBlock, defaults->propertyBlock);
    } else if (!cls) {
        system.deferredObjects.push_back(object);
    }
    // The export's stored data (state frame, tagged properties, native data) is read by export loading.
    object->syncBuiltinProperties();
    object->postLoad();
}

void flushLoadQueue() {
    std::deque<UObject*>& queue = objectSystem().loadQueue;
    while (!queue.empty()) {
        UObject* object = queue.front();
        queue.pop_front();
        preloadObject(object);
    }
}

} // namespace hv
