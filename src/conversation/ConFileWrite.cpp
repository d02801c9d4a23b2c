// Writes a model as a conversation file in the model's own version: fields a version lacks are left out.
#include "conversation/ConFileFormat.h"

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

void writeChoice(ConWriter& writer, const ConChoice& choice) {
    writeConInt(writer, choice.opaqueValue);
    writeConString(writer, choice.choiceText);
    writeConBool(writer, choice.bDisplayAsSpeech);
    // The marker is the skill id, and -1 for a choice that needs no skill.
    const int32_t marker = choice.bRequiresSkill ? (choice.skillID < 0 ? 0 : choice.skillID) : -1;
    writeConInt(writer, marker);
    if (marker >= 0) {
        writeConString(writer, choice.skillNeeded);
        writeConInt(writer, choice.skillLevelNeeded);
    }
    writeConString(writer, choice.choiceLabel);
    writeConString(writer, choice.audioFile);
    writeConFlagRefs(writer, choice.flagRefs);
}

void writeEventFields(ConWriter& writer, const ConEvent& event, int32_t version) {
    switch (static_cast<ConEventType>(event.eventType)) {
    case ConEventType::Speech:
        writeConNameRef(writer, event.speakerName);
        writeConNameRef(writer, event.speakingToName);
        writeConString(writer, event.speech);
        writeConString(writer, event.audioFile);
        writeConBool(writer, event.bContinued);
        writeConBool(writer, event.bBold);
        writeConInt(writer, event.speechFont);
        break;
    case ConEventType::Choice:
        writeConInt(writer, event.choiceOpaqueValue);
        writeConBool(writer, event.bClearScreen);
        writeConInt(writer, static_cast<int32_t>(event.choices.size()));
        for (const ConChoice& choice : event.choices)
            writeChoice(writer, choice);
        break;
    case ConEventType::SetFlag:
        writeConFlagRefs(writer, event.flagRefs);
        break;
    case ConEventType::CheckFlag:
        writeConFlagRefs(writer, event.flagRefs);
        writeConString(writer, event.setLabel);
        break;
    case ConEventType::CheckObject:
        writeConInt(writer, event.objectOpaqueValue);
        writeConString(writer, event.objectName);
        writeConString(writer, event.failLabel);
        break;
    case ConEventType::TransferObject:
        writeConInt(writer, event.objectOpaqueValue);
        writeConString(writer, event.objectName);
        if (version >= 27)
            writeConInt(writer, event.transferCount);
        writeConNameRef(writer, event.fromName);
        writeConNameRef(writer, event.toName);
        writeConString(writer, event.failLabel);
        break;
    case ConEventType::MoveCamera:
        writeConInt(writer, event.cameraType);
        writeConInt(writer, event.cameraPosition);
        writeConInt(writer, event.cameraTransition);
        if (event.cameraType == 1) {
            writeConInt(writer, event.rotation.pitch);
            writeConInt(writer, event.rotation.yaw);
            writeConInt(writer, event.rotation.roll);
            writeConFloat(writer, event.heightModifier);
            writeConFloat(writer, event.centerModifier);
            writeConFloat(writer, event.distanceMultiplier);
        } else if (event.cameraType == 2) {
            writeConFloat(writer, event.cameraOffset.x);
            writeConFloat(writer, event.cameraOffset.y);
            writeConFloat(writer, event.cameraOffset.z);
        }
        break;
    case ConEventType::Animation:
        writeConNameRef(writer, event.eventOwnerName);
        writeConString(writer, event.sequence);
        writeConInt(writer, event.animFlags);
        writeConInt(writer, event.animOpaqueA);
        writeConInt(writer, event.animOpaqueB);
        break;
    case ConEventType::Trade:
        writeConNameRef(writer, event.eventOwnerName);
        break;
    case ConEventType::Jump:
        writeConString(writer, event.jumpLabel);
        writeConInt(writer, event.conID);
        break;
    case ConEventType::RandomLabel:
        writeConInt(writer, static_cast<int32_t>(event.labels.size()));
        for (const std::string& label : event.labels)
            writeConString(writer, label);
        writeConBool(writer, event.bCycleEvents);
        writeConBool(writer, event.bCycleOnce);
        writeConBool(writer, event.bCycleRandom);
        break;
    case ConEventType::Trigger:
        writeConString(writer, event.triggerTag);
        break;
    case ConEventType::AddGoal:
        writeConString(writer, event.goalName);
        writeConBool(writer, event.bGoalCompleted);
        if (!event.bGoalCompleted) {
            writeConString(writer, event.goalText);
            writeConBool(writer, event.bPrimaryGoal);
        }
        break;
    case ConEventType::AddNote:
        writeConString(writer, event.noteText);
        break;
    case ConEventType::AddSkillPoints:
        writeConInt(writer, event.pointsToAdd);
        if (version >= 27)
            writeConString(writer, event.awardMessage);
        break;
    case ConEventType::AddCredits:
        writeConInt(writer, event.creditsToAdd);
        break;
    case ConEventType::CheckPersona:
        writeConInt(writer, event.personaType);
        writeConInt(writer, event.condition);
        writeConInt(writer, event.value);
        writeConString(writer, event.jumpLabel);
        break;
    case ConEventType::Comment:
        writeComment(writer, event.commentText);
        break;
    case ConEventType::End:
        break;
    }
}

