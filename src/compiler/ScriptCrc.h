#pragma once

#include <cstdint>
#include <string_view>

namespace hv {
class UClass;
} // namespace hv

namespace hv::compiler {

// CRC-32 (polynomial 0x04C11DB7, most significant bit first, initial value and final xor 0xFFFFFFFF) of
// the text read as 16-bit little-endian characters: each byte c is fed as c, 0.
uint32_t textCrc(std::string_view text);

// The checksum of the class's script text object, computed once per text object for the life of the
// process: later changes of the text do not change it. 0 when the class has no script text.
uint32_t scriptTextCrc(const UClass* cls);
uint32_t classScriptCrc(const UClass* cls);

// Appends {dependsOn, deep, classScriptCrc(dependsOn)} to the class's dependency list.
void addDependency(UClass* cls, UClass* dependsOn, bool deep);

} // namespace hv::compiler
