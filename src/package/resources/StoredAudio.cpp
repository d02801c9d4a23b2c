/*
 * Loads sounds and music through one function, to which both serialize methods pass their own
 * format and data fields to be filled.
 */
#include "package/resources/StoredAudio.h"

#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UMusic.h"
#include "package/resources/USound.h"

namespace hv {

void readStoredAudio(PackageReader& reader, Linker& linker, Name& format, std::vector<uint8_t>& data) {
    format = linker.readName(reader);
    reader.readU32();
    // The buffer must have its final size before readBytes, which writes straight into it. The 1
    // is the stored size of one element.
    data.resize(reader.readArrayCount(1));
    reader.readBytes(data.data(), data.size());
}

void USound::serialize(PackageReader& reader, Linker& linker) {
    readStoredAudio(reader, linker, format, data);
}

void UMusic::serialize(PackageReader& reader, Linker& linker) {
    readStoredAudio(reader, linker, format, data);
}

} // namespace hv
