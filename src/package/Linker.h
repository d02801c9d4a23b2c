#pragma once

#include "core/Name.h"
#include "package/PackageFile.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hv {

class PackageReader;
class UObject;

// One opened package: owns its file, holds its names interned, and turns the
// file's object references into live objects. Exports are created on first
// reference; imports are resolved across packages once and cached, a failed
// import staying null for good.
class Linker {
public:
    Linker(Name package, std::unique_ptr<PackageFile> file);
    Linker(const Linker&) = delete;
    Linker& operator=(const Linker&) = delete;

    const PackageFile& packageFile() const { return *file; }

    // Throws "name index out of range in <package>" outside the name table.
    Name nameAt(int32_t index) const;
    Name readName(PackageReader& reader) const;
    // The object name of a reference, None for 0; throws what PackageFile::objectName throws.
    Name objectNameAt(int32_t reference) const;

    // Null for 0, for a failed import and for an editor-only export outside
    // editor mode. Throws "import/export reference out of range in <package>".
    UObject* objectAt(int32_t reference);
    UObject* readObject(PackageReader& reader);

    // 1-based index of the first export with that name whose class is the given
    // one (any when None) and whose outer path is the given one ("*" for any); 0 if none.
    int32_t findExport(Name objectName, Name className, std::string_view outerPath) const;

    // Resolves import -reference-1 through the package it comes from; used by objectAt only.
    UObject* resolveImport(int32_t reference);

    // Stores the object in the export slot; throws std::out_of_range outside the table.
    void setExport(int32_t reference, UObject* object);

    Name package;
    UObject* packageObject = nullptr;
    bool saveGame = false;
    uint64_t serial = 0;
    std::unique_ptr<PackageFile> file;
    std::vector<Name> names;
    std::vector<UObject*> exports;
    std::vector<UObject*> imports;
    std::vector<bool> importResolved;

private:
    // findExport's index, built on first use: the 1-based exports of each name in file order, and the
    // first export whose name index lies outside the name table (0 when none), where a search in file
    // order would have failed.
    struct ExportIndex {
        std::unordered_map<Name, std::vector<int32_t>> byName;
        int32_t firstBadName = 0;
    };
    const ExportIndex& exportIndex() const;
    mutable std::unique_ptr<ExportIndex> exportIndex_;
};

// The registered linker of that name, or null; never loads anything.
Linker* findLinker(Name package);

// Retires the linker of that name (it stays alive until exit, so its objects
// keep a valid linker) and forgets the name's package object. Nothing when no
// linker has the name.
void unloadPackage(Name package);

} // namespace hv
