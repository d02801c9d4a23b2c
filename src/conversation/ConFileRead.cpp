// Reads a conversation file into the model. Reading never throws and never reads past the bytes: a short
// file sets the reader's truncated flag, every counted loop stops at it, and what was read up to there,
// the record cut short included, stays in the model.
#include "conversation/ConFileFormat.h"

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

ConChoice readChoice(ConReader& reader) {
    ConChoice choice;
    choice.opaqueValue = readConInt(reader);
    choice.choiceText = readConString(reader);
    choice.bDisplayAsSpeech = readConBool(reader);
    const int32_t marker = readConInt(reader);
    choice.bRequiresSkill = marker >= 0;
    choice.skillID = marker;
    if (marker >= 0) {
        choice.skillNeeded = readConString(reader);
        choice.skillLevelNeeded = readConInt(reader);
    }
    choice.choiceLabel = readConString(reader);
    choice.audioFile = readConString(reader);
    choice.flagRefs = readConFlagRefs(reader);
    return choice;
}

void readEventFields(ConReader& reader, ConEvent& event, int32_t version) {
    switch (static_cast<ConEventType>(event.eventType)) {
    case ConEventType::Speech:
        event.speakerName = readConNameRef(reader);
        event.speakingToName = readConNameRef(reader);
        event.speech = readConString(reader);
        event.audioFile = readConString(reader);
        event.bContinued = readConBool(reader);
        event.bBold = readConBool(reader);
        event.speechFont = readConInt(reader);
        break;
    case ConEventType::Choice: {
        event.choiceOpaqueValue = readConInt(reader);
        event.bClearScreen = readConBool(reader);
        const int32_t count = readConInt(reader);
        for (int32_t i = 0; i < count && !reader.truncated; ++i)
            event.choices.push_back(readChoice(reader));
        break;
    }
    case ConEventType::SetFlag:
        event.flagRefs = readConFlagRefs(reader);
        break;
    case ConEventType::CheckFlag:
        event.flagRefs = readConFlagRefs(reader);
        event.setLabel = readConString(reader);
        break;
    case ConEventType::CheckObject:
        event.objectOpaqueValue = readConInt(reader);
        event.objectName = readConString(reader);
        event.failLabel = readConString(reader);
        break;
    case ConEventType::TransferObject:
        event.objectOpaqueValue = readConInt(reader);
        event.objectName = readConString(reader);
        if (version >= 27)
            event.transferCount = readConInt(reader);
        event.fromName = readConNameRef(reader);
        event.toName = readConNameRef(reader);
        event.failLabel = readConString(reader);
        break;
    case ConEventType::MoveCamera:
        event.cameraType = readConInt(reader);
        event.cameraPosition = readConInt(reader);
        event.cameraTransition = readConInt(reader);
        if (event.cameraType == 1) {
            event.rotation.pitch = readConInt(reader);
            event.rotation.yaw = readConInt(reader);
            event.rotation.roll = readConInt(reader);
            event.heightModifier = readConFloat(reader);
            event.centerModifier = readConFloat(reader);
            event.distanceMultiplier = readConFloat(reader);
        } else if (event.cameraType == 2) {
            event.cameraOffset.x = readConFloat(reader);
            event.cameraOffset.y = readConFloat(reader);
            event.cameraOffset.z = readConFloat(reader);
        }
        break;
    case ConEventType::Animation:
        event.eventOwnerName = readConNameRef(reader);
        event.sequence = readConString(reader);
        event.animFlags = readConInt(reader);
        event.animOpaqueA = readConInt(reader);
        event.animOpaqueB = readConInt(reader);
        break;
    case ConEventType::Trade:
        event.eventOwnerName = readConNameRef(reader);
        break;
    case ConEventType::Jump:
        event.jumpLabel = readConString(reader);
        event.conID = readConInt(reader);
        break;
    case ConEventType::RandomLabel: {
        const int32_t count = readConInt(reader);
        for (int32_t i = 0; i < count && !reader.truncated; ++i)
            event.labels.push_back(readConString(reader));
        event.bCycleEvents = readConBool(reader);
        event.bCycleOnce = readConBool(reader);
        event.bCycleRandom = readConBool(reader);
        break;
    }
    case ConEventType::Trigger:
        event.triggerTag = readConString(reader);
        break;
    case ConEventType::AddGoal:
        event.goalName = readConString(reader);
        event.bGoalCompleted = readConBool(reader);
        if (!event.bGoalCompleted) {
            event.goalText = readConString(reader);
            event.bPrimaryGoal = readConBool(reader);
        }
        break;
    case ConEventType::AddNote:
        event.noteText = readConString(reader);
        break;
    case ConEventType::AddSkillPoints:
        event.pointsToAdd = readConInt(reader);
        if (version >= 27)
            event.awardMessage = readConString(reader);
        break;
    case ConEventType::AddCredits:
        event.creditsToAdd = readConInt(reader);
        break;
    case ConEventType::CheckPersona:
        event.personaType = readConInt(reader);
        event.condition = readConInt(reader);
        event.value = readConInt(reader);
        event.jumpLabel = readConString(reader);
        break;
    case ConEventType::Comment:
        event.commentText = readComment(reader);
        break;
    case ConEventType::End:
        break;
    }
}

