#pragma once

#include "core/Name.h"
#include "core/UObject.h"

#include <cstdint>
#include <vector>

namespace hv {

// A tracker-module file kept byte for byte; the audio system parses it.
class UMusic : public UObject {
public:
    // The format name, an end position (skipped), a compact byte count and the bytes.
    void serialize(PackageReader& reader, Linker& linker) override;

    Name format;
    std::vector<uint8_t> data;
};

} // namespace hv
