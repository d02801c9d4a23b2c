#pragma once

#include "conversation/ConEventKinds.h"
#include "conversation/ConFileFields.h"

#include <string>

// The two directions the field walks run in: the reader fills each field from the bytes, the writer appends
// it. A list is read while fewer than its count have been read and nothing was cut short, each item
// appended before it is read, so that one cut short stays.
namespace hv::compiler {

struct ConFieldReader {
    ConReader& reader;
    std::string* message = nullptr; // where an unknown event type is told

    void field(int32_t& value) { value = readConInt(reader); }
    void field(float& value) { value = readConFloat(reader); }
    void field(bool& value) { value = readConBool(reader); }
    void field(std::array<uint8_t, 8>& bytes) { bytes = readConRaw8(reader); }
    void field(std::string& text) { text = readConString(reader); }
    void field(ConNameRefField<std::string> name) { name.text = readConNameRef(reader); }
    void field(ConUnitsField<std::string> comment);
    void field(std::vector<ConFlagRef>& flags) { flags = readConFlagRefs(reader); }

    template <class Item, class Each> void list(std::vector<Item>& items, Each each) {
        const int32_t count = readConInt(reader);
        for (int32_t i = 0; i < count && !reader.truncated; ++i)
            each(items.emplace_back());
    }

    // The marker is the skill id, and negative for a choice that needs no skill.
    int32_t skillMarker(ConChoice& choice);

    // An unknown event type ends the events, that event left out, with its message.
    template <class Head, class Body> void events(ConConversation& conversation, Head head, Body body) {
        const int32_t count = readConInt(reader);
        for (int32_t i = 0; i < count && !reader.truncated; ++i) {
            ConEvent event;
            head(event);
            if (!conEventKind(event)) {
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

struct ConFieldWriter {
    ConWriter& writer;

    void field(int32_t value) { writeConInt(writer, value); }
    void field(float value) { writeConFloat(writer, value); }
    void field(bool value) { writeConBool(writer, value); }
    void field(const std::array<uint8_t, 8>& bytes) { writeConRaw8(writer, bytes); }
    void field(const std::string& text) { writeConString(writer, text); }
    void field(ConNameRefField<const std::string> name) { writeConNameRef(writer, name.text); }
    void field(ConUnitsField<const std::string> comment);
    void field(const std::vector<ConFlagRef>& flags) { writeConFlagRefs(writer, flags); }

    template <class Item, class Each> void list(const std::vector<Item>& items, Each each) {
        writeConInt(writer, static_cast<int32_t>(items.size()));
        for (const Item& item : items)
            each(item);
    }

    // The marker is the skill id, and -1 for a choice that needs no skill.
    int32_t skillMarker(const ConChoice& choice);

    template <class Head, class Body> void events(const ConConversation& conversation, Head head, Body body) {
        writeConInt(writer, static_cast<int32_t>(conversation.events.size()));
        for (const ConEvent& event : conversation.events) {
            head(event);
            body(event);
        }
    }
};

} // namespace hv::compiler
