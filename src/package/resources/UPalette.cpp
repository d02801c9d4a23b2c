#include "package/resources/UPalette.h"

#include "package/PackageReader.h"

#include <stdexcept>

namespace hv {

void UPalette::serialize(PackageReader& reader, Linker&) {
    int32_t count = reader.readCompactIndex();
    if (count < 0)
        throw std::runtime_error("negative array count");
    // The count comes from the file: its colours must be there before anything is allocated.
    reader.requireCount(static_cast<uint64_t>(count), 4);
    colors.resize(static_cast<size_t>(count));
    for (uint32_t& color : colors)
        color = reader.readU32();
}

} // namespace hv
