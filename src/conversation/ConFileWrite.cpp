// Writes a model as a conversation file in the model's own version: fields a version lacks are left out.
#include "conversation/ConFileFields.h"

namespace hv::compiler {

namespace {

void writeComment(ConWriter& writer, const std::string& text) {
    const std::vector<uint16_t> units = conTextToUnits(text);
    writeConInt(writer, static_cast<int32_t>((units.size() + 1) * 2)); // the closing 0 unit included
    for (uint16_t unit : units) {
        writer.out.push_back(static_cast<char>(unit & 0xFF));
        writer.out.push_back(static_cast<char>(unit >> 8));
    }
    writer.out.append(2, '\0');
}

// Appends each field the walks name.
struct ConFieldWriter {
    ConWriter& writer;

    void field(int32_t value) { writeConInt(writer, value); }
    void field(float value) { writeConFloat(writer, value); }
    void field(bool value) { writeConBool(writer, value); }
    void field(const std::array<uint8_t, 8>& bytes) { writeConRaw8(writer, bytes); }
    void field(const std::string& text) { writeConString(writer, text); }
    void field(ConNameRefField<const std::string> name) { writeConNameRef(writer, name.text); }
    void field(ConUnitsField<const std::string> comment) { writeComment(writer, comment.text); }
    void field(const std::vector<ConFlagRef>& flags) { writeConFlagRefs(writer, flags); }

    template <class Item, class Each> void list(const std::vector<Item>& items, Each each) {
        writeConInt(writer, static_cast<int32_t>(items.size()));
        for (const Item& item : items)
            each(item);
    }

    // The marker is the skill id, and -1 for a choice that needs no skill.
    int32_t skillMarker(const ConChoice& choice) {
        const int32_t marker = choice.bRequiresSkill ? (choice.skillID < 0 ? 0 : choice.skillID) : -1;
        writeConInt(writer, marker);
        return marker;
    }

    template <class Head, class Body> void events(const ConConversation& conversation, Head head, Body body) {
        writeConInt(writer, static_cast<int32_t>(conversation.events.size()));
        for (const ConEvent& event : conversation.events) {
            head(event);
            body(event);
        }
    }
};

} // namespace

std::string writeConFileModel(const ConFile& file) {
    ConWriter writer{.file = &file, .names = file.names, .out = {}};
    // Every name a reference uses gets its entry first, whatever the event's type, so that the table
    // written ahead of the conversations holds them all.
    for (const ConConversation& conversation : file.conversations) {
        ensureName(writer, conversation.conOwnerName);
        for (const ConEvent& event : conversation.events)
            for (const std::string* name : {&event.speakerName, &event.speakingToName, &event.fromName,
                                            &event.toName, &event.eventOwnerName})
                ensureName(writer, *name);
    }

    writer.out.append(conSignature);
    writer.out.push_back('\x1A');
    writeConInt(writer, file.version);
    ConFieldWriter io{.writer = writer};
    conFileHeaderFields(io, file);

    ConWriter block;
    ConFieldWriter blockIo{.writer = block};
    conNameBlockFields(blockIo, writer.names);
    writeConInt(writer, static_cast<int32_t>(block.out.size()));
    writer.out += block.out;

    conFileConversationsFields(io, file);
    return std::move(writer.out);
}

} // namespace hv::compiler
