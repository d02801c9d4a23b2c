#include "extension/UConEventRandomLabel.h"

#include "package/PackageReader.h"

namespace hv::extension {

void UConEventRandomLabel::serialize(PackageReader& reader, Linker&) {
    const int32_t count = reader.readCompactIndex();
    if (count <= 0)
        return;
    // Every string takes at least its one length byte.
    reader.requireCount(static_cast<uint64_t>(count), 1);
    labels.reserve(labels.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        labels.push_back(reader.readString());
}

} // namespace hv::extension
