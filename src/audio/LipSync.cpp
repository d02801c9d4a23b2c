/*
 * Turns a short stretch of sound into one phoneme letter. lipSyncPhoneme fills a zeroed window on
 * the stack, transforms it in place with fft, scans the lower half of the bins and maps the
 * winner's frequency to a letter. No state is kept between calls.
 */
#include "audio/LipSync.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace hv::audio {

namespace {

constexpr size_t fftSize = 1024;

// In-place radix-2 FFT, forward.
void fft(std::array<std::complex<double>, fftSize>& x) {
    // j is i with its ten bits reversed, stepped by carrying from the top bit down; the test i < j
    // swaps each pair once instead of swapping it back.
    for (size_t i = 1, j = 0; i < fftSize; ++i) {
        size_t bit = fftSize >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t length = 2; length <= fftSize; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi / double(length));
        for (size_t i = 0; i < fftSize; i += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = x[i + k], v = x[i + k + length / 2] * w;
                x[i + k] = u + v;
                x[i + k + length / 2] = u - v;
                w *= turn;
            }
        }
    }
}

} // namespace

uint8_t lipSyncPhoneme(const DecodedSound& sound, uint64_t start, uint64_t end, uint32_t rate) {
    std::array<std::complex<double>, fftSize> x{};
    const uint64_t frames = sound.frames();
    for (uint64_t i = 0; i < fftSize; ++i) {
        const uint64_t frame = start + i;
        // The first test covers a 64-bit wrap of start + i; slots left unfilled stay zero.
        if (frame < start || frame >= end || frame >= frames)
            break;
        const float s = sound.samples[frame * sound.channels];
        const double q = std::clamp(std::nearbyint(32768.0 * double(s)), -32768.0, 32767.0) / 32768.0;
        x[i] = q * double(i) / double(fftSize);
    }
    fft(x);
    size_t best = 0;
    double magnitude = -1.0;
    // The strict comparison keeps the lowest of equal bins, and a NaN never wins, so an all-NaN
    // window ends as silence.
    for (size_t bin = 0; bin < fftSize / 2; ++bin)
        if (std::abs(x[bin].real()) > magnitude) {
            magnitude = std::abs(x[bin].real());
            best = bin;
        }
    if (!(magnitude > 5.0))
        return silentPhoneme;
    // At 22050 Hz, bin 30 gives 22050 * 30 / 1024, about 646 Hz, hence 'A'.
    const double f = double(rate) * double(best) / double(fftSize);
    return f > 2000.0 ? 'T' : f > 1500.0 ? 'F' : f > 600.0 ? 'A' : f > 400.0 ? 'O' : f > 250.0 ? 'U' : 'E';
}

} // namespace hv::audio
