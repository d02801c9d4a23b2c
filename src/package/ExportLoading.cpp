#include "package/ExportObjects.h"
#include "package/StoredForms.h"

#include "core/UClass.h"
#include "package/Linker.h"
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

// Gives the object a block from its class: loaded and bound first, the class's defaults copied in.
// While the core classes are bootstrapped a non-class object waits for the bootstrap instead.
void makeLoadedBlock(UObject& object) {
    ObjectSystem& system = objectSystem();
    UClass* cls = object.objectClass;
    if (cls && !system.bootstrapping) {
        preloadObject(cls);
        cls->bind();
        cls->initObjectBlock(object);
    } else if (!dynamic_cast<UClass*>(&object)) {
        system.deferredObjects.push_back(&object);
    }
}

// The tagged properties (a class has none: its defaults follow its own record) and the native data.
// An error leaves the object with what was read.
void readExportData(UObject& object, PackageReader& reader, Linker& linker, uint64_t start,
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
        std::fprintf(stderr, "warning: failed loading %s: %s\n", object.fullName().c_str(), error.what());
    }
}

} // namespace

void preloadObject(UObject* object) {
    if (!object || object->loaded)
        return;
    // Set first: a load that comes back to this object while it is read returns at once.
    object->loaded = 1;
    Linker* linker = object->linker;
    if (!linker)
        return;
    const PackageFile::ExportEntry& entry = linker->packageFile().exportAt(object->exportIndex);
    makeLoadedBlock(*object);

    if (entry.serialSize > 0) {
        std::span<const uint8_t> bytes = linker->packageFile().bytes();
        uint64_t start = linker->packageFile().serialStart(entry);
        PackageReader reader(bytes.data(), bytes.size(), start);
        StateFrameRecord frame;
        if (entry.objectFlags & hasStateFrameFlag)
            frame = readStateFrameRecord(reader);
        readExportData(*object, reader, *linker, start, entry.serialSize);
        restoreStateFrame(*object, frame, *linker);
    }
    syncBuiltinProperties(*object);
    object->postLoad();
}

} // namespace hv
