#pragma once

#include "core/Name.h"

#include <cstdint>
#include <vector>

namespace hv {

class Linker;
class PackageReader;

// The stored form shared by sounds and music: the format name, the end position of the bytes (written
// by writers, skipped here), a compact byte count and the bytes.
void readStoredAudio(PackageReader& reader, Linker& linker, Name& format, std::vector<uint8_t>& data);

} // namespace hv
