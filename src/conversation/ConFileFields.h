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

// The fields of the event's own type; the caller has made sure the type is one of the known codes.
template <class Io, class Event> void conEventFields(Io& io, Event& e, int32_t version) {
    switch (static_cast<ConEventType>(e.eventType)) {
    case ConEventType::Speech:
        return conFields(io, conNameRef(e.speakerName), conNameRef(e.speakingToName), e.speech, e.audioFile,
                         e.bContinued, e.bBold, e.speechFont);
    case ConEventType::Choice:
        conFields(io, e.choiceOpaqueValue, e.bClearScreen);
        return io.list(e.choices, [&io](auto& choice) { conChoiceFields(io, choice); });
    case ConEventType::SetFlag:
        return conFields(io, e.flagRefs);
    case ConEventType::CheckFlag:
        return conFields(io, e.flagRefs, e.setLabel);
    case ConEventType::CheckObject:
        return conFields(io, e.objectOpaqueValue, e.objectName, e.failLabel);
    case ConEventType::TransferObject:
        conFields(io, e.objectOpaqueValue, e.objectName);
        if (version >= 27)
            conFields(io, e.transferCount);
        return conFields(io, conNameRef(e.fromName), conNameRef(e.toName), e.failLabel);
    case ConEventType::MoveCamera:
        conFields(io, e.cameraType, e.cameraPosition, e.cameraTransition);
        if (e.cameraType == 1)
            conFields(io, e.rotation.pitch, e.rotation.yaw, e.rotation.roll, e.heightModifier,
                      e.centerModifier, e.distanceMultiplier);
        else if (e.cameraType == 2)
            conFields(io, e.cameraOffset.x, e.cameraOffset.y, e.cameraOffset.z);
        return;
    case ConEventType::Animation:
        return conFields(io, conNameRef(e.eventOwnerName), e.sequence, e.animFlags, e.animOpaqueA,
                         e.animOpaqueB);
    case ConEventType::Trade:
        return conFields(io, conNameRef(e.eventOwnerName));
    case ConEventType::Jump:
        return conFields(io, e.jumpLabel, e.conID);
    case ConEventType::RandomLabel:
        io.list(e.labels, [&io](auto& label) { io.field(label); });
        return conFields(io, e.bCycleEvents, e.bCycleOnce, e.bCycleRandom);
    case ConEventType::Trigger:
        return conFields(io, e.triggerTag);
    case ConEventType::AddGoal:
        conFields(io, e.goalName, e.bGoalCompleted);
        if (!e.bGoalCompleted)
            conFields(io, e.goalText, e.bPrimaryGoal);
        return;
    case ConEventType::AddNote:
        return conFields(io, e.noteText);
    case ConEventType::AddSkillPoints:
        conFields(io, e.pointsToAdd);
        if (version >= 27)
            conFields(io, e.awardMessage);
        return;
    case ConEventType::AddCredits:
        return conFields(io, e.creditsToAdd);
    case ConEventType::CheckPersona:
        return conFields(io, e.personaType, e.condition, e.value, e.jumpLabel);
    case ConEventType::Comment:
        return conFields(io, conUnits(e.commentText));
    case ConEventType::End:
        return;
    }
}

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
