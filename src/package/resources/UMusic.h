#pragma once

#include "core/Name.h"
#include "core/UObject.h"

#include <cstdint>
#include <vector>

namespace hv {

// A tracker-module file kept byte for byte; the audio system parses it.
class UMusic : public UObject {
public:
    Name format;
    std::vector<uint8_t> data;
};

} // namespace hv
