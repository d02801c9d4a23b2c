#pragma once

#include "audio/DecodedSound.h"

#include <cstdint>

// The phoneme a speaking pawn shows for the speech it plays: the strongest frequency of a short window.
namespace hv::audio {

inline constexpr uint8_t silentPhoneme = 'X';

// Up to 1024 frames of the first channel from start (stopping at end and at the data's end), reduced to
// 16-bit precision and ramped by i / 1024, through a 1024-point FFT; the bin among 0..511 whose real part
// is largest in magnitude names the letter by its frequency at rate: X for a magnitude of at most 5, then
// T above 2000 Hz, F above 1500, A above 600, O above 400, U above 250, else E.
uint8_t lipSyncPhoneme(const DecodedSound& sound, uint64_t start, uint64_t end, uint32_t rate);

} // namespace hv::audio
