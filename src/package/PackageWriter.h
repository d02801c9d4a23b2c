#pragma once

#include "core/Name.h"
#include "package/Writer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hv {

class UObject;
class UProperty;
class UStruct;

// Writes one package file from objects held in memory. The user names the package, adds the objects it
// is to contain (the exports), sets the callbacks it wants and calls write once; the writer builds the
// name table, an import for every outside object the data refers to, each export's data (state frame,
// tagged properties against the class defaults, native data from the serializer) and the tables, and
// moves the finished file over the target. Objects are not owned: every object given or reached must
// stay alive, and the export list unchanged, until write returns.
class PackageWriter {
public:
    // Whether an object outside the package may be referred to; a refusal writes None.
    using ImportFilter = std::function<bool(UObject*)>;
    // Appends an export's native data to its writer.
    using Serializer = std::function<void(PackageWriter&, UObject*, Writer&)>;
    // The object flags stored for an export.
    using ExportFlags = std::function<uint32_t(UObject*)>;

    struct ImportRecord {
        Name classPackage;
        Name className;
        int32_t outer = 0; // 0 for a package, else the import reference of the object's outer
        Name objectName;
    };
    struct ExportRecord {
        UObject* object = nullptr;
        UObject* outer = nullptr; // the outer inside the package; null directly in the package
    };
    struct PositionFixup {
        const Writer* writer = nullptr; // identified by address
        size_t offset = 0;              // of the placeholder in that writer
        size_t position = 0;            // the writer's byte count when the fixup was recorded
    };

    explicit PackageWriter(Name package);

    // Appends the object to the export list and returns its 1-based index; an object already there keeps
    // its index and its first outer.
    int32_t addExport(UObject* object, UObject* outer);
    bool isExport(const UObject* object) const;

    void setImportFilter(ImportFilter filter) { importFilter_ = std::move(filter); }
    void setSerializer(Serializer serializer) { serializer_ = std::move(serializer); }
    void setExportFlags(ExportFlags exportFlags) { exportFlags_ = std::move(exportFlags); }
    // Lets the filter's objects be imported although no file holds them yet (made in memory, or in a
    // package never saved); such packages are listed by unsavedPackages().
    void setImportUnsaved(bool allow) { importUnsaved_ = allow; }

    // The name's index in the name table, appending the name when new.
    int32_t nameIndex(Name name);
    // The object's (negative) import reference, made with the imports of its outers when needed; 0 when
    // the object cannot be imported.
    int32_t importIndex(UObject* object);
    // The reference under which the package refers to the object: 0 for none, an export index, or an
    // import reference.
    int32_t objectRef(UObject* object);
    void writeObjectRef(Writer& writer, UObject* object);
    void writeName(Writer& writer, Name name);

    // Appends a 4-byte placeholder and returns its offset in the writer.
    size_t reserveU32(Writer& writer);
    // The placeholder is to receive the absolute file position of the writer's current end. Only an
    // export's data writer can have fixups; one on any other writer fails the write.
    void addPositionFixup(Writer& writer, size_t placeholderOffset);

    // One element in the positional form; false (what was written is to be discarded) for the kinds the
    // form cannot carry and for structs that hold one.
    bool writeBinaryValue(Writer& writer, const UProperty* property, const uint8_t* element);
    // The tagged property stream of the data against the defaults, ended by None. Elements lying wholly
    // within the first defaultsSize bytes of the defaults are compared with those, the others with
    // freshly initialised values; equal elements are left out.
    void writeTaggedProperties(Writer& writer, const UStruct* structType, const uint8_t* data,
                               const uint8_t* defaults, int64_t defaultsSize);
    // One export's data: its state frame (adding the state-frame flag to `flags`), its tagged properties
    // unless it is a class, its native data.
    void writeExportData(Writer& writer, UObject* object, uint32_t& flags);

    // Builds the file and puts it at the target through "<target>.tmp" and a rename. False, with the
    // message in `error` when given, on any failure; the target is then untouched and a temporary file
    // that was made stays.
    [[nodiscard]] bool write(const std::filesystem::path& target, std::string* error);

    // References and values that could not be stored although they were not meant to be dropped: an
    // object that cannot be imported, an element of a bool array past the first, a struct value holding
    // a member the stored form cannot carry. One line each; nothing is printed.
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The packages imported that neither a loaded linker nor a registered file stands for, in the order
    // first imported. Empty unless unsaved imports are allowed.
    const std::vector<Name>& unsavedPackages() const { return unsavedPackages_; }

private:
    int32_t importIndexAt(UObject* object, int depth);
    bool writeValue(Writer& writer, const UProperty& property, const uint8_t* element, int depth);
    void writeElementTag(Writer& writer, const UProperty& property, int32_t index, const Writer& value);
    std::vector<uint8_t> buildFile(std::vector<Writer>& data, const std::vector<uint32_t>& flags);
    void applyFixups(Writer& file, const std::vector<Writer>& data,
                     const std::vector<size_t>& dataOffsets);
    void warn(std::string line);
    std::string currentExportPath() const;

    Name package_;
    std::vector<Name> names_;
    std::unordered_map<Name, int32_t> nameLookup_;
    std::vector<ImportRecord> imports_;
    std::unordered_map<const UObject*, int32_t> importLookup_;
    std::vector<ExportRecord> exports_;
    std::unordered_map<const UObject*, int32_t> exportLookup_;
    ImportFilter importFilter_;
    Serializer serializer_;
    ExportFlags exportFlags_;
    bool importUnsaved_ = false;
    std::vector<Name> unsavedPackages_;
    std::vector<PositionFixup> fixups_;

    const UObject* currentExport_ = nullptr; // the export whose data or table entry is being written
    std::vector<std::string> warnings_;
    std::unordered_set<std::string> warned_;
};

} // namespace hv
