// Reads a conversation file into the model. Reading never throws and never reads past the bytes: a short
// file sets the reader's truncated flag, every counted loop stops at it, and what was read up to there,
// the record cut short included, stays in the model.
#include "conversation/ConFileFields.h"

namespace hv::compiler {

namespace {

constexpr const char* truncatedMessage = "truncated conversation file";

std::string readComment(ConReader& reader) {
    // A negative byte count is as short as a missing one.
    const std::string_view bytes = readConBytes(reader, readConInt(reader));
    std::vector<uint16_t> units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit =
            static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return conUnitsToText(units);
}

// Fills each field the walks name from the bytes. A list is read while fewer than its count have been read
// and nothing was cut short, each item appended before it is read, so that one cut short stays.
struct ConFieldReader {
    ConReader& reader;
    std::string* message = nullptr; // where an unknown event type is told

    void field(int32_t& value) { value = readConInt(reader); }
    void field(float& value) { value = readConFloat(reader); }
    void field(bool& value) { value = readConBool(reader); }
    void field(std::array<uint8_t, 8>& bytes) { bytes = readConRaw8(reader); }
    void field(std::string& text) { text = readConString(reader); }
    void field(ConNameRefField<std::string> name) { name.text = readConNameRef(reader); }
    void field(ConUnitsField<std::string> comment) { comment.text = readComment(reader); }
    void field(std::vector<ConFlagRef>& flags) { flags = readConFlagRefs(reader); }

    template <class Item, class Each> void list(std::vector<Item>& items, Each each) {
        const int32_t count = readConInt(reader);
        for (int32_t i = 0; i < count && !reader.truncated; ++i)
            each(items.emplace_back());
    }

    // The marker is the skill id, and negative for a choice that needs no skill.
    int32_t skillMarker(ConChoice& choice) {
        const int32_t marker = readConInt(reader);
        choice.bRequiresSkill = marker >= 0;
        choice.skillID = marker;
        return marker;
    }

    // An unknown event type ends the events, that event left out, with its message.
    template <class Head, class Body> void events(ConConversation& conversation, Head head, Body body) {
        const int32_t count = readConInt(reader);
        for (int32_t i = 0; i < count && !reader.truncated; ++i) {
            ConEvent event;
            head(event);
            if (static_cast<uint32_t>(event.eventType) >= static_cast<uint32_t>(conEventTypeCount)) {
                reader.truncated = true;
                *message =
                    "unknown event type " + std::to_string(event.eventType) + " in " + conversation.conName;
                return;
            }
            body(event);
            conversation.events.push_back(std::move(event));
        }
    }
};

} // namespace

bool readConFileModel(std::string_view bytes, ConFile& file, std::string* error) {
    file = ConFile();
    const auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    if (bytes.size() < conSignature.size() + 1 || bytes.substr(0, conSignature.size()) != conSignature)
        return fail("not a Halvane conversation file");
    // The byte after the signature is not looked at.
    ConReader reader{.bytes = bytes, .position = conSignature.size() + 1, .truncated = false};

    file.version = readConInt(reader);
    if (file.version <= 25)
        return fail("obsolete conversation file version " + std::to_string(file.version));
    std::string message;
    ConFieldReader io{.reader = reader, .message = &message};
    conFileHeaderFields(io, file);

    // A block longer than its entries need is accepted; one too short for them leaves the rest of the file
    // to be read and fails only at the end.
    ConReader block{.bytes = readConBytes(reader, readConInt(reader)), .position = 0, .truncated = false};
    if (!block.bytes.empty()) {
        ConFieldReader blockIo{.reader = block, .message = &message};
        conNameBlockFields(blockIo, file.names);
    }

    conFileConversationsFields(io, file);
    if (reader.truncated || block.truncated)
        return fail(message.empty() ? truncatedMessage : message);
    return true;
}

} // namespace hv::compiler
