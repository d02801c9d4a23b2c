// The writer's working name table: the ids that name references are written with.
#include "conversation/ConFileFormat.h"

#include <algorithm>
#include <limits>

namespace hv::compiler {

namespace {

// The first entry holding the text under an id a reference can be written with; null when none does.
const ConNameEntry* usableEntryNamed(const std::vector<ConNameEntry>& names, const std::string& text) {
    const auto found = std::ranges::find_if(
        names, [&](const ConNameEntry& entry) { return entry.id >= 0 && entry.name == text; });
    return found == names.end() ? nullptr : &*found;
}

// One past the largest id, 0 for an empty table or one whose ids are all below -1. Ids need not be unique,
// so past the largest possible id the new entry shares it.
int32_t nextNameId(const std::vector<ConNameEntry>& names) {
    int64_t next = 0;
    for (const ConNameEntry& entry : names)
        next = std::max(next, int64_t{entry.id} + 1);
    return static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
}

} // namespace

void ensureName(ConWriter& writer, const std::string& text) {
    if (text.empty())
        return;
    // An entry of negative id before a usable one must not count: the file written would then gain an
    // entry on every save.
    if (usableEntryNamed(writer.names, text))
        return;
    writer.names.push_back({nextNameId(writer.names), text});
}

void writeConNameRef(ConWriter& writer, const std::string& text) {
    int32_t id = -1;
    if (!text.empty())
        if (const ConNameEntry* entry = usableEntryNamed(writer.names, text))
            id = entry->id;
    writeConInt(writer, id);
    if (id >= 0)
        writeConString(writer, text);
}

} // namespace hv::compiler
