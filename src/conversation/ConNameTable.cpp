// The writer's working name table: the ids that name references are written with.
#include "conversation/ConFileFormat.h"

#include <algorithm>
#include <limits>

namespace hv::compiler {

namespace {

// The first entry holding the text; only that one decides whether the text still needs an entry.
const ConNameEntry* firstEntryNamed(const std::vector<ConNameEntry>& names, const std::string& text) {
    const auto found = std::ranges::find(names, text, &ConNameEntry::name);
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
    const ConNameEntry* entry = firstEntryNamed(writer.names, text);
    if (entry && entry->id >= 0)
        return;
    writer.names.push_back({nextNameId(writer.names), text});
}

void writeConNameRef(ConWriter& writer, const std::string& text) {
    int32_t id = -1;
    if (!text.empty()) {
        const auto found = std::ranges::find_if(
            writer.names, [&](const ConNameEntry& entry) { return entry.id >= 0 && entry.name == text; });
        if (found != writer.names.end())
            id = found->id;
    }
    writeConInt(writer, id);
    if (id >= 0)
        writeConString(writer, text);
}

} // namespace hv::compiler
