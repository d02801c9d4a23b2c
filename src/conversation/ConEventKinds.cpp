// The table of event types, and the summaries its rows give.
#include "conversation/ConEventKinds.h"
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

namespace {

// The rows, indexed by type code.
const std::array<ConEventKind, conEventTypeCount> conEventKinds = {{
    // Speech
    {.text = &ConEvent::speech,
     .summary = [](const ConEvent& e, int32_t) { return e.speakerName + ": " + e.speech; }},
    // Choice
    {.jumpsFromChoices = true,
     .summary = [](const ConEvent& e, int32_t) { return choicesSummary(e.choices); }},
    // Set Flag
    {.summary = [](const ConEvent& e, int32_t) { return conFlagsSummary(e.flagRefs); }},
    // Check Flag
    {.jumpLabel = &ConEvent::setLabel,
     .summary = [](const ConEvent& e,
                   int32_t) { return "if " + conFlagsSummary(e.flagRefs) + " -> " + e.setLabel; }},
    // Check Object
    {.jumpLabel = &ConEvent::failLabel,
     .summary = [](const ConEvent& e, int32_t) { return e.objectName + " else -> " + e.failLabel; }},
    // Transfer Object
    {.jumpLabel = &ConEvent::failLabel,
     .summary =
         [](const ConEvent& e, int32_t) {
             return std::to_string(e.transferCount) + " " + e.objectName + " " + e.fromName + " -> " +
                    e.toName;
         }},
    // Move Camera
    {.summary = [](const ConEvent& e, int32_t) { return cameraSummary(e); }},
    // Animation
    {.summary = [](const ConEvent& e, int32_t) { return e.eventOwnerName + " plays " + e.sequence; }},
    // Trade
    {.summary = [](const ConEvent& e, int32_t) { return e.eventOwnerName; }},
    // Jump
    {.jumpLabel = &ConEvent::jumpLabel, .summary = jumpSummary},
    // Random Label
    {.jumpLabelList = &ConEvent::labels,
     .summary = [](const ConEvent& e, int32_t) { return joined(e.labels, ", "); }},
    // Trigger
    {.summary = [](const ConEvent& e, int32_t) { return e.triggerTag; }},
    // Add Goal
    {.text = &ConEvent::goalText,
     .summary =
         [](const ConEvent& e, int32_t) {
             return e.bGoalCompleted ? e.goalName + " completed" : e.goalName + ": " + e.goalText;
         }},
    // Add Note
    {.text = &ConEvent::noteText, .summary = [](const ConEvent& e, int32_t) { return e.noteText; }},
    // Add Skill Points
    {.text = &ConEvent::awardMessage,
     .summary = [](const ConEvent& e,
                   int32_t) { return std::to_string(e.pointsToAdd) + " " + e.awardMessage; }},
    // Add Credits
    {.summary = [](const ConEvent& e, int32_t) { return std::to_string(e.creditsToAdd); }},
    // Check Persona
    {.jumpLabel = &ConEvent::jumpLabel,
     .summary =
         [](const ConEvent& e, int32_t) {
             return std::string(clampedName(conPersonaNames, e.personaType)) + " " +
                    clampedName(conConditionTexts, e.condition) + " " + std::to_string(e.value) + " -> " +
                    e.jumpLabel;
         }},
    // Comment
    {.text = &ConEvent::commentText, .summary = [](const ConEvent& e, int32_t) { return e.commentText; }},
    // End
    {.summary = [](const ConEvent&, int32_t) { return std::string(); }},
}};

} // namespace

const ConEventKind* conEventKind(const ConEvent& event) {
    if (static_cast<uint32_t>(event.eventType) >= static_cast<uint32_t>(conEventTypeCount))
        return nullptr;
    return &conEventKinds[static_cast<size_t>(event.eventType)];
}

std::string conEventSummary(const ConEvent& event, int32_t ownConversationID) {
    const ConEventKind* kind = conEventKind(event);
    return kind ? kind->summary(event, ownConversationID) : std::string();
}

} // namespace hv::compiler
