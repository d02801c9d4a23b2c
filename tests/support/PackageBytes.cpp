/*
 * Writes package data as bytes. PackageBytes appends values to one growing buffer, with the wider
 * integers built from the narrower ones, and PackageLayout collects names, imports and exports and
 * lays them out as a whole package. Entries refer to each other by the numbers the add helpers
 * return, so an entry is usually added before those that refer to it. Building only reads the
 * tables, so it can be repeated after further entries are added.
 */
#include "support/PackageBytes.h"

#include <bit>

namespace hv::test {

PackageBytes& PackageBytes::u8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

PackageBytes& PackageBytes::u16(uint16_t value) {
    // Low byte first: 0x1234 gives 34 12. u32 and u64 keep this order by sending their low half
    // first.
    return u8(static_cast<uint8_t>(value)).u8(static_cast<uint8_t>(value >> 8));
}

PackageBytes& PackageBytes::u32(uint32_t value) {
    return u16(static_cast<uint16_t>(value)).u16(static_cast<uint16_t>(value >> 16));
}

PackageBytes& PackageBytes::i32(int32_t value) {
    return u32(static_cast<uint32_t>(value));
}

PackageBytes& PackageBytes::u64(uint64_t value) {
    return u32(static_cast<uint32_t>(value)).u32(static_cast<uint32_t>(value >> 32));
}

PackageBytes& PackageBytes::f32(float value) {
    return u32(std::bit_cast<uint32_t>(value));
}

PackageBytes& PackageBytes::raw(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
}

PackageBytes& PackageBytes::raw(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

PackageBytes& PackageBytes::compact(int32_t value) {
    // The magnitude of the most negative value, 2^31, fits the unsigned form.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The first byte holds the sign in 0x80, a continuation bit in 0x40 and the low 6 bits; later
    // bytes hold 7 bits each with 0x80 as continuation. 300 leaves 44 in the first byte and 4
    // above it, giving 6C 04.
    uint8_t first = static_cast<uint8_t>((value < 0 ? 0x80 : 0) | (magnitude & 0x3F));
    magnitude >>= 6;
    if (magnitude == 0)
        return u8(first);
    u8(first | 0x40);
    while (magnitude > 0x7F) {
        u8(static_cast<uint8_t>(0x80 | (magnitude & 0x7F)));
        magnitude >>= 7;
    }
    return u8(static_cast<uint8_t>(magnitude));
}

PackageBytes& PackageBytes::string(std::string_view text) {
    if (text.empty())
        return u8(0);
    compact(static_cast<int32_t>(text.size() + 1));
    raw(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return u8(0);
}

PackageBytes& PackageBytes::utf16(std::u16string_view units) {
    // The negative length marks the UTF-16 form: "A" gives 82 41 00 00 00.
    compact(-static_cast<int32_t>(units.size() + 1));
    for (char16_t unit : units)
        u16(unit);
    return u16(0);
}

PackageBytes& PackageBytes::terminated(std::string_view text) {
    raw(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return u8(0);
}

void PackageBytes::patchU32(size_t offset, uint32_t value) {
    // at() throws past the end, so only bytes already written can be patched.
    for (int i = 0; i < 4; ++i)
        bytes_.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

int32_t PackageLayout::name(std::string_view text) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].text == text)
            return static_cast<int32_t>(i);
    }
    names.push_back({std::string(text)});
    return static_cast<int32_t>(names.size() - 1);
}

int32_t PackageLayout::addImport(std::string_view classPackage, std::string_view className, int32_t package,
                                 std::string_view objectName) {
    // Braces evaluate left to right, so new names join the table in the order class package,
    // class, object.
    imports.push_back({name(classPackage), name(className), package, name(objectName)});
    return -static_cast<int32_t>(imports.size());
}

int32_t PackageLayout::addExport(int32_t classRef, std::string_view objectName, int32_t packageRef,
                                 std::vector<uint8_t> data, uint32_t objectFlags, int32_t superRef) {
    exports.push_back({classRef, superRef, packageRef, name(objectName), objectFlags, std::move(data)});
    return static_cast<int32_t>(exports.size());
}

std::vector<uint8_t> PackageLayout::build() const {
    PackageBytes out;
    out.u32(magic).u16(fileVersion).u16(licenseeVersion).u32(packageFlags);
    // The name offset is a constant because the header fields written before the first name add up
    // to 64 bytes; a field added to the header would have to change it.
    out.u32(static_cast<uint32_t>(names.size())).u32(64);
    out.u32(static_cast<uint32_t>(exports.size())).u32(0); // export offset, patched below
    out.u32(static_cast<uint32_t>(imports.size())).u32(0); // import offset, patched below
    out.u32(0).u32(0).u32(0).u32(0);                       // GUID
    out.u32(1).u32(static_cast<uint32_t>(exports.size())).u32(static_cast<uint32_t>(names.size()));

    for (const Name& entry : names) {
        if (fileVersion < 64)
            out.terminated(entry.text);
        else
            out.string(entry.text);
        out.u32(entry.flags);
    }
    // Filled for exports without data too, so that its indices match those of the exports.
    std::vector<size_t> dataOffsets;
    for (const Export& entry : exports) {
        dataOffsets.push_back(out.size());
        out.raw(entry.data);
    }
    // The table offsets depend on the data sizes, so the zeros in the header are replaced once
    // each table's start is known.
    out.patchU32(header::kImportOffset, static_cast<uint32_t>(out.size()));
    for (const Import& entry : imports)
        out.compact(entry.classPackage).compact(entry.className).i32(entry.package).compact(entry.objectName);
    out.patchU32(header::kExportOffset, static_cast<uint32_t>(out.size()));
    for (size_t i = 0; i < exports.size(); ++i) {
        const Export& entry = exports[i];
        out.compact(entry.classRef).compact(entry.superRef).i32(entry.packageRef).compact(entry.objectName);
        out.u32(entry.objectFlags).compact(static_cast<int32_t>(entry.data.size()));
        if (!entry.data.empty())
            out.compact(static_cast<int32_t>(dataOffsets[i]));
    }
    return out.bytes();
}

std::string withoutGuid(std::string bytes) {
    // The GUID takes bytes 36 to 51, so shorter inputs come back unchanged.
    if (bytes.size() >= 52)
        bytes.replace(36, 16, 16, '\0');
    return bytes;
}

} // namespace hv::test
