#pragma once

#include <cstdint>

namespace hv::compiler {

// Class flags the package compile reads and writes.
inline constexpr uint32_t classFlagCompiled = 0x02; // the second pass succeeded
inline constexpr uint32_t classFlagConfig = 0x04;   // has configuration properties
inline constexpr uint32_t classFlagParsed = 0x10;   // the first pass succeeded
inline constexpr uint32_t classFlagLocalized = 0x20;
inline constexpr uint32_t classFlagsInherited = 0x4EC;
// Every flag below 0x1000 but compiled, parsed and 0x200.
inline constexpr uint32_t classFlagsClearedByParse = 0xDED;

} // namespace hv::compiler
