/*
 * Turns the bytes of a package file into a PackageFile. readPackageFile loads the whole file and
 * hands it to decodePackageFile, which checks the magic and version, reads the counts and offsets
 * of the three tables, then seeks to each table and fills its entries in order. All reads go
 * through one bounded PackageReader, so truncated data ends in an exception and no partly filled
 * PackageFile is returned. Indices and references are stored untested.
 */
#include "package/PackageFile.h"
#include "package/PackageFormat.h"
#include "package/PackageReader.h"

#include <fstream>
#include <stdexcept>

namespace hv {

namespace {

// The fewest bytes one table entry can take: a count read from the file is
// checked against the bytes left before anything is reserved for it.
constexpr uint64_t kLeastNameBytes = 5;    // empty text, flags
constexpr uint64_t kLeastImportBytes = 7;  // three 1-byte indices, int32 outer
constexpr uint64_t kLeastExportBytes = 12; // four 1-byte indices, int32 outer, flags

// The seek must come first, because requireCount measures the bytes left from the current
// position. With 24 bytes left, an export count of 2 passes and 3 throws, which keeps the resize
// that follows in proportion to the file.
void seekTable(PackageReader& reader, uint32_t offset, uint32_t count, uint64_t leastEntryBytes) {
    reader.seek(offset);
    reader.requireCount(count, leastEntryBytes);
}

std::string readTerminatedText(PackageReader& reader) {
    std::string text;
    // Without a closing zero byte the loop runs to the end of the data, where readU8 throws.
    for (uint8_t byte = reader.readU8(); byte != 0; byte = reader.readU8())
        text += static_cast<char>(byte);
    return text;
}

} // namespace

PackageFile decodePackageFile(const std::filesystem::path& path, std::vector<uint8_t> bytes) {
    PackageFile file;
    file.name_ = path.stem().string();
    // The bytes move into the result before the reader is built, since the reader keeps a bare
    // pointer to them.
    file.bytes_ = std::move(bytes);
    PackageReader reader(file.bytes_.data(), file.bytes_.size());

    // Data shorter than four bytes fails in readU32 with the read error, not with the message
    // below.
    if (reader.readU32() != kPackageMagic)
        throw std::runtime_error("not an quarnel package: " + path.string());
    file.fileVersion_ = reader.readU16();
    file.licenseeVersion_ = reader.readU16();
    if (file.fileVersion_ < kOldestPackageVersion || file.fileVersion_ > kNewestPackageVersion)
        throw std::runtime_error("unsupported package version in " + path.string());

    // Read only to move the cursor on to the counts.
    reader.readU32(); // package flags
    const uint32_t nameCount = reader.readU32();
    const uint32_t nameOffset = reader.readU32();
    const uint32_t exportCount = reader.readU32();
    const uint32_t exportOffset = reader.readU32();
    const uint32_t importCount = reader.readU32();
    const uint32_t importOffset = reader.readU32();

    seekTable(reader, nameOffset, nameCount, kLeastNameBytes);
    file.names_.resize(nameCount);
    for (PackageFile::NameEntry& entry : file.names_) {
        entry.text =
            file.fileVersion_ < kStringNamesVersion ? readTerminatedText(reader) : reader.readString();
        entry.flags = reader.readU32();
    }

    seekTable(reader, exportOffset, exportCount, kLeastExportBytes);
    file.exports_.resize(exportCount);
    for (PackageFile::ExportEntry& entry : file.exports_) {
        entry.classRef = reader.readCompactIndex();
        entry.superRef = reader.readCompactIndex();
        entry.packageRef = reader.readI32();
        entry.objectName = reader.readCompactIndex();
        entry.objectFlags = reader.readU32();
        entry.serialSize = reader.readCompactIndex();
        // The offset is present in the file only for a positive size. Reading it regardless would
        // consume the first byte of the next entry and shift all that follow.
        entry.serialOffset = entry.serialSize > 0 ? reader.readCompactIndex() : 0;
    }

    seekTable(reader, importOffset, importCount, kLeastImportBytes);
    file.imports_.resize(importCount);
    for (PackageFile::ImportEntry& entry : file.imports_) {
        entry.classPackage = reader.readCompactIndex();
        entry.className = reader.readCompactIndex();
        entry.package = reader.readI32();
        entry.objectName = reader.readCompactIndex();
    }
    return file;
}

PackageFile readPackageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open package " + path.string());
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw std::runtime_error("cannot read package " + path.string());
    std::vector<uint8_t> bytes(size);
    // A file that became shorter since its size was taken fails here, as read then delivers fewer
    // bytes than asked for.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw std::runtime_error("cannot read package " + path.string());
    in.close();
    return decodePackageFile(path, std::move(bytes));
}

} // namespace hv
