#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace hv {

// "<target>.tmp": the suffix goes on the full file name, extension included.
std::filesystem::path temporaryPackagePath(const std::filesystem::path& target);

// Writes the bytes to the temporary file beside the target (its directory made with missing parents; a
// target without directory part goes to the current directory), flushes them to disk and renames the
// file over the target. Throws std::runtime_error "cannot write <tmp>" or "write failed for <tmp>", and
// the file-system library's errors for the directory and the rename. The temporary stays after a
// failure: once it is complete it may be the only whole copy of the data.
void writePackageBytes(const std::filesystem::path& target, const std::vector<uint8_t>& bytes);

} // namespace hv
