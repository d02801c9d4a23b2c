#pragma once

#include <cstdint>

namespace hv {

// Fixed values of the package file layout, shared by its reader and writer.
inline constexpr uint32_t kPackageMagic = 0x9E2A83C1;
inline constexpr uint16_t kOldestPackageVersion = 61;
inline constexpr uint16_t kNewestPackageVersion = 69;
// From this file version on, name-table texts are strings; before it they are
// 0-terminated bytes.
inline constexpr uint16_t kStringNamesVersion = 64;

} // namespace hv