// Reads the conversation's fields and as many of its events as there are; an unknown event type ends the
// events with its message in `message`.
void readConversation(ConReader& reader, ConConversation& conversation, int32_t version,
                      std::string& message) {
    conversation.opaqueValue = readConInt(reader);
    conversation.conversationID = readConInt(reader);
    conversation.conName = readConString(reader);
    conversation.description = readConString(reader);
    conversation.opaqueBytesA = readConRaw8(reader);
    conversation.opaqueTextA = readConString(reader);
    conversation.opaqueBytesB = readConRaw8(reader);
    conversation.opaqueTextB = readConString(reader);
    conversation.conOwnerName = readConNameRef(reader);
    conversation.bDataLinkCon = readConBool(reader);
    conversation.opaqueTextC = readConString(reader);
    conversation.bDisplayOnce = readConBool(reader);
    conversation.bFirstPerson = readConBool(reader);
    conversation.bNonInteractive = readConBool(reader);
    conversation.bRandomCamera = readConBool(reader);
    conversation.bCanBeInterrupted = readConBool(reader);
    if (version >= 28)
        conversation.bCannotBeInterrupted = readConBool(reader);
    conversation.bInvokeBump = readConBool(reader);
    conversation.bInvokeFrob = readConBool(reader);
    conversation.bInvokeSight = readConBool(reader);
    conversation.bInvokeRadius = readConBool(reader);
    conversation.radiusDistance = readConInt(reader);
    conversation.flagRefList = readConFlagRefs(reader);
    const int32_t count = readConInt(reader);
    for (int32_t i = 0; i < count && !reader.truncated; ++i) {
        ConEvent event;
        event.opaqueValue = readConInt(reader);
        event.eventID = readConInt(reader);
        event.eventType = readConInt(reader);
        event.label = readConString(reader);
        if (static_cast<uint32_t>(event.eventType) >= static_cast<uint32_t>(conEventTypeCount)) {
            reader.truncated = true;
            message = "unknown event type " + std::to_string(event.eventType) + " in " + conversation.conName;
            return;
        }
        readEventFields(reader, event, version);
        conversation.events.push_back(std::move(event));
    }
}

// The entries of a name block; its own reader's flag tells whether the entries fitted.
void readNameBlock(ConReader& block, std::vector<ConNameEntry>& names) {
    const int32_t count = readConInt(block);
    for (int32_t i = 0; i < count && !block.truncated; ++i) {
        ConNameEntry& entry = names.emplace_back();
        entry.id = readConInt(block);
        entry.name = readConString(block);
    }
}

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
    file.opaqueBytesA = readConRaw8(reader);
    file.opaqueTextA = readConString(reader);
    file.opaqueBytesB = readConRaw8(reader);
    file.opaqueTextB = readConString(reader);
    file.audioPackageName = readConString(reader);
    file.notes = readConString(reader);
    const int32_t missionCount = readConInt(reader);
    for (int32_t i = 0; i < missionCount && !reader.truncated; ++i)
        file.missions.push_back(readConInt(reader));

    // A block longer than its entries need is accepted; one too short for them leaves the rest of the file
    // to be read and fails only at the end.
    ConReader block{.bytes = readConBytes(reader, readConInt(reader)), .position = 0, .truncated = false};
    if (!block.bytes.empty())
        readNameBlock(block, file.names);

    file.opaqueValue = readConInt(reader);
    const int32_t conversationCount = readConInt(reader);
    std::string message;
    for (int32_t i = 0; i < conversationCount && !reader.truncated; ++i)
        readConversation(reader, file.conversations.emplace_back(), file.version, message);
    if (reader.truncated || block.truncated)
        return fail(message.empty() ? truncatedMessage : message);
    return true;
}

} // namespace hv::compiler
