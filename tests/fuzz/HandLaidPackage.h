#pragma once

// A small package laid out by hand for the fuzz entry points, which link
// nothing but the runtime: a 36-byte header, the name table, then the export
// table. Every export is a class without data, named by name index 1.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace hv::fuzz {

inline void appendU32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Names must be shorter than 63 bytes and fewer than 64, so that every length and index below fits a
// one-byte compact index.
inline std::vector<uint8_t> handLaidPackage(std::initializer_list<const char*> names, uint32_t exportCount) {
    std::vector<uint8_t> bytes;
    appendU32(bytes, 0x9E2A83C1);
    appendU32(bytes, 68); // file version 68, licensee version 0
    appendU32(bytes, 0);  // package flags
    appendU32(bytes, static_cast<uint32_t>(names.size()));
    appendU32(bytes, 36);
    appendU32(bytes, exportCount);
    size_t exportOffset = bytes.size();
    appendU32(bytes, 0);
    appendU32(bytes, 0); // no imports
    appendU32(bytes, 0);
    for (const char* name : names) {
        std::string text(name);
        bytes.push_back(static_cast<uint8_t>(text.size() + 1));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        appendU32(bytes, 0);
    }
    uint32_t exportTable = static_cast<uint32_t>(bytes.size());
    for (uint32_t i = 0; i < exportCount; ++i) {
        // class 0, super 0, package (32-bit) 0, name 1, flags (32-bit) 0, serial size 0
        bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
    }
    for (size_t i = 0; i < 4; ++i)
        bytes[exportOffset + i] = static_cast<uint8_t>(exportTable >> (8 * i));
    return bytes;
}

} // namespace hv::fuzz