void writeConversation(ConWriter& writer, const ConConversation& conversation, int32_t version) {
    writeConInt(writer, conversation.opaqueValue);
    writeConInt(writer, conversation.conversationID);
    writeConString(writer, conversation.conName);
    writeConString(writer, conversation.description);
    writeConRaw8(writer, conversation.opaqueBytesA);
    writeConString(writer, conversation.opaqueTextA);
    writeConRaw8(writer, conversation.opaqueBytesB);
    writeConString(writer, conversation.opaqueTextB);
    writeConNameRef(writer, conversation.conOwnerName);
    writeConBool(writer, conversation.bDataLinkCon);
    writeConString(writer, conversation.opaqueTextC);
    writeConBool(writer, conversation.bDisplayOnce);
    writeConBool(writer, conversation.bFirstPerson);
    writeConBool(writer, conversation.bNonInteractive);
    writeConBool(writer, conversation.bRandomCamera);
    writeConBool(writer, conversation.bCanBeInterrupted);
    if (version >= 28)
        writeConBool(writer, conversation.bCannotBeInterrupted);
    writeConBool(writer, conversation.bInvokeBump);
    writeConBool(writer, conversation.bInvokeFrob);
    writeConBool(writer, conversation.bInvokeSight);
    writeConBool(writer, conversation.bInvokeRadius);
    writeConInt(writer, conversation.radiusDistance);
    writeConFlagRefs(writer, conversation.flagRefList);
    writeConInt(writer, static_cast<int32_t>(conversation.events.size()));
    for (const ConEvent& event : conversation.events) {
        writeConInt(writer, event.opaqueValue);
        writeConInt(writer, event.eventID);
        writeConInt(writer, event.eventType);
        writeConString(writer, event.label);
        writeEventFields(writer, event, version);
    }
}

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
    writeConRaw8(writer, file.opaqueBytesA);
    writeConString(writer, file.opaqueTextA);
    writeConRaw8(writer, file.opaqueBytesB);
    writeConString(writer, file.opaqueTextB);
    writeConString(writer, file.audioPackageName);
    writeConString(writer, file.notes);
    writeConInt(writer, static_cast<int32_t>(file.missions.size()));
    for (int32_t mission : file.missions)
        writeConInt(writer, mission);

    ConWriter block;
    writeConInt(block, static_cast<int32_t>(writer.names.size()));
    for (const ConNameEntry& entry : writer.names) {
        writeConInt(block, entry.id);
        writeConString(block, entry.name);
    }
    writeConInt(writer, static_cast<int32_t>(block.out.size()));
    writer.out += block.out;

    writeConInt(writer, file.opaqueValue);
    writeConInt(writer, static_cast<int32_t>(file.conversations.size()));
    for (const ConConversation& conversation : file.conversations)
        writeConversation(writer, conversation, file.version);
    return std::move(writer.out);
}

} // namespace hv::compiler
