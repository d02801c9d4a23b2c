// Stored forms of the small declarations and of script text.
#include "core/StoredReference.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UField.h"
#include "core/UTextBuffer.h"
#include "package/PackageReader.h"

namespace hv {

void UField::serialize(PackageReader& reader, Linker& linker) {
    superField = readObjectOf<UField>(reader, linker);
    next = readObjectOf<UField>(reader, linker);
}

void UTextBuffer::serialize(PackageReader& reader, Linker&) {
    // Two words the writer always stores as 0.
    reader.readU32();
    reader.readU32();
    text = reader.readString();
}

void UConst::serialize(PackageReader& reader, Linker& linker) {
    UField::serialize(reader, linker);
    value = reader.readString();
}

void UEnum::serialize(PackageReader& reader, Linker& linker) {
    UField::serialize(reader, linker);
    // Every name takes at least one byte, so a count larger than the data ends in the reader's error.
    const int32_t count = reader.readCompactIndex();
    for (int32_t i = 0; i < count; ++i)
        names.push_back(linker.readName(reader));
}

} // namespace hv
