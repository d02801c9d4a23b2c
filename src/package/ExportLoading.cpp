#include "package/ExportObjects.h"
#include "package/StoredForms.h"

#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/Linker.h"
#include "package/LoadFailure.h"
#include "package/ObjectSystem.h"
#include "package/PackageReader.h"
#include "package/PropertyBlock.h"
#include "package/StateFrameRecord.h"
#include "package/TaggedProperties.h"

#include <cstdio>
#include <exception>
#include <string>
#include <typeinfo>

namespace hv {

namespace {

void printLoadFailure(const UObject& object, const char* reason) {
    std::fprintf(stderr, "warning: failed loading %s: %s\n", object.fullName().c_str(), reason);
}

void markLoadFailed(UObject& object) {
    object.loaded = loadFailedMark;
}

// Gives the object a block from its class: loaded and bound first, the class's defaults copied in.
// While the core classes are bootstrapped a non-class object waits for the bootstrap instead. False when
// the class failed to load: an object of a broken class is not made from its defaults.
bool makeLoadedBlock(UObject& object) {
    ObjectSystem& system = objectSystem();
    UClass* cls = object.objectClass;
    if (cls && !system.bootstrapping) {
        if (!tryPreloadObject(cls)) {
            printLoadFailure(object, ("its class " + cls->fullName() + " failed to load").c_str());
            return false;
        }
        cls->bind();
        cls->initObjectBlock(object);
    } else if (!dynamic_cast<UClass*>(&object)) {
        system.deferredObjects.push_back(&object);
    }
    return true;
}

// The tagged properties (a class has none: its defaults follow its own record) and the native data.
// False, the error printed, when either could not be read.
bool readExportData(UObject& object, PackageReader& reader, Linker& linker, uint64_t start,
                    int32_t serialSize) {
    try {
        if (!dynamic_cast<UClass*>(&object)) {
            const UClass* cls = object.propertyBlock ? object.objectClass : nullptr;
            readTaggedProperties(cls, object.propertyBlock, reader, linker, &object);
        }
        readNativeData(object, reader, linker);
        uint64_t consumed = reader.tell() - start;
        // Plain objects have no native reader of their own to blame.
        if (consumed != static_cast<uint64_t>(serialSize) && typeid(object) != typeid(UObject)) {
            objectSystem().loadSizeWarnings.push_back(object.fullName() + " consumed " +
                                                      std::to_string(consumed) + " of " +
                                                      std::to_string(serialSize));
        }
    } catch (const std::exception& error) {
        printLoadFailure(object, error.what());
        return false;
    }
    return true;
}

// Reads the export's data into the object; false when that failed.
bool loadExport(UObject& object, Linker& linker) {
    const PackageFile::ExportEntry& entry = linker.packageFile().exportAt(object.exportIndex);
    if (!makeLoadedBlock(object))
        return false;
    if (entry.serialSize > 0) {
        std::span<const uint8_t> bytes = linker.packageFile().bytes();
        uint64_t start = linker.packageFile().serialStart(entry);
        PackageReader reader(bytes.data(), bytes.size(), start);
        StateFrameRecord frame;
        if (entry.objectFlags & ObjectFlags::HasStateFrame)
            frame = readStateFrameRecord(reader);
        if (!readExportData(object, reader, linker, start, entry.serialSize))
            return false;
        restoreStateFrame(object, frame, linker);
    }
    return true;
}

} // namespace

bool tryPreloadObject(UObject* object) {
    if (!object || loadFailed(object))
        return object == nullptr;
    if (object->loaded)
        return true;
    // Set first: a load that comes back to this object while it is read returns at once.
    object->loaded = 1;
    Linker* linker = object->linker;
    if (!linker)
        return true;
    try {
        if (!loadExport(*object, *linker)) {
            markLoadFailed(*object);
            return false;
        }
    } catch (...) {
        markLoadFailed(*object);
        throw;
    }
    syncBuiltinProperties(*object);
    object->postLoad();
    return true;
}

void preloadObject(UObject* object) {
    // A failure is printed and marked on the object (loadFailed); callers that must know ask
    // tryPreloadObject.
    static_cast<void>(tryPreloadObject(object));
}

} // namespace hv
