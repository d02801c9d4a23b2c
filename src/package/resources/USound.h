#pragma once

#include "core/Name.h"
#include "core/UObject.h"

#include <cstdint>
#include <vector>

namespace hv {

// An encoded audio file kept byte for byte; the audio system decodes it.
class USound : public UObject {
public:
    // The format name, an end position (skipped), a compact byte count and the bytes.
    void serialize(PackageReader& reader, Linker& linker) override;

    Name format; // the encoding's word, for imported sounds the file's extension
    std::vector<uint8_t> data;
    float duration = -1.0f; // seconds; -1 until the audio system has decoded the sound
    // Bumped whenever data is replaced, so that the audio system decodes the new bytes; never stored.
    uint64_t dataGeneration = 0;
};

} // namespace hv
