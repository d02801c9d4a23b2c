#include "package/PackageFile.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "package/PackageReader.h"
#include "package/RawProperties.h"
#include "package/StateFrameRecord.h"
#include "package/TagFormat.h"

#include <utility>
#include <vector>

namespace hv {

// Decodes tag headers as the loader does, but matches no class: every tag is listed, and the reader is
// bounded by the file rather than by the export, so it reads exactly what the loader would read.
RawProperties PackageFile::scanProperties(int32_t reference) const {
    const ExportEntry& entry = exportAt(reference);
    const uint64_t start = serialStart(entry);
    if (entry.serialSize <= 0)
        return RawProperties(this, {}, start);

    PackageReader reader(bytes_.data(), bytes_.size(), start);
    if (entry.objectFlags & ObjectFlags::HasStateFrame)
        readStateFrameRecord(reader);
    std::vector<RawTag> tags;
    // A class stores its defaults inside its own record, not as a stream after the frame.
    if (entry.classRef != 0) {
        for (;;) {
            RawTag tag;
            tag.name = nameAt(reader.readCompactIndex()).text;
            if (equalsIgnoreCase(tag.name, "None"))
                break;
            const uint8_t info = reader.readU8();
            tag.type = info & infoTypeMask;
            if (tag.type == StructTag)
                tag.structName = nameAt(reader.readCompactIndex()).text;
            tag.size = static_cast<uint32_t>(readTagSize(reader, (info >> infoSizeShift) & 7));
            if (tag.type == BoolTag) {
                tag.size = 0;
                tag.boolValue = (info & infoHighBit) ? 1 : 0;
            } else if (info & infoHighBit) {
                tag.arrayIndex = readArrayIndex(reader);
            }
            tag.valueOffset = reader.tell();
            reader.skip(tag.size);
            tags.push_back(std::move(tag));
        }
    }
    return RawProperties(this, std::move(tags), reader.tell());
}

} // namespace hv
