#pragma once

#include "conversation/ConFileFormat.h"

#include <utility>

// The layout of a conversation file's records, written once for both directions. Each walk names the
// fields of a record in file order and hands them to `io`: the reader's io fills each field from the bytes,
// the writer's io appends it. Conditions on fields read earlier (the camera type, a completed goal, the
// skill marker) see the value just read, or the value being written.
//
// An io takes each field by its type through `field`: int32 numbers, bools, floats, texts, bytes8, flag
// lists, and texts marked as name references or Comment texts. Besides it offers list (a count, then each
// item through the callback), skillMarker (a choice's skill marker, returned) and events (a conversation's
// event count and events, each through a head and a body walk).
namespace hv::compiler {

// A text stored as a name reference.
template <class Text> struct ConNameRefField { Text& text; };
template <class Text> ConNameRefField<Text> conNameRef(Text& text) {
    return {text};
}

// A text stored as 16-bit units (Comment texts).
template <class Text> struct ConUnitsField { Text& text; };
template <class Text> ConUnitsField<Text> conUnits(Text& text) {
    return {text};
}

// The fields in order.
template <class Io, class... Fields> void conFields(Io& io, Fields&&... fields) {
    (io.field(std::forward<Fields>(fields)), ...);
}

template <class Io, class Choice> void conChoiceFields(Io& io, Choice& choice) {
    conFields(io, choice.opaqueValue, choice.choiceText, choice.bDisplayAsSpeech);
    if (io.skillMarker(choice) >= 0)
        conFields(io, choice.skillNeeded, choice.skillLevelNeeded);
    conFields(io, choice.choiceLabel, choice.audioFile, choice.flagRefs);
}

// What every event starts with, its type among it.
template <class Io, class Event> void conEventHeadFields(Io& io, Event& event) {
    conFields(io, event.opaqueValue, event.eventID, event.eventType, event.label);
}

struct ConFieldReader;
struct ConFieldWriter;

// The fields of the event's own type, as its row of the event-type table walks them; nothing for a code
// outside the types.
void conEventFields(ConFieldReader& io, ConEvent& event, int32_t version);
void conEventFields(ConFieldWriter& io, const ConEvent& event, int32_t version);

template <class Io, class Conversation> void conConversationFields(Io& io, Conversation& c, int32_t version) {
    conFields(io, c.opaqueValue, c.conversationID, c.conName, c.description, c.opaqueBytesA, c.opaqueTextA,
              c.opaqueBytesB, c.opaqueTextB, conNameRef(c.conOwnerName), c.bDataLinkCon, c.opaqueTextC,
              c.bDisplayOnce, c.bFirstPerson, c.bNonInteractive, c.bRandomCamera, c.bCanBeInterrupted);
    if (version >= 28)
        conFields(io, c.bCannotBeInterrupted);
    conFields(io, c.bInvokeBump, c.bInvokeFrob, c.bInvokeSight, c.bInvokeRadius, c.radiusDistance,
              c.flagRefList);
    io.events(
        c, [&io](auto& event) { conEventHeadFields(io, event); },
        [&io, version](auto& event) { conEventFields(io, event, version); });
}

// The header after the version, up to the name block.
template <class Io, class File> void conFileHeaderFields(Io& io, File& file) {
    conFields(io, file.opaqueBytesA, file.opaqueTextA, file.opaqueBytesB, file.opaqueTextB,
              file.audioPackageName, file.notes);
    io.list(file.missions, [&io](auto& mission) { io.field(mission); });
}

// What follows the name block: the file's opaque value and its conversations.
template <class Io, class File> void conFileConversationsFields(Io& io, File& file) {
    io.field(file.opaqueValue);
    io.list(file.conversations, [&io, version = file.version](auto& conversation) {
        conConversationFields(io, conversation, version);
    });
}

// The entries of a name block.
template <class Io, class Names> void conNameBlockFields(Io& io, Names& names) {
    io.list(names, [&io](auto& entry) { conFields(io, entry.id, entry.name); });
}

} // namespace hv::compiler
