#pragma once

#include "conversation/ConFileFormat.h"

// The layout of a conversation file's records, written once for both directions. Each walk names the
// fields of a record in file order and hands each to `io`: the reader's io fills the field from the bytes,
// the writer's io appends it. Conditions on fields read earlier (the camera type, a completed goal, the
// skill marker) see the value just read, or the value being written.
//
// What an io offers: integer, real, flag, raw8, text, name (a name reference), comment (a Comment text),
// flagRefs, list (a count, then each item through the callback), skillMarker (a choice's skill marker,
// returned) and events (a conversation's event count and events, each through a head and a body walk).
namespace hv::compiler {

template <class Io, class Choice> void conChoiceFields(Io& io, Choice& choice) {
    io.integer(choice.opaqueValue);
    io.text(choice.choiceText);
    io.flag(choice.bDisplayAsSpeech);
    if (io.skillMarker(choice) >= 0) {
        io.text(choice.skillNeeded);
        io.integer(choice.skillLevelNeeded);
    }
    io.text(choice.choiceLabel);
    io.text(choice.audioFile);
    io.flagRefs(choice.flagRefs);
}

// What every event starts with, its type among it.
template <class Io, class Event> void conEventHeadFields(Io& io, Event& event) {
    io.integer(event.opaqueValue);
    io.integer(event.eventID);
    io.integer(event.eventType);
    io.text(event.label);
}

// The fields of the event's own type; the caller has made sure the type is one of the known codes.
template <class Io, class Event> void conEventFields(Io& io, Event& e, int32_t version) {
    switch (static_cast<ConEventType>(e.eventType)) {
    case ConEventType::Speech:
        io.name(e.speakerName);
        io.name(e.speakingToName);
        io.text(e.speech);
        io.text(e.audioFile);
        io.flag(e.bContinued);
        io.flag(e.bBold);
        io.integer(e.speechFont);
        break;
    case ConEventType::Choice:
        io.integer(e.choiceOpaqueValue);
        io.flag(e.bClearScreen);
        io.list(e.choices, [&io](auto& choice) { conChoiceFields(io, choice); });
        break;
    case ConEventType::SetFlag:
        io.flagRefs(e.flagRefs);
        break;
    case ConEventType::CheckFlag:
        io.flagRefs(e.flagRefs);
        io.text(e.setLabel);
        break;
    case ConEventType::CheckObject:
        io.integer(e.objectOpaqueValue);
        io.text(e.objectName);
        io.text(e.failLabel);
        break;
    case ConEventType::TransferObject:
        io.integer(e.objectOpaqueValue);
        io.text(e.objectName);
        if (version >= 27)
            io.integer(e.transferCount);
        io.name(e.fromName);
        io.name(e.toName);
        io.text(e.failLabel);
        break;
    case ConEventType::MoveCamera:
        io.integer(e.cameraType);
        io.integer(e.cameraPosition);
        io.integer(e.cameraTransition);
        if (e.cameraType == 1) {
            io.integer(e.rotation.pitch);
            io.integer(e.rotation.yaw);
            io.integer(e.rotation.roll);
            io.real(e.heightModifier);
            io.real(e.centerModifier);
            io.real(e.distanceMultiplier);
        } else if (e.cameraType == 2) {
            io.real(e.cameraOffset.x);
            io.real(e.cameraOffset.y);
            io.real(e.cameraOffset.z);
        }
        break;
    case ConEventType::Animation:
        io.name(e.eventOwnerName);
        io.text(e.sequence);
        io.integer(e.animFlags);
        io.integer(e.animOpaqueA);
        io.integer(e.animOpaqueB);
        break;
    case ConEventType::Trade:
        io.name(e.eventOwnerName);
        break;
    case ConEventType::Jump:
        io.text(e.jumpLabel);
        io.integer(e.conID);
        break;
    case ConEventType::RandomLabel:
        io.list(e.labels, [&io](auto& label) { io.text(label); });
        io.flag(e.bCycleEvents);
        io.flag(e.bCycleOnce);
        io.flag(e.bCycleRandom);
        break;
    case ConEventType::Trigger:
        io.text(e.triggerTag);
        break;
    case ConEventType::AddGoal:
        io.text(e.goalName);
        io.flag(e.bGoalCompleted);
        if (!e.bGoalCompleted) {
            io.text(e.goalText);
            io.flag(e.bPrimaryGoal);
        }
        break;
    case ConEventType::AddNote:
        io.text(e.noteText);
        break;
    case ConEventType::AddSkillPoints:
        io.integer(e.pointsToAdd);
        if (version >= 27)
            io.text(e.awardMessage);
        break;
    case ConEventType::AddCredits:
        io.integer(e.creditsToAdd);
        break;
    case ConEventType::CheckPersona:
        io.integer(e.personaType);
        io.integer(e.condition);
        io.integer(e.value);
        io.text(e.jumpLabel);
        break;
    case ConEventType::Comment:
        io.comment(e.commentText);
        break;
    case ConEventType::End:
        break;
    }
}

template <class Io, class Conversation>
void conConversationFields(Io& io, Conversation& conversation, int32_t version) {
    io.integer(conversation.opaqueValue);
    io.integer(conversation.conversationID);
    io.text(conversation.conName);
    io.text(conversation.description);
    io.raw8(conversation.opaqueBytesA);
    io.text(conversation.opaqueTextA);
    io.raw8(conversation.opaqueBytesB);
    io.text(conversation.opaqueTextB);
    io.name(conversation.conOwnerName);
    io.flag(conversation.bDataLinkCon);
    io.text(conversation.opaqueTextC);
    io.flag(conversation.bDisplayOnce);
    io.flag(conversation.bFirstPerson);
    io.flag(conversation.bNonInteractive);
    io.flag(conversation.bRandomCamera);
    io.flag(conversation.bCanBeInterrupted);
    if (version >= 28)
        io.flag(conversation.bCannotBeInterrupted);
    io.flag(conversation.bInvokeBump);
    io.flag(conversation.bInvokeFrob);
    io.flag(conversation.bInvokeSight);
    io.flag(conversation.bInvokeRadius);
    io.integer(conversation.radiusDistance);
    io.flagRefs(conversation.flagRefList);
    io.events(
        conversation, [&io](auto& event) { conEventHeadFields(io, event); },
        [&io, version](auto& event) { conEventFields(io, event, version); });
}

// The header after the version, up to the name block.
template <class Io, class File> void conFileHeaderFields(Io& io, File& file) {
    io.raw8(file.opaqueBytesA);
    io.text(file.opaqueTextA);
    io.raw8(file.opaqueBytesB);
    io.text(file.opaqueTextB);
    io.text(file.audioPackageName);
    io.text(file.notes);
    io.list(file.missions, [&io](auto& mission) { io.integer(mission); });
}

// What follows the name block: the file's opaque value and its conversations.
template <class Io, class File> void conFileConversationsFields(Io& io, File& file) {
    io.integer(file.opaqueValue);
    io.list(file.conversations,
            [&io, version = file.version](auto& conversation) { conConversationFields(io, conversation, version); });
}

// The entries of a name block.
template <class Io, class Names> void conNameBlockFields(Io& io, Names& names) {
    io.list(names, [&io](auto& entry) {
        io.integer(entry.id);
        io.text(entry.name);
    });
}

} // namespace hv::compiler
