// BMP and PCX decoding and encoding of a 1024 by 1024 image, the mip chain of a 1024 by 1024 texture, and
// the pruned nearest-colour search against a full one.
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureMips.h"
#include "package/resources/MipMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr uint32_t side = 1024;

// Patches of equal pixels with noise between them, so that PCX has runs of all lengths to encode.
hv::compiler::Image testImage() {
    // The pixels are palette indices, one byte each, side × side of them; the colours they stand
    // for are in the 256-entry palette filled further down.
    hv::compiler::Image image;
    image.width = side;
    image.height = side;
    // The fixed seed gives every run the same pixels and palette, so timings of different runs can
    // be compared. The pixel loop draws first and the palette takes the numbers that follow, so
    // changing one changes the other.
    std::mt19937 random(1024);
    image.pixels.resize(size_t(side) * side);
    // About one pixel in four is noise. The others take i / 37 cut to a byte: pixels 0 to 36 give
    // 0, 37 to 73 give 1, and from pixel 9472 (37 × 256) the values start again at 0.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = random() % 4 == 0 ? uint8_t(random()) : uint8_t(i / 37);
    for (uint32_t j = 0; j < 256; ++j)
        image.palette[j] = uint32_t(random()) | 0xFF000000u;
    return image;
}

const hv::compiler::Image& sharedImage() {
    // Built on the first call and kept, so the benchmarks measure the same image and pay for
    // making it once.
    static const hv::compiler::Image image = testImage();
    return image;
}

// The caller encodes the file before the timed loop starts, so only decoding is measured. Each
// round decodes into a fresh image and cannot reuse the last round's buffers.
void decode(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        hv::compiler::Image image;
        benchmark::DoNotOptimize(hv::compiler::decodeImage(file, image));
        benchmark::DoNotOptimize(image.pixels.data());
    }
    // Bytes are those of the encoded file, not of the pixels, so BMP and PCX rates are not
    // directly comparable where the encoded sizes differ.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_DecodeBmp(benchmark::State& state) {
    decode(state, hv::compiler::encodeBmp(sharedImage()));
}
BENCHMARK(BM_DecodeBmp);

void BM_DecodePcx(benchmark::State& state) {
    decode(state, hv::compiler::encodePcx(sharedImage()));
}
BENCHMARK(BM_DecodePcx);

void BM_EncodeBmp(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::compiler::encodeBmp(sharedImage()));
}
BENCHMARK(BM_EncodeBmp);

void BM_EncodePcx(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::compiler::encodePcx(sharedImage()));
}
BENCHMARK(BM_EncodePcx);

void BM_MipChain1024(benchmark::State& state) {
    const hv::compiler::Image& image = sharedImage();
    hv::compiler::MipPalette palette;
    std::copy(image.palette.begin(), image.palette.end(), palette.begin());
    for (auto _ : state) {
        // The chain is appended to this vector, so each round needs a new one holding the base
        // level alone. The copy of its 1,048,576 pixels is therefore part of the measured time. 10
        // is the base-two logarithm of 1024.
        std::vector<hv::MipMap> mips{{side, side, 10, 10, image.pixels}};
        benchmark::DoNotOptimize(hv::compiler::appendMipChain(mips, 10, 10, palette, state.range(0) != 0));
    }
}
BENCHMARK(BM_MipChain1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The search without the green pre-test, for comparison with the pruned one.
uint8_t fullSearch(const hv::compiler::MipPalette& palette, uint32_t colour) {
    int32_t best = std::numeric_limits<int32_t>::max();
    uint8_t chosen = 0;
    for (int k = 0; k < 256; ++k) {
        const auto delta = [&](int shift) {
            const int d = int(palette[size_t(k)] >> shift & 0xFF) - int(colour >> shift & 0xFF);
            return d * d;
        };
        // Squared differences weighted 8, 4 and 1. Differences of 10 at shift 8, 5 at shift 0 and
        // 3 at shift 16 give 800 + 100 + 9 = 909. The largest possible sum, 13 × 255 × 255 =
        // 845,325, fits easily in 32 bits.
        const int32_t distance = 8 * delta(8) + 4 * delta(0) + delta(16);
        // The strict comparison keeps the lowest index when two entries are equally near.
        if (distance < best) {
            best = distance;
            chosen = uint8_t(k);
        }
    }
    return chosen;
}

void nearest(benchmark::State& state, bool pruned) {
    hv::compiler::MipPalette palette;
    std::copy(sharedImage().palette.begin(), sharedImage().palette.end(), palette.begin());
    // The colours are drawn before the timed loop from a fixed seed, so both searches get the same
    // 4096 and the generator costs them nothing.
    std::mt19937 random(7);
    std::vector<uint32_t> colours(4096);
    for (uint32_t& colour : colours)
        colour = random() & 0xFFFFFF;
    for (auto _ : state)
        for (uint32_t colour : colours)
            benchmark::DoNotOptimize(pruned ? hv::compiler::nearestColour(palette, colour, false)
                                            : fullSearch(palette, colour));
    // One item is one colour looked up, so the inverse of the rate is the time per search.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(colours.size()));
}

void BM_NearestColourPruned(benchmark::State& state) {
    nearest(state, true);
}
BENCHMARK(BM_NearestColourPruned);

void BM_NearestColourFull(benchmark::State& state) {
    nearest(state, false);
}
BENCHMARK(BM_NearestColourFull);

} // namespace
