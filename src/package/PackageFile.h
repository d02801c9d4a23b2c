#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

class RawProperties;

// What a lookup found wrong in a package's tables; `none` when it succeeded.
enum class LookupFault : uint8_t { none, nameIndex, importReference, exportReference, cyclicOuters };

// One package file read whole into memory, with its header versions and its
// name, import and export tables decoded in file order. Read-only once made;
// lists a package's contents without creating any object.
//
// Object references: 0 is none, n > 0 is export n-1, n < 0 is import -n-1.
// Name indices and references inside the entries are kept as the file has
// them and tested only where an accessor uses them; the accessors throw
// std::runtime_error with a fixed prefix followed by the package name.
class PackageFile {
public:
    struct NameEntry {
        std::string text;
        uint32_t flags = 0;
    };

    struct ImportEntry {
        int32_t classPackage = 0; // name index
        int32_t className = 0;    // name index
        int32_t package = 0;      // object reference of the outer; 0 for a top-level package
        int32_t objectName = 0;   // name index
    };

    struct ExportEntry {
        int32_t classRef = 0; // 0: the export is a class
        int32_t superRef = 0;
        int32_t packageRef = 0; // 0: directly inside this package
        int32_t objectName = 0; // name index
        uint32_t objectFlags = 0;
        int32_t serialSize = 0;
        int32_t serialOffset = 0; // 0 when the file stores none
    };

    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;
    PackageFile(PackageFile&&) = default;
    PackageFile& operator=(PackageFile&&) = default;

    // The stem of the file's path; used in error messages.
    const std::string& name() const { return name_; }
    uint16_t fileVersion() const { return fileVersion_; }
    uint16_t licenseeVersion() const { return licenseeVersion_; }
    const std::vector<NameEntry>& names() const { return names_; }
    const std::vector<ImportEntry>& imports() const { return imports_; }
    const std::vector<ExportEntry>& exports() const { return exports_; }
    // The whole file, for readers over object data.
    std::span<const uint8_t> bytes() const { return bytes_; }

    const NameEntry& nameAt(int32_t index) const;
    const ImportEntry& importAt(int32_t reference) const;
    const ExportEntry& exportAt(int32_t reference) const;

    // The object name text of a reference; "None" for 0.
    const std::string& objectName(int32_t reference) const;
    // The reference's outers inside its package, outermost first, joined by
    // "."; empty for an object directly inside its package. An import's own
    // top-level package is not part of the path.
    std::string objectPath(int32_t reference) const;
    // The class name text of a reference; "Class" for an export whose class
    // reference is 0.
    const std::string& className(int32_t reference) const;
    // The same three lookups reporting a failure as nullptr (no path) with its fault, for callers to
    // whom a broken entry is an ordinary answer; the accessors above throw faultMessage(fault).
    const std::string* findObjectName(int32_t reference, LookupFault& fault) const;
    std::optional<std::string> findObjectPath(int32_t reference, LookupFault& fault) const;
    const std::string* findClassName(int32_t reference, LookupFault& fault) const;
    // The name-table index of a non-zero reference's object name; -1 with the fault set when the
    // reference or its name index is out of range.
    int32_t findObjectNameIndex(int32_t reference, LookupFault& fault) const;
    // The text of the error a fault throws: a fixed prefix followed by the package name.
    std::string faultMessage(LookupFault fault) const;

    // 1-based index of the first export whose class name and object name equal
    // the texts ignoring ASCII case; 0 when there is none.
    int32_t findExport(std::string_view className, std::string_view objectName) const;

    // Where an export's data begins in bytes(); a negative serial offset gives a position past the end.
    uint64_t serialStart(const ExportEntry& entry) const;
    // Lists the tagged properties of export `reference` without creating or loading anything
    // (package/RawProperties.h). Throws the range and reader errors; nothing is caught.
    RawProperties scanProperties(int32_t reference) const;

private:
    PackageFile() = default;
    friend PackageFile decodePackageFile(const std::filesystem::path& path, std::vector<uint8_t> bytes);

    const NameEntry* findName(int32_t index, LookupFault& fault) const;
    const ImportEntry* findImport(int32_t reference, LookupFault& fault) const;
    const ExportEntry* findExportEntry(int32_t reference, LookupFault& fault) const;
    // The outer reference of an import or export; false with the fault when the reference is out of range.
    bool findOuter(int32_t reference, int32_t& outer, LookupFault& fault) const;

    std::string name_;
    std::vector<uint8_t> bytes_;
    uint16_t fileVersion_ = 0;
    uint16_t licenseeVersion_ = 0;
    std::vector<NameEntry> names_;
    std::vector<ImportEntry> imports_;
    std::vector<ExportEntry> exports_;
};

// Reads the file at path whole and decodes it. Throws std::runtime_error:
// "cannot open package ", "cannot read package ", "not an quarnel package: ",
// "unsupported package version in " (each followed by the path as given),
// "read past end of package data" or "seek past end of package data".
PackageFile readPackageFile(const std::filesystem::path& path);

// Decodes a package already in memory; path gives the package name (its stem)
// and the text of the error messages. Throws as readPackageFile.
PackageFile decodePackageFile(const std::filesystem::path& path, std::vector<uint8_t> bytes);

} // namespace hv
