/*
 * Appends a counted run of object references from a package to entries, passing the count to
 * requireCount before it sizes the reservation and storing each result unfiltered.
 */
#include "extension/UConAudioList.h"

#include "package/Linker.h"
#include "package/PackageReader.h"

namespace hv::extension {

void UConAudioList::serialize(PackageReader& reader, Linker& linker) {
    const int32_t count = reader.readCompactIndex();
    if (count <= 0)
        return;
    // Every reference takes at least one byte.
    reader.requireCount(static_cast<uint64_t>(count), 1);
    entries.reserve(entries.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        entries.push_back(linker.readObject(reader));
}

} // namespace hv::extension
