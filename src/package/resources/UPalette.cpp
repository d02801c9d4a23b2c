/*
 * Sizes the colour table from its stored count, four bytes a colour, then fills it in order.
 */
#include "package/resources/UPalette.h"

#include "package/PackageReader.h"


namespace hv {

void UPalette::serialize(PackageReader& reader, Linker&) {
    colors.resize(reader.readArrayCount(4));
    for (uint32_t& color : colors)
        color = reader.readU32();
}

} // namespace hv
