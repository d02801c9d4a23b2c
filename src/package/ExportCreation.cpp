#include "package/ExportObjects.h"

#include "core/AsciiCase.h"
#include "core/ChainBounds.h"
#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UTextBuffer.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClassTables.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <cstdio>
#include <memory>

namespace hv {

namespace {

// The object reference of the top-level package an import comes from; 0 when its chain of package
// references does not end within the step bound.
int32_t outermostImport(const PackageFile& file, int32_t reference) {
    for (int step = 0; step < maxChainSteps; ++step) {
        int32_t package = file.importAt(reference).package;
        if (package == 0)
            return reference;
        reference = package;
    }
    return 0;
}

// The name of the nearest class up the export's class chain that the object system can make an object
// of: an intrinsic class or a class with a native factory. "Object" when the chain ends, runs too long or
// leads into a package that is not there; the class's own name when the chain leaves the known classes.
Name exportKind(Linker& start, int32_t classRef) {
    const Name objectKind("Object");
    const Name classClass("Class");
    const ObjectSystem& system = objectSystem();
    Linker* linker = &start;
    int32_t reference = classRef;
    for (int step = 1;; ++step) {
        const PackageFile& file = linker->packageFile();
        const Name name = linker->objectNameAt(reference);
        if (!intrinsicClassParent(name.str()).empty() || system.factories.count(name))
            return name;
        if (reference < 0) {
            int32_t top = outermostImport(file, reference);
            if (top == 0)
                return objectKind;
            Linker* other = loadPackage(Name(file.objectName(top)));
            if (!other)
                return objectKind;
            int32_t found = other->findExport(name, classClass, file.objectPath(reference));
            if (found == 0)
                return name;
            linker = other;
            reference = found;
        } else {
            reference = file.exportAt(reference).superRef;
        }
        if (step >= maxChainSteps || reference == 0)
            return objectKind;
    }
}

std::unique_ptr<UObject> constructByKind(Name kind) {
    std::string lower = foldedCopy(kind.str());
    if (lower == "function")
        return std::make_unique<UFunction>();
    if (lower == "state")
        return std::make_unique<UState>();
    if (lower == "struct")
        return std::make_unique<UStruct>();
    if (lower == "class")
        return std::make_unique<UClass>();
    if (lower == "const")
        return std::make_unique<UConst>();
    if (lower == "enum")
        return std::make_unique<UEnum>();
    if (lower == "textbuffer")
        return std::make_unique<UTextBuffer>();
    if (std::optional<PropertyKind> propertyKind = propertyKindFromClassName(lower))
        return std::make_unique<UProperty>(*propertyKind);
    ObjectSystem& system = objectSystem();
    auto factory = system.factories.find(kind);
    if (factory != system.factories.end())
        return factory->second();
    return std::make_unique<UObject>();
}

UClass* exportClass(Linker& linker, UObject& object, int32_t classRef) {
    if (classRef == 0) {
        UClass* meta = objectSystem().metaclass;
        return meta ? meta : intrinsicClass(Name("Class"));
    }
    if (auto* cls = dynamic_cast<UClass*>(linker.objectAt(classRef)))
        return cls;
    std::fprintf(stderr, "warning: missing class for %s\n", object.pathName().c_str());
    return coreObjectClass();
}

} // namespace

UObject* createExportObject(Linker& linker, int32_t exportIndex) {
    const PackageFile::ExportEntry& entry = linker.packageFile().exportAt(exportIndex);
    Name name = linker.nameAt(entry.objectName);
    std::unique_ptr<UObject> made = entry.classRef == 0 ? std::make_unique<UClass>()
                                                        : constructByKind(exportKind(linker, entry.classRef));

    // Owned by the object system from here on.
    UObject* object = made.release();
    object->name = name;
    objectSystem().usedNames.insert(name);
    object->objectFlags = entry.objectFlags;
    object->linker = &linker;
    object->loaded = 0;
    object->exportIndex = exportIndex;
    // In the slot before anything else runs: references to this export met while its outer and class are
    // resolved get this object.
    linker.setExport(exportIndex, object);
    registerObject(object);

    object->outer = entry.packageRef != 0 ? linker.objectAt(entry.packageRef) : linker.packageObject;
    object->objectClass = exportClass(linker, *object, entry.classRef);
    objectSystem().loadQueue.push_back(object);
    return object;
}

} // namespace hv
