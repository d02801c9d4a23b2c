#include "conversation/ConSummary.h"

#include "core/IntMath.h"

#include <array>
#include <cstddef>

namespace hv::compiler {

namespace {

// The entry a code names, a code outside the list taking its nearest end.
template <size_t N> const char* clampedName(const std::array<const char*, N>& names, int32_t code) {
    return names[static_cast<size_t>(intClamp(code, 0, static_cast<int32_t>(N) - 1))];
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? separator : "") + parts[i];
    return text;
}

std::string choicesSummary(const std::vector<ConChoice>& choices) {
    std::vector<std::string> parts;
    for (const ConChoice& choice : choices)
        parts.push_back(choice.choiceText + " -> " + choice.choiceLabel);
    return joined(parts, " | ");
}

std::string cameraSummary(const ConEvent& event) {
    std::string text = clampedName(conCameraTypeNames, event.cameraType);
    if (event.cameraType == 0)
        text += std::string(" ") + clampedName(conCameraPositionNames, event.cameraPosition);
    return text;
}

std::string jumpSummary(const ConEvent& event, int32_t ownConversationID) {
    std::string text = "-> " + event.jumpLabel;
    if (event.conID >= 0 && event.conID != ownConversationID)
        text += " (conversation " + std::to_string(event.conID) + ")";
    return text;
}

} // namespace

std::string conFlagsSummary(const std::vector<ConFlagRef>& flags) {
    std::vector<std::string> parts;
    for (const ConFlagRef& flag : flags)
        parts.push_back(flag.flagName + "=" + (flag.value ? "True" : "False"));
    return joined(parts, ", ");
}

std::string conEventSummary(const ConEvent& e, int32_t ownConversationID) {
    switch (static_cast<ConEventType>(e.eventType)) {
    case ConEventType::Speech:
        return e.speakerName + ": " + e.speech;
    case ConEventType::Choice:
        return choicesSummary(e.choices);
    case ConEventType::SetFlag:
        return conFlagsSummary(e.flagRefs);
    case ConEventType::CheckFlag:
        return "if " + conFlagsSummary(e.flagRefs) + " -> " + e.setLabel;
    case ConEventType::CheckObject:
        return e.objectName + " else -> " + e.failLabel;
    case ConEventType::TransferObject:
        return std::to_string(e.transferCount) + " " + e.objectName + " " + e.fromName + " -> " + e.toName;
    case ConEventType::MoveCamera:
        return cameraSummary(e);
    case ConEventType::Animation:
        return e.eventOwnerName + " plays " + e.sequence;
    case ConEventType::Trade:
        return e.eventOwnerName;
    case ConEventType::Jump:
        return jumpSummary(e, ownConversationID);
    case ConEventType::RandomLabel:
        return joined(e.labels, ", ");
    case ConEventType::Trigger:
        return e.triggerTag;
    case ConEventType::AddGoal:
        return e.bGoalCompleted ? e.goalName + " completed" : e.goalName + ": " + e.goalText;
    case ConEventType::AddNote:
        return e.noteText;
    case ConEventType::AddSkillPoints:
        return std::to_string(e.pointsToAdd) + " " + e.awardMessage;
    case ConEventType::AddCredits:
        return std::to_string(e.creditsToAdd);
    case ConEventType::CheckPersona:
        return std::string(clampedName(conPersonaNames, e.personaType)) + " " +
               clampedName(conConditionTexts, e.condition) + " " + std::to_string(e.value) + " -> " +
               e.jumpLabel;
    case ConEventType::Comment:
        return e.commentText;
    case ConEventType::End:
        break;
    }
    return {};
}

} // namespace hv::compiler
