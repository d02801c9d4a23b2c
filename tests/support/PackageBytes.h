#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hv::test {

// Builds package data byte by byte for tests, in the package file's own
// encodings: little-endian integers and floats, compact indices in their
// shortest form, and strings. Every call appends and returns *this, so bytes
// can be chained:
//
//     PackageBytes b;
//     b.compact(-64).string("abc").u32(0x00070010);   // C0 01 04 61 62 63 00 10 00 07 00
//
// Use raw() for hand-made, deliberately malformed bytes.
class PackageBytes {
public:
    PackageBytes& u8(uint8_t value);
    PackageBytes& u16(uint16_t value);
    PackageBytes& u32(uint32_t value);
    PackageBytes& i32(int32_t value);
    PackageBytes& u64(uint64_t value);
    PackageBytes& f32(float value);
    PackageBytes& raw(std::initializer_list<uint8_t> bytes);
    PackageBytes& raw(std::span<const uint8_t> bytes);

    // A signed value in 1 to 5 bytes, shortest form.
    PackageBytes& compact(int32_t value);
    // Byte form: length = size + 1, the bytes, a 0 byte; the empty text is the
    // single byte 00.
    PackageBytes& string(std::string_view text);
    // UTF-16 form: length = -(units + 1), the units, a zero unit.
    PackageBytes& utf16(std::u16string_view units);
    // The bytes and a terminating 0, as names are stored before version 64.
    PackageBytes& terminated(std::string_view text);

    // Overwrites 4 bytes already written (header counts and offsets).
    void patchU32(size_t offset, uint32_t value);

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Byte offsets of the header fields that tests patch.
namespace header {
inline constexpr size_t kMagic = 0;
inline constexpr size_t kFileVersion = 4;
inline constexpr size_t kNameCount = 12;
inline constexpr size_t kNameOffset = 16;
inline constexpr size_t kExportCount = 20;
inline constexpr size_t kExportOffset = 24;
inline constexpr size_t kImportCount = 28;
inline constexpr size_t kImportOffset = 32;
} // namespace header

// A whole package described as tables and laid out the way the package writer
// lays one out: a 64-byte header, the name table at 64, each export's data in
// export order, the import table, the export table. An export without data
// gets serial size 0 and no serial offset. Fields are public so that a test
// can set any value, valid or not; the helpers add entries and return the
// index or object reference to use in later entries:
//
//     PackageLayout p;
//     int32_t core = p.addImport("Core", "Package", 0, "Core");          // -1
//     int32_t packageClass = p.addImport("Core", "Class", core, "Package"); // -2
//     int32_t textureClass = p.addImport("Core", "Class", core, "Texture"); // -3
//     int32_t group = p.addExport(packageClass, "Group");                // 1
//     p.addExport(textureClass, "Tex", group, {1, 2, 3});                // 2, path Group
//     std::vector<uint8_t> bytes = p.build();
class PackageLayout {
public:
    struct Name {
        std::string text;
        uint32_t flags = 0x00070010;
    };
    struct Import {
        int32_t classPackage = 0;
        int32_t className = 0;
        int32_t package = 0;
        int32_t objectName = 0;
    };
    struct Export {
        int32_t classRef = 0;
        int32_t superRef = 0;
        int32_t packageRef = 0;
        int32_t objectName = 0;
        uint32_t objectFlags = 0;
        std::vector<uint8_t> data;
    };

    uint32_t magic = 0x9E2A83C1;
    uint16_t fileVersion = 68;
    uint16_t licenseeVersion = 0;
    uint32_t packageFlags = 1;
    std::vector<Name> names;
    std::vector<Import> imports;
    std::vector<Export> exports;

    // Index of the name with exactly this text, added at the end when missing.
    int32_t name(std::string_view text);
    // Returns the import's reference, -(its position + 1).
    int32_t addImport(std::string_view classPackage, std::string_view className, int32_t package,
                      std::string_view objectName);
    // Returns the export's reference, its position + 1.
    int32_t addExport(int32_t classRef, std::string_view objectName, int32_t packageRef = 0,
                      std::vector<uint8_t> data = {}, uint32_t objectFlags = 0, int32_t superRef = 0);

    // Names are written as 0-terminated bytes below version 64, else as strings.
    std::vector<uint8_t> build() const;
};

// A package file's bytes with the header's GUID, which every write draws anew, zeroed.
std::string withoutGuid(std::string bytes);

} // namespace hv::test
