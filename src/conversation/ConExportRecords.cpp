// The conversation records of an exported file: the conversation's fields, its events with the choices that
// the import rewrote as speech folded back, choices, flag references and name references.
#include "conversation/ConExport.h"
#include "conversation/ConObjectProperties.h"

#include "core/UObject.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace hv::compiler {

namespace {

// Writes one conversation into the shared writer of `state`, in the field order the reader's walks
// expect. writeConConversation is the entry: it resets the per-conversation counters, writes the
// head fields, then gathers the events, because their count has to precede them. Choice events are
// written here and the other types go to writeConEventBody. A chain that loops sets `state.ok` to
// false but does not stop the writing, so the output counts only if `ok` still holds afterwards.
constexpr uint8_t speechType = 0;
constexpr uint8_t choiceType = 1;
constexpr uint8_t jumpType = 9;

// One event to write; a Choice event with its choices and the labels they are written with.
struct EventEntry {
    UObject* event = nullptr;
    std::vector<UObject*> choices;
    // labels[k] belongs to choices[k]; both stay empty for an event of another type.
    std::vector<std::string> labels;
};

uint8_t eventType(const UObject* event) {
    return getByteProperty(event, "eventType");
}

// The events in chain order. After a Choice event, each choice shown as speech takes back the target of the
// player line and jump the import put after it, when that pair comes next with the choice's label; the pair
// is then not written.
std::vector<EventEntry> eventEntries(ConExport& state, UObject* conversation) {
    std::vector<EventEntry> entries;
    std::unordered_set<const UObject*> seen;
    // Null and already visited events both fail this test, so no speech and jump pair is folded
    // into two choices.
    auto fresh = [&](const UObject* event) { return event && !seen.contains(event); };
    UObject* event = getObjectProperty(conversation, "eventList");
    while (event) {
        if (!seen.insert(event).second) {
            state.ok = false; // the chain closes on itself
            break;
        }
        EventEntry& entry = entries.emplace_back();
        entry.event = event;
        // The cursor moves past two events for each folded choice. With two speech choices, the
        // chain choice, speech, jump, speech, jump, X leaves it at X, and only the choice event
        // and X become entries.
        UObject* cursor = getObjectProperty(event, "nextEvent");
        if (eventType(event) == choiceType) {
            bool cyclic = false;
            entry.choices = conObjectChain(getObjectProperty(event, "ChoiceList"), "nextChoice", cyclic);
            if (cyclic)
                state.ok = false;
            for (UObject* choice : entry.choices) {
                std::string label = getTextProperty(choice, "choiceLabel");
                UObject* jump = fresh(cursor) ? getObjectProperty(cursor, "nextEvent") : nullptr;
                // When any condition fails the cursor stays where it is, so the next choice is
                // tried against the same event.
                if (getBoolProperty(choice, "bDisplayAsSpeech") && fresh(jump) && jump != cursor &&
                    eventType(cursor) == speechType && eventType(jump) == jumpType &&
                    getTextProperty(cursor, "Label") == label) {
                    // The choice's own label names the player line, which is dropped from the
                    // file; the jump's target must replace it or the choice would lead to an event
                    // that is not written.
                    label = getTextProperty(jump, "jumpLabel");
                    seen.insert(cursor);
                    seen.insert(jump);
                    cursor = getObjectProperty(jump, "nextEvent");
                }
                // Pushed for every choice, folded or not, since writeConChoiceEvent indexes the
                // labels by choice.
                entry.labels.push_back(std::move(label));
            }
        }
        event = cursor;
    }
    return entries;
}

std::string numbered(int32_t number) {
    char text[16];
    // Pads to at least two digits: 3 gives "03" and 120 gives "120".
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

} // namespace

// The reference is the zero-based place in `state.names`, followed by the text. With the names A
// and B, "B" writes 1 and "B"; an empty or unlisted text writes -1 and nothing after it.
void exportConNameRef(ConExport& state, const std::string& text) {
    const auto found = std::find(state.names.begin(), state.names.end(), text);
    const int32_t position = text.empty() || found == state.names.end()
                                 ? -1
                                 : static_cast<int32_t>(found - state.names.begin());
    writeConInt(state.writer, position);
    if (position >= 0)
        writeConString(state.writer, text);
}

void exportConFlagRefs(ConExport& state, UObject* first) {
    bool cyclic = false;
    const std::vector<UObject*> flags = conObjectChain(first, "nextFlagRef", cyclic);
    if (cyclic)
        state.ok = false;
    ConWriter& out = state.writer;
    writeConInt(out, static_cast<int32_t>(flags.size()));
    for (const UObject* flag : flags) {
        writeConInt(out, 0);
        writeConString(out, namePropertyText(flag, "FlagName"));
        writeConBool(out, getBoolProperty(flag, "Value"));
        writeConInt(out, getIntProperty(flag, "expiration"));
    }
}

void writeConChoiceEvent(ConExport& state, UObject* conversation, UObject* event,
                         const std::vector<UObject*>& choices, const std::vector<std::string>& labels) {
    ConWriter& out = state.writer;
    // Raised before use, so the first choice event of a conversation is number 1.
    ++state.choiceEventCount;
    writeConInt(out, 0);
    writeConBool(out, getBoolProperty(event, "bClearScreen"));
    writeConInt(out, static_cast<int32_t>(choices.size()));
    const std::string directory =
        getTextProperty(conversation, "conOwnerName") + "\\" + namePropertyText(conversation, "conName") + "\\";
    for (size_t k = 0; k < choices.size(); ++k) {
        const UObject* choice = choices[k];
        writeConInt(out, 0);
        writeConString(out, getTextProperty(choice, "choiceText"));
        writeConBool(out, getBoolProperty(choice, "bDisplayAsSpeech"));
        const UObject* skill = getObjectProperty(choice, "skillNeeded");
        const int32_t level = getIntProperty(choice, "skillLevelNeeded");
        // After -1 the reader expects neither skill nor level, so both are left out. A level
        // without a skill still takes the other branch and is written with an empty skill name.
        if (!skill && level == 0) {
            writeConInt(out, -1);
        } else {
            writeConInt(out, 0);
            writeConString(out, skill && !skill->name.isNone() ? std::string(skill->name.str()) : std::string());
            writeConInt(out, level);
        }
        writeConString(out, labels[k]);
        const char letter = static_cast<char>(97 + static_cast<uint8_t>(k));
        // The second choice of the third choice event, with owner Guard and conversation Intro, is
        // named "Guard\Intro\Choice03b".
        exportConAudio(state, directory + "Choice" + numbered(state.choiceEventCount) + letter,
                       getIntProperty(choice, "soundID"));
        exportConFlagRefs(state, getObjectProperty(choice, "flagRef"));
    }
}

void writeConConversation(ConExport& state, UObject* conversation) {
    state.speakerCounts.clear();
    state.choiceEventCount = 0;
    ConWriter& out = state.writer;
    writeConInt(out, 0);
    writeConInt(out, getIntProperty(conversation, "conversationID"));
    writeConString(out, namePropertyText(conversation, "conName"));
    writeConString(out, getTextProperty(conversation, "Description"));
    // Zero bytes and empty texts hold the places of the opaque fields; leaving one out would shift
    // everything read after it.
    writeConRaw8(out, {});
    writeConString(out, {});
    writeConRaw8(out, {});
    writeConString(out, {});
    exportConNameRef(state, getTextProperty(conversation, "conOwnerName"));
    writeConBool(out, getBoolProperty(conversation, "bDataLinkCon"));
    writeConString(out, {});
    // The list is in file order. bCannotBeInterrupted is written unconditionally, which fits only
    // files of version 28 or later.
    for (const char* flag : {"bDisplayOnce", "bFirstPerson", "bNonInteractive", "bRandomCamera", "bCanBeInterrupted",
                             "bCannotBeInterrupted", "bInvokeBump", "bInvokeFrob", "bInvokeSight", "bInvokeRadius"})
        writeConBool(out, getBoolProperty(conversation, flag));
    writeConInt(out, getIntProperty(conversation, "radiusDistance"));
    exportConFlagRefs(state, getObjectProperty(conversation, "flagRefList"));

    // Folding comes before the count, so that the count leaves out the folded pairs.
    const std::vector<EventEntry> entries = eventEntries(state, conversation);
    writeConInt(out, static_cast<int32_t>(entries.size()));
    for (const EventEntry& entry : entries) {
        const uint8_t type = eventType(entry.event);
        // The two zeros are the event's opaque value and its eventID.
        writeConInt(out, 0);
        writeConInt(out, 0);
        writeConInt(out, type);
        writeConString(out, getTextProperty(entry.event, "Label"));
        if (type == choiceType)
            writeConChoiceEvent(state, conversation, entry.event, entry.choices, entry.labels);
        else
            writeConEventBody(state, conversation, entry.event, type);
    }
}

} // namespace hv::compiler
