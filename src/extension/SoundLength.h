#pragma once

#include <cstdint>
#include <span>

namespace hv::extension {

// The length in seconds of a stored speech file, from its header alone: a canonical WAV header's data size
// over its byte rate, or the whole file over the bit rate of an MPEG audio frame header at its start, as if
// the rate were constant. 0 for anything else and for a header without a usable rate.
float soundFileSeconds(std::span<const uint8_t> bytes);

} // namespace hv::extension
