#include "package/resources/UTexture.h"

#include "package/Linker.h"
#include "package/resources/ScriptPropertyRead.h"

namespace hv {

void UTexture::serialize(PackageReader& reader, Linker& linker) {
    uint16_t fileVersion = linker.packageFile().fileVersion();
    readMipMaps(reader, fileVersion, mips);
    // The tagged properties are read before the native data, so the flag is already known.
    if (scriptPropertyWord(*this, Name("bHasComp")) != 0)
        readMipMaps(reader, fileVersion, compMips);
}

} // namespace hv
