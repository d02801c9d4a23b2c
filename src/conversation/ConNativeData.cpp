#include "conversation/ConImport.h"

#include "extension/UConAudioList.h"
#include "extension/UConEventRandomLabel.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"

#include <limits>

namespace hv::compiler {

namespace {

// A count as the compact index it is stored as; lists never come near the limit, which the writer would
// otherwise wrap.
int32_t storedCount(size_t count) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("conversation list too long to store");
    return static_cast<int32_t>(count);
}

} // namespace

bool writeConversationData(PackageWriter& writer, UObject* object, Writer& out) {
    if (auto* list = dynamic_cast<extension::UConAudioList*>(object)) {
        out.writeCompactIndex(storedCount(list->entries.size()));
        for (UObject* entry : list->entries)
            writer.writeObjectRef(out, entry);
        return true;
    }
    if (auto* event = dynamic_cast<extension::UConEventRandomLabel*>(object)) {
        out.writeCompactIndex(storedCount(event->labels.size()));
        for (const std::string& label : event->labels)
            out.writeString(label);
        return true;
    }
    return false;
}

} // namespace hv::compiler
