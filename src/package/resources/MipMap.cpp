#include "package/resources/MipMap.h"

#include "package/PackageReader.h"


namespace hv {

namespace {

// Packages from this version on store each level's end position in front of it.
constexpr uint16_t firstVersionWithMipEnd = 62;

} // namespace

void readMipMaps(PackageReader& reader, uint16_t fileVersion, std::vector<MipMap>& mips) {
    // One byte: writers store the count as a compact index, which is this byte for counts below 64.
    mips.resize(reader.readU8());
    for (MipMap& mip : mips) {
        if (fileVersion >= firstVersionWithMipEnd)
            reader.readU32();
        mip.data.resize(reader.readArrayCount(1));
        reader.readBytes(mip.data.data(), mip.data.size());
        mip.uSize = reader.readU32();
        mip.vSize = reader.readU32();
        mip.uBits = reader.readU8();
        mip.vBits = reader.readU8();
    }
}

} // namespace hv
