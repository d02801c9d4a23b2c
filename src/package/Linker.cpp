#include "package/Linker.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "package/ExportObjects.h"
#include "package/LoadFailure.h"
#include "package/ObjectSystem.h"
#include "package/PackageReader.h"

#include <stdexcept>
#include <string>

namespace hv {

namespace {

// Creating an export resolves its outer and class, which may create or import
// further objects in turn. Legitimate packages nest a handful of levels; the
// bound keeps a crafted chain of references from exhausting the stack.
constexpr int kMaxReferenceNesting = 512;
int referenceNesting = 0;

class NestingGuard {
public:
    explicit NestingGuard(const Name& package) {
        if (referenceNesting >= kMaxReferenceNesting)
            throw std::runtime_error("object references nest too deeply in " + package.str());
        ++referenceNesting;
    }
    ~NestingGuard() { --referenceNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// An object whose load failed is referred to as None.
UObject* liveOrNone(UObject* object) {
    return loadFailed(object) ? nullptr : object;
}

} // namespace

Linker::Linker(Name package, std::unique_ptr<PackageFile> file)
    : package(package), serial(nextLinkerSerial()), file(std::move(file)) {
    const PackageFile& f = *this->file;
    names.reserve(f.names().size());
    for (const PackageFile::NameEntry& entry : f.names())
        names.emplace_back(entry.text);
    exports.assign(f.exports().size(), nullptr);
    imports.assign(f.imports().size(), nullptr);
    importResolved.assign(f.imports().size(), false);
}

Name Linker::nameAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= names.size())
        throw std::runtime_error("name index out of range in " + package.str());
    return names[static_cast<size_t>(index)];
}

Name Linker::readName(PackageReader& reader) const {
    return nameAt(reader.readCompactIndex());
}

Name Linker::objectNameAt(int32_t reference) const {
    if (reference == 0)
        return Name();
    LookupFault fault = LookupFault::none;
    const int32_t index = file->findObjectNameIndex(reference, fault);
    if (index < 0)
        throw std::runtime_error(file->faultMessage(fault));
    return names[static_cast<size_t>(index)];
}

UObject* Linker::objectAt(int32_t reference) {
    if (reference == 0)
        return nullptr;
    if (reference < 0) {
        // Computed in 64 bits: -INT32_MIN does not fit.
        int64_t i = -static_cast<int64_t>(reference) - 1;
        if (static_cast<uint64_t>(i) >= imports.size())
            throw std::runtime_error("import reference out of range in " + package.str());
        auto slot = static_cast<size_t>(i);
        if (importResolved[slot])
            return liveOrNone(imports[slot]);
        NestingGuard guard(package);
        // Set first: a reference met again while this one resolves reads null.
        importResolved[slot] = true;
        UObject* object = resolveImport(reference);
        imports[slot] = object;
        return liveOrNone(object);
    }
    auto slot = static_cast<size_t>(reference) - 1;
    if (slot >= exports.size())
        throw std::runtime_error("export reference out of range in " + package.str());
    if (exports[slot])
        return liveOrNone(exports[slot]);
    // Editor-only exports are refused afresh on every use, so turning editor mode on later lets them in.
    if (!isEditorMode() && (file->exports()[slot].objectFlags & ObjectFlags::EditorOnly))
        return nullptr;
    NestingGuard guard(package);
    return createExportObject(*this, reference);
}

UObject* Linker::readObject(PackageReader& reader) {
    return objectAt(reader.readCompactIndex());
}

int32_t Linker::findExport(Name objectName, Name className, std::string_view outerPath) const {
    const ExportIndex& index = exportIndex();
    bool anyClass = className.isNone();
    bool anyPath = outerPath == "*";
    auto failAtBadName = [&](int32_t before) {
        // The search in file order meets the export with the bad name first and fails there.
        if (index.firstBadName != 0 && (before == 0 || index.firstBadName < before))
            nameAt(file->exports()[static_cast<size_t>(index.firstBadName) - 1].objectName);
    };
    auto found = index.byName.find(objectName);
    if (found != index.byName.end()) {
        for (int32_t reference : found->second) {
            failAtBadName(reference);
            if (!anyClass && !equalsIgnoreCase(className.str(), file->className(reference)))
                continue;
            if (!anyPath && !equalsIgnoreCase(file->objectPath(reference), outerPath))
                continue;
            return reference;
        }
    }
    failAtBadName(0);
    return 0;
}

void Linker::setExport(int32_t reference, UObject* object) {
    if (reference <= 0 || static_cast<size_t>(reference) > exports.size())
        throw std::out_of_range("export reference out of range in " + package.str());
    exports[static_cast<size_t>(reference) - 1] = object;
}

Linker* findLinker(Name package) {
    ObjectSystem& system = objectSystem();
    auto it = system.linkers.find(package);
    return it == system.linkers.end() ? nullptr : it->second.get();
}

void unloadPackage(Name package) {
    ObjectSystem& system = objectSystem();
    auto it = system.linkers.find(package);
    if (it == system.linkers.end())
        return;
    system.retiredLinkers.push_back(std::move(it->second));
    system.linkers.erase(it);
    system.packages.erase(package);
}

} // namespace hv
