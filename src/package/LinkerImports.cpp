#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace hv {

namespace {

// The import that names the top-level package an import comes from. The walk
// is bounded by the import count, so outer fields that loop end in an error.
const PackageFile::ImportEntry& topLevelImport(const PackageFile& file, int32_t reference) {
    const PackageFile::ImportEntry* entry = &file.importAt(reference);
    for (size_t steps = 0; entry->package != 0; ++steps) {
        if (steps >= file.imports().size())
            throw std::runtime_error("cyclic outer chain in " + file.name());
        entry = &file.importAt(entry->package);
    }
    return *entry;
}

} // namespace

UObject* Linker::resolveImport(int32_t reference) {
    const PackageFile::ImportEntry& entry = file->importAt(reference);
    Name objectName = nameAt(entry.objectName);
    Name className = nameAt(entry.className);

    if (entry.package == 0) {
        // A package import yields a package object even when no file holds the package.
        loadPackage(objectName);
        return findOrCreatePackage(objectName);
    }

    Name packageName = nameAt(topLevelImport(*file, reference).objectName);
    Linker* other = loadPackage(packageName);
    if (!other) {
        std::fprintf(stderr, "warning: package %s not found for %s\n", packageName.c_str(),
                     objectName.c_str());
        return nullptr;
    }

    std::string path = file->objectPath(reference);
    if (int32_t found = other->findExport(objectName, className, path))
        return other->objectAt(found);
    if (className == Name("Class"))
        return intrinsicClass(objectName);
    if (int32_t found = other->findExport(objectName, className, "*"))
        return other->objectAt(found);
    std::fprintf(stderr, "warning: cannot resolve %s %s.%s.%s\n", className.c_str(), packageName.c_str(),
                 path.c_str(), objectName.c_str());
    return nullptr;
}

} // namespace hv
