/*
 * Times the decoding of one 256 by 256 mip level to 32-bit texels in three formats. decodeLevel()
 * builds a texture object by hand, with its format and palette set through the properties of a
 * minimal class, and the three benchmarks differ only in format and data size.
 */
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/resources/TextureDecode.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A texture class with "Format" (byte) and "Palette" (object), laid out; it lives for the whole run.
hv::UClass* textureClass() {
    static hv::UClass* const cls = [] {
        auto* textureClass = new hv::UClass;
        auto* format = new hv::UProperty(hv::PropertyKind::Byte);
        format->name = hv::Name("Format");
        auto* palette = new hv::UProperty(hv::PropertyKind::Object);
        palette->name = hv::Name("Palette");
        textureClass->children = format;
        format->next = palette;
        // Linked once both properties are chained, since the class's size is used to allocate the
        // property block.
        textureClass->link();
        return textureClass;
    }();
    return cls;
}

// A 256 by 256 level of pseudo-random bytes in the given format; P8 textures get a 256-colour palette.
void decodeLevel(benchmark::State& state, uint8_t format, size_t bytesPerBlockOrTexel, size_t units) {
    static hv::UPalette palette;
    palette.colors.assign(256, 0x00804020);
    hv::UTexture texture;
    texture.objectClass = textureClass();
    texture.allocatePropertyBlock(texture.objectClass->size);
    *texture.propertyValue(hv::Name("Format")) = format;
    hv::UObject* paletteObject = &palette;
    // The property holds an object pointer, so the address itself is copied in.
    std::memcpy(texture.propertyValue(hv::Name("Palette")), &paletteObject, sizeof paletteObject);
    hv::MipMap& mip = texture.mips.emplace_back();
    mip.uSize = mip.vSize = 256;
    mip.data.resize(units * bytesPerBlockOrTexel);
    uint32_t seed = 12345;
    for (uint8_t& byte : mip.data) {
        // The fixed seed gives each run the same bytes. The top byte is taken because the low bits
        // of such a generator repeat after short periods.
        seed = seed * 1664525 + 1013904223;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::decodeTextureMip(texture, 0));
    // Counts the decoded output, 4 bytes a texel, so that the formats' rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256 * 256 * 4);
}

void BM_DecodeP8(benchmark::State& state) {
    decodeLevel(state, hv::TextureFormat::P8, 1, 256 * 256);
}
BENCHMARK(BM_DecodeP8);

void BM_DecodeDxt1(benchmark::State& state) {
    // DXT1 packs 4 by 4 texels into 8 bytes: 256 / 4 = 64 blocks each way, 32,768 bytes in all.
    decodeLevel(state, hv::TextureFormat::DXT1, 8, 64 * 64);
}
BENCHMARK(BM_DecodeDxt1);

void BM_DecodeRgba8(benchmark::State& state) {
    decodeLevel(state, hv::TextureFormat::RGBA8, 4, 256 * 256);
}
BENCHMARK(BM_DecodeRgba8);

} // namespace
