// Stored forms of the small declarations and of script text.
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UField.h"
#include "core/UTextBuffer.h"
#include "package/PackageReader.h"
#include "package/StoredForms.h"
#include "package/StoredReference.h"

namespace hv {

void readStoredField(UField& field, PackageReader& reader, Linker& linker) {
    field.superField = readObjectOf<UField>(reader, linker);
    field.next = readObjectOf<UField>(reader, linker);
}

void readStoredTextBuffer(UTextBuffer& buffer, PackageReader& reader) {
    // Two words the writer always stores as 0.
    reader.readU32();
    reader.readU32();
    buffer.text = reader.readString();
}

void readStoredConst(UConst& constant, PackageReader& reader, Linker& linker) {
    readStoredField(constant, reader, linker);
    constant.value = reader.readString();
}

void readStoredEnum(UEnum& enumeration, PackageReader& reader, Linker& linker) {
    readStoredField(enumeration, reader, linker);
    // Every name takes at least one byte, so a count larger than the data ends in the reader's error.
    const int32_t count = reader.readCompactIndex();
    for (int32_t i = 0; i < count; ++i)
        enumeration.names.push_back(linker.readName(reader));
}

} // namespace hv
