// Runs a procedural texture whose settings, sparks, drops, sizes and source come from arbitrary bytes
// through five cache updates. Byte 0 chooses the kind (fire, wave, wet, ice) by its low two bits and the
// texture's width and height by three bits each; the next 2176 bytes are the property block (short input
// leaves zeros), the rest are sparks and the source's pixels. The property slots are bound to fixed places in
// that block. A crash, hang, leak, over-read or oversized allocation is a fault.
#include "NothingKept.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/resources/UFireTexture.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/ProceduralTables.h"
#include "vm/procedural/ProceduralTextureCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t blockSize = 2176;

hv::UClass* classNamed(const char* name) {
    auto* cls = new hv::UClass;
    cls->name = hv::Name(name);
    cls->link();
    return cls;
}

// Every slot the procedural code reads, each at its own place in the block; the Drops array first.
void bindSlots() {
    namespace o = hv::offsets;
    std::uint64_t next = 2048;
    o::WaterTexture::Drops = 0;
    for (std::uint64_t* slot : {&o::Bitmap::UClamp,
                                &o::Bitmap::VClamp,
                                &o::Texture::PrimeCount,
                                &o::Texture::MaxFrameRate,
                                &o::Texture::MinFrameRate,
                                &o::FireTexture::RenderHeat,
                                &o::FireTexture::bRising,
                                &o::FireTexture::SparksLimit,
                                &o::FireTexture::NumSparks,
                                &o::WaterTexture::NumDrops,
                                &o::WaterTexture::WaveAmp,
                                &o::WaveTexture::BumpMapLight,
                                &o::WaveTexture::BumpMapAngle,
                                &o::WaveTexture::PhongRange,
                                &o::WaveTexture::PhongSize,
                                &o::IceTexture::PanningStyle,
                                &o::IceTexture::TimeMethod,
                                &o::IceTexture::HorizPanSpeed,
                                &o::IceTexture::VertPanSpeed,
                                &o::IceTexture::Frequency,
                                &o::IceTexture::Amplitude,
                                &o::IceTexture::MoveIce,
                                &o::IceTexture::MasterCount,
                                &o::IceTexture::UDisplace,
                                &o::IceTexture::VDisplace,
                                &o::IceTexture::UPosition,
                                &o::IceTexture::VPosition}) {
        *slot = next;
        next += 4;
    }
    // Object references, written by the entry point rather than taken from the input.
    o::WetTexture::SourceTexture = next;
    o::IceTexture::SourceTexture = next;
    o::IceTexture::GlassTexture = next + 8;
}

// The work of an input grows with a few of its values, far beyond what they add to the code reached, so
// those are capped here (about 2,000 inputs a second under load instead of 40): PrimeCount to 0 or 1 (the
// priming loop runs or not; every update steps again), NumSparks to 256 (SparksLimit stays free), and
// clamps that would give an image of 2^16 to 2^24 texels (up to 64 MB per update) are halved, the larger
// first, until it fits 2^16 texels (256 x 256 stays reachable). Larger clamps stay: the state then keeps no
// image at all.
void capWork(hv::UObject& texture) {
    namespace o = hv::offsets;
    texture.propertyBlock[o::Texture::PrimeCount] &= 1;
    hv::setScriptValueAt(texture, o::FireTexture::NumSparks,
                         std::min(hv::scriptValueAt<int32_t>(texture, o::FireTexture::NumSparks), 256));
    int64_t width = std::max(hv::scriptValueAt<int32_t>(texture, o::Bitmap::UClamp), 1);
    int64_t height = std::max(hv::scriptValueAt<int32_t>(texture, o::Bitmap::VClamp), 1);
    if (width * height > (int64_t{1} << 24))
        return;
    while (width * height > 65536)
        (width >= height ? width : height) /= 2;
    hv::setScriptValueAt(texture, o::Bitmap::UClamp, static_cast<int32_t>(width));
    hv::setScriptValueAt(texture, o::Bitmap::VClamp, static_cast<int32_t>(height));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const bool bound = (bindSlots(), true);
    (void)bound;
    static hv::UClass* const classes[] = {classNamed("FireTexture"), classNamed("WaveTexture"),
                                          classNamed("WetTexture"), classNamed("IceTexture")};
    static hv::UClass* const plain = classNamed("Texture");
    // The names the texture code looks classes and properties up by, interned before the guard.
    static const hv::Name names[] = {hv::Name("WaterTexture"), hv::Name("Format"), hv::Name("Palette"),
                                     hv::Name("bMasked"), hv::Name("bHasComp")};
    (void)names;
    hv::fuzz::NothingKept kept;
    // The random bytes sparks and drops draw start over, so that an input runs alike alone or in a run.
    hv::resetProceduralNoise();

    const uint8_t choice = data[0];
    hv::UFireTexture source;
    source.objectClass = plain;
    source.allocatePropertyBlock(blockSize);
    hv::UFireTexture texture;
    texture.objectClass = classes[choice & 3];
    texture.allocatePropertyBlock(blockSize);
    std::memcpy(texture.propertyBlock, data + 1, std::min(size - 1, blockSize - 16));
    hv::UObject* sourceObject = &source;
    std::memcpy(texture.propertyBlock + hv::offsets::WetTexture::SourceTexture, &sourceObject,
                sizeof sourceObject);
    std::memcpy(texture.propertyBlock + hv::offsets::IceTexture::GlassTexture, &sourceObject,
                sizeof sourceObject);
    capWork(texture);

    // Powers of two from 1 to 64, one size that is not, and 0 (the size then comes from the clamps, which
    // reach every size up to 256 x 256).
    static const uint32_t sizes[] = {8, 16, 32, 64, 4, 1, 12, 0};
    const uint32_t width = sizes[choice >> 2 & 7];
    const uint32_t height = sizes[choice >> 5 & 7];
    const uint8_t* rest = data + std::min(size, blockSize + 1);
    const size_t restSize = size - static_cast<size_t>(rest - data);
    texture.mips.push_back(hv::MipMap{width, height, 0, 0, {}});
    for (size_t i = 0; i + 8 <= restSize && texture.sparks.size() < 64; i += 8) {
        hv::Spark spark;
        std::memcpy(&spark, rest + i, sizeof spark);
        texture.sparks.push_back(spark);
    }
    source.mips.push_back(
        hv::MipMap{8, 8, 3, 3, std::vector<uint8_t>(rest, rest + std::min<size_t>(restSize, 64))});

    hv::ProceduralTextureCache cache;
    std::vector<uint8_t> out;
    uint32_t outWidth = 0, outHeight = 0;
    for (double time : {0.0, 0.5, 0.5, 1.25, 9.0})
        cache.update(&texture, out, outWidth, outHeight, time);
    return 0;
}
