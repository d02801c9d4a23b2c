/*
 * Reads a conversation file front to back and turns its records into linked script objects. The
 * header goes first, because the body stores the audio name found there on each conversation. The
 * shared state carries the reader's cursor, so every field must be consumed in stored order, even
 * one that is not kept. With `creating` off the same reads run, but objects are null and the
 * property setters drop their writes.
 */
#include "conversation/ConImport.h"
#include "conversation/ConObjectProperties.h"

#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "package/ObjectLookup.h"

namespace hv::compiler {

namespace {

// The smallest stored size of one record, for checking a count before reading that many.
constexpr uint64_t conversationRecordSize = 4 * 20;
// Two skipped words, the type and the label's length, 4 bytes each; the payload of the event's
// type comes on top.
constexpr uint64_t eventRecordSize = 16;
constexpr uint64_t flagRefRecordSize = 16;

} // namespace

UObject* ConImport::make(UClass* cls) {
    return creating ? newObject(cls, textPackage, Name(), ObjectFlags::Default) : nullptr;
}

// A negative id has no text after it, so nothing more is read and the property keeps its value.
int32_t readConName(ConImport& state, UObject* object, const char* property) {
    const int32_t id = state.reader.int32();
    if (id >= 0)
        setTextProperty(object, property, state.reader.string());
    return id;
}

void readConFileHeader(ConImport& state) {
    ConImportReader& in = state.reader;
    in.skip(8);
    in.skipString();
    in.skip(8);
    in.skipString();
    state.audioName = in.string();
    in.skipString(); // notes
    const int32_t missionCount = in.int32();
    in.requireCount(missionCount, 4);
    for (int32_t i = 0; i < missionCount; ++i)
        state.missions.push_back(in.int32());
}

// Chains the records in file order through `nextFlagRef` and returns the head, null for an empty
// list or when nothing is being created.
UObject* importFlagRefs(ConImport& state) {
    ConImportReader& in = state.reader;
    const int32_t count = in.int32();
    in.requireCount(count, flagRefRecordSize);
    UObject* first = nullptr;
    UObject* previous = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        UObject* flag = state.make(state.classes.flagRef);
        in.skip(4);
        setNameProperty(flag, "FlagName", in.string());
        setBoolProperty(flag, "Value", in.boolean());
        setIntProperty(flag, "expiration", in.int32());
        if (previous)
            setObjectProperty(previous, "nextFlagRef", flag);
        else
            first = flag;
        previous = flag;
    }
    return first;
}

bool importConversation(ConImport& state, std::string& unknownType) {
    ConImportReader& in = state.reader;
    UObject* conversation = state.conversation;
    in.skip(4);
    const int32_t id = in.int32();
    setIntProperty(conversation, "conversationID", id);
    state.conversations.emplace_back(id, conversation);
    setNameProperty(conversation, "conName", in.string());
    setTextProperty(conversation, "Description", in.string());
    in.skip(8);
    in.skipString();
    in.skip(8);
    in.skipString();
    readConName(state, conversation, "conOwnerName");
    setBoolProperty(conversation, "bDataLinkCon", in.boolean());
    in.skipString();
    for (const char* property : {"bDisplayOnce", "bFirstPerson", "bNonInteractive", "bRandomCamera", "bCanBeInterrupted"})
        setBoolProperty(conversation, property, in.boolean());
    // The short circuit matters: files below version 28 have no word here, and reading one would
    // shift every later field.
    setBoolProperty(conversation, "bCannotBeInterrupted", state.version >= 28 && in.boolean());
    for (const char* property : {"bInvokeBump", "bInvokeFrob", "bInvokeSight", "bInvokeRadius"})
        setBoolProperty(conversation, property, in.boolean());
    setIntProperty(conversation, "radiusDistance", in.int32());
    setObjectProperty(conversation, "flagRefList", importFlagRefs(state));

    const int32_t eventCount = in.int32();
    in.requireCount(eventCount, eventRecordSize);
    UObject* previous = nullptr;
    bool hasChoice = false;
    for (int32_t i = 0; i < eventCount; ++i) {
        in.skip(8);
        // Only the low byte selects the type, so a stored 0x101 counts as 1.
        const auto type = static_cast<uint8_t>(in.int32() & 0xFF);
        std::string label = in.string();
        // Must come before the type indexes the class table. An unknown type also has a payload of
        // unknown length, so reading cannot go on to the next event.
        if (type > lastConEventType) {
            unknownType = "CONIMPORT WARNING: unknown event type " + std::to_string(type);
            return false;
        }
        UObject* event = state.make(state.classes.events[type]);
        setByteProperty(event, "eventType", type);
        importConEvent(state, event, type);
        setObjectProperty(event, "Conversation", conversation);
        setTextProperty(event, "Label", std::move(label));
        // The first event hangs on the conversation's `eventList`, each later one on its
        // predecessor's `nextEvent`.
        setObjectProperty(previous ? previous : conversation, previous ? "nextEvent" : "eventList", event);
        previous = event;
        hasChoice = hasChoice || type == 1;
    }
    // Waits until the whole event chain is linked; type 1 is the Choice event.
    if (hasChoice && state.creating)
        rewriteChoicesAsSpeech(state);
    return true;
}

bool readConFileBody(ConImport& state, std::string& unknownType) {
    ConImportReader& in = state.reader;
    // A negative length would become a huge unsigned count in the cast below, so it is refused
    // first.
    const int32_t nameBlock = in.int32();
    if (nameBlock < 0)
        throw ConFileTruncated();
    // The name table can be passed over because name references carry their own text.
    in.skip(static_cast<uint64_t>(nameBlock));
    in.skip(4);
    const int32_t count = in.int32();
    in.requireCount(count, conversationRecordSize);
    for (int32_t i = 0; i < count; ++i) {
        // These tallies belong to one conversation and must not run on into the next.
        state.speakerCounts.clear();
        state.choiceEventCount = 0;
        state.choiceSpeechLabelCount = 0;
        state.conversation = state.make(state.classes.conversation);
        // A failure ends the import at once; conversations already entered in
        // `state.conversations` stay there, the failing one included.
        if (!importConversation(state, unknownType))
            return false;
        setTextProperty(state.conversation, "audioPackageName", state.audioName);
        if (state.creating)
            enterMissionLists(state);
    }
    return true;
}

} // namespace hv::compiler
