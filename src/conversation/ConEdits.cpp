/*
 * Creates events with their type's defaults and edits conversations in memory. Conversation and
 * event ids come from a scan of those in use, with no stored counter, so each addition walks the
 * whole list. The edits work on indexes into the event list: insertion clamps one past the end,
 * while removing and moving ignore it. findLabel turns a label into such an index, and renameLabel
 * keeps references in step within its own conversation.
 */
#include "conversation/ConEdits.h"

#include "conversation/ConEventKinds.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace hv::compiler {

namespace {

// One past the id, computed wide and saturated, so that the largest id does not wrap to the smallest.
int32_t nextId(int32_t id) {
    const int64_t next = static_cast<int64_t>(id) + 1;
    return static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
}

std::ptrdiff_t offset(size_t index) {
    return static_cast<std::ptrdiff_t>(index);
}

} // namespace

const char* conEventTypeName(int32_t type) {
    const ConEventKind* kind = conEventKind(type);
    return kind ? kind->name : "Unknown";
}

ConEvent makeConEvent(int32_t type) {
    ConEvent event;
    event.eventType = type;
    const ConEventKind* kind = conEventKind(type);
    if (kind && kind->defaults)
        kind->defaults(event);
    return event;
}

ConConversation& ConFile::addConversation(const std::string& name, const std::string& owner) {
    // Starting at 0 gives the first conversation id 0; with ids 3 and 7 present the new one gets
    // 8, and gaps are not filled.
    int32_t id = 0;
    for (const ConConversation& conversation : conversations)
        id = std::max(id, nextId(conversation.conversationID));
    ConConversation& added = conversations.emplace_back();
    added.conversationID = id;
    added.conName = name;
    added.conOwnerName = owner;
    added.events.push_back(makeConEvent(static_cast<int32_t>(ConEventType::End)));
    return added;
}

void ConConversation::insertEvent(size_t position, const ConEvent& event) {
    // A copy, since its id may change and event may refer to an element of events, which the
    // insertion shifts. It keeps its own id when that is above all present: with ids 0 to 5 there,
    // id 9 stays 9 and id 2 becomes 6.
    ConEvent copy = event;
    for (const ConEvent& present : events)
        copy.eventID = std::max(copy.eventID, nextId(present.eventID));
    events.insert(events.begin() + offset(std::min(position, events.size())), std::move(copy));
}

void ConConversation::removeEvent(size_t index) {
    if (index < events.size())
        events.erase(events.begin() + offset(index));
}

bool ConConversation::moveEvent(size_t from, size_t to) {
    if (from == to || std::max(from, to) >= events.size())
        return false;
    ConEvent moved = std::move(events[from]);
    // The target is the final index, applied after the erase: moving 0 to 2 in A, B, C gives B, C,
    // A.
    events.erase(events.begin() + offset(from));
    events.insert(events.begin() + offset(to), std::move(moved));
    return true;
}

int32_t ConConversation::findLabel(const std::string& label) const {
    if (label.empty())
        return -1;
    const std::string wanted = toUpperCopy(label);
    for (size_t i = 0; i < events.size(); ++i)
        if (toUpperCopy(events[i].label) == wanted)
            return static_cast<int32_t>(i);
    return -1;
}

size_t ConConversation::renameLabel(const std::string& oldLabel, const std::string& newLabel) {
    // Either text may be one of the fields renamed below; the comparisons use them as they were.
    const std::string oldText = oldLabel;
    const std::string newText = newLabel;
    size_t changed = 0;
    const auto rename = [&](std::string& field) {
        if (replaceTextIfSame(field, oldText, newText))
            ++changed;
    };
    // Every event's label fields, whatever its type: a reference the type does not use still follows.
    for (ConEvent& event : events) {
        rename(event.label);
        rename(event.setLabel);
        rename(event.failLabel);
        rename(event.jumpLabel);
        for (std::string& label : event.labels)
            rename(label);
        for (ConChoice& choice : event.choices)
            rename(choice.choiceLabel);
    }
    return changed;
}

} // namespace hv::compiler
