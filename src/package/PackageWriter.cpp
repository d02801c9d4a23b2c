/*
 * Assembles a package file in memory and hands the finished bytes over in one step at the end.
 * Each export is first serialised into its own Writer, which fills the name and import tables as
 * references turn up. buildFile then resolves the table entries, lays out header, names, export
 * data, imports and exports in that order, and patches the header slots last. Because the names go
 * out before the tables that use them, they must all be registered by then. Failures travel as
 * exceptions up to write, which turns them into false and a message.
 */
#include "package/PackageWriter.h"

#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/PackageFileOutput.h"
#include "package/PackageFormat.h"

#include <exception>
#include <limits>
#include <random>
#include <stdexcept>
#include <unordered_map>

namespace hv {

namespace {

constexpr uint32_t kWrittenFileVersion = 68;
constexpr uint32_t kPackageFlags = 1;
constexpr uint32_t kNameFlags = 0x00070010;
// The bytes before the name table: magic 4, two versions 4, package flags 4, six slots 24, four
// random words 16, three generation words 12, together 64. It is stored as the name offset, so a
// change to the header layout must change it too.
constexpr size_t kHeaderSize = 64;
constexpr size_t kNameCountSlot = 12; // the six counts and offsets follow one another from here

// An offset or size stored in the tables' signed 32-bit fields.
int32_t storedPosition(size_t value) {
    if (value > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("package too large");
    return static_cast<int32_t>(value);
}

struct TableEntry {
    int32_t classRef = 0;
    int32_t superRef = 0;
    int32_t packageRef = 0;
    int32_t objectName = 0;
};

} // namespace

PackageWriter::PackageWriter(Name package) : package_(package) {
    // The default name takes index 0, before any other name can.
    nameIndex(Name());
}

int32_t PackageWriter::addExport(UObject* object, UObject* outer) {
    auto [it, added] = exportLookup_.try_emplace(object, static_cast<int32_t>(exports_.size() + 1));
    if (added)
        exports_.push_back({object, outer});
    return it->second;
}

bool PackageWriter::isExport(const UObject* object) const {
    return exportLookup_.contains(object);
}

size_t PackageWriter::reserveU32(Writer& writer) {
    size_t offset = writer.size();
    writer.writeU32(0);
    return offset;
}

void PackageWriter::addPositionFixup(Writer& writer, size_t placeholderOffset) {
    fixups_.push_back({&writer, placeholderOffset, writer.size()});
}

bool PackageWriter::write(const std::filesystem::path& target, std::string* error) {
    try {
        // One writer per export, made before any is handed out: fixups know their writer by address.
        std::vector<Writer> data(exports_.size());
        std::vector<uint32_t> flags(exports_.size());
        for (size_t i = 0; i < exports_.size(); ++i) {
            UObject* object = exports_[i].object;
            currentExport_ = object;
            flags[i] = exportFlags_ ? exportFlags_(object)
                                    : (object->objectFlags & ObjectFlags::KeptBySave) | ObjectFlags::Public;
            writeExportData(data[i], object, flags[i]);
        }
        std::vector<uint8_t> file = buildFile(data, flags);
        currentExport_ = nullptr;
        writePackageBytes(target, file);
        return true;
    } catch (const std::exception& failure) {
        currentExport_ = nullptr;
        // These point at writers of the data vector, which is already destroyed here.
        fixups_.clear();
        if (error)
            *error = failure.what();
        return false;
    }
}

std::vector<uint8_t> PackageWriter::buildFile(std::vector<Writer>& data, const std::vector<uint32_t>& flags) {
    std::vector<TableEntry> table(exports_.size());
    // objectRef and nameIndex can still append names and imports here, so this pass has to finish
    // before the name table is written.
    for (size_t i = 0; i < exports_.size(); ++i) {
        const ExportRecord& record = exports_[i];
        UObject* object = record.object;
        currentExport_ = object;
        TableEntry& entry = table[i];
        if (!dynamic_cast<UClass*>(object))
            entry.classRef = objectRef(object->objectClass);
        if (auto* structure = dynamic_cast<UStruct*>(object))
            entry.superRef = objectRef(structure->superField);
        if (record.outer) {
            auto it = exportLookup_.find(record.outer);
            entry.packageRef = it == exportLookup_.end() ? 0 : it->second;
        }
        entry.objectName = nameIndex(object->name);
    }

    Writer out;
    out.writeU32(kPackageMagic);
    out.writeU16(kWrittenFileVersion);
    out.writeU16(0); // licensee version
    out.writeU32(kPackageFlags);
    for (int slot = 0; slot < 6; ++slot)
        out.writeU32(0);
    std::random_device random;
    for (int word = 0; word < 4; ++word)
        out.writeU32(random());
    out.writeU32(1); // one generation, holding the final counts
    out.writeU32(static_cast<uint32_t>(exports_.size()));
    out.writeU32(static_cast<uint32_t>(names_.size()));

    for (Name name : names_) {
        out.writeString(name.str());
        out.writeU32(kNameFlags);
    }

    std::vector<size_t> dataOffsets(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        dataOffsets[i] = out.size();
        out.writeBytes(data[i].bytes().data(), data[i].size());
    }
    // Needs all the data in place, since the patches go into the file's bytes at offsets known
    // only now.
    applyFixups(out, data, dataOffsets);

    size_t importOffset = out.size();
    for (const ImportRecord& record : imports_) {
        // These calls only look up: importIndexAt registered the three names when it made the
        // record. A name first added here would be counted in the header but absent from the
        // table.
        out.writeCompactIndex(nameIndex(record.classPackage));
        out.writeCompactIndex(nameIndex(record.className));
        out.writeI32(record.outer);
        out.writeCompactIndex(nameIndex(record.objectName));
    }
    size_t exportOffset = out.size();
    for (size_t i = 0; i < table.size(); ++i) {
        const TableEntry& entry = table[i];
        out.writeCompactIndex(entry.classRef);
        out.writeCompactIndex(entry.superRef);
        out.writeI32(entry.packageRef);
        out.writeCompactIndex(entry.objectName);
        out.writeU32(flags[i]);
        int32_t serialSize = storedPosition(data[i].size());
        out.writeCompactIndex(serialSize);
        // An export without data has no offset field, so its row ends at the size.
        if (serialSize > 0)
            out.writeCompactIndex(storedPosition(dataOffsets[i]));
    }
    // Both table offsets below are cast unchecked; they cannot exceed the final size, which is
    // checked here.
    storedPosition(out.size());

    // Exports come before imports in the header although the import table comes first in the file.
    const uint32_t slots[6] = {static_cast<uint32_t>(names_.size()),  kHeaderSize,
                               static_cast<uint32_t>(exports_.size()), static_cast<uint32_t>(exportOffset),
                               static_cast<uint32_t>(imports_.size()), static_cast<uint32_t>(importOffset)};
    for (size_t slot = 0; slot < 6; ++slot)
        out.patchU32(kNameCountSlot + 4 * slot, slots[slot]);
    return out.bytes();
}

void PackageWriter::applyFixups(Writer& file, const std::vector<Writer>& data,
                                const std::vector<size_t>& dataOffsets) {
    std::unordered_map<const Writer*, size_t> exportOfWriter;
    for (size_t i = 0; i < data.size(); ++i)
        exportOfWriter.emplace(&data[i], i);
    std::vector<PositionFixup> fixups = std::move(fixups_);
    fixups_.clear();
    for (const PositionFixup& fixup : fixups) {
        // Four bytes must remain from the placeholder on: in 10 bytes of data offset 6 passes and
        // 7 fails. Subtracting after the size test keeps the unsigned arithmetic from wrapping.
        auto it = exportOfWriter.find(fixup.writer);
        // A placeholder outside an export's data would be left as zero, or patch bytes it does not own.
        if (it == exportOfWriter.end() || fixup.offset > data[it->second].size() ||
            data[it->second].size() - fixup.offset < 4)
            throw std::runtime_error("position fixup outside export data");
        size_t start = dataOffsets[it->second];
        // With data starting at 500, a placeholder at 8 and a recorded position of 20, the file
        // gets the value 520 at offset 508.
        file.patchU32(start + fixup.offset, static_cast<uint32_t>(storedPosition(start + fixup.position)));
    }
}

} // namespace hv
