// The summaries of the event types that need more than a line, and the event summary itself.
#include "conversation/ConSummary.h"
#include "conversation/ConEventRules.h"

namespace hv::compiler {

std::string conJoined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    // The separator goes before each part except the first, so no parts give an empty text and a
    // single part stands alone.
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? separator : "") + parts[i];
    return text;
}

std::string conChoicesSummary(const std::vector<ConChoice>& choices) {
    std::vector<std::string> parts;
    for (const ConChoice& choice : choices)
        parts.push_back(choice.choiceText + " -> " + choice.choiceLabel);
    return conJoined(parts, " | ");
}

std::string conCameraSummary(const ConEvent& event) {
    std::string text = conClampedName(conCameraTypeNames, event.cameraType);
    // Only camera type 0 adds a position: type 0 with position 4 reads "Predefined Shoulder Left".
    if (event.cameraType == 0)
        text += std::string(" ") + conClampedName(conCameraPositionNames, event.cameraPosition);
    return text;
}

std::string conJumpSummary(const ConEvent& event, int32_t ownConversationID) {
    std::string text = "-> " + event.jumpLabel;
    // A negative id, like the conversation's own, adds nothing. With own id 5, a conID of 7
    // appends " (conversation 7)", while 5 or -1 leaves just the label.
    if (event.conID >= 0 && event.conID != ownConversationID)
        text += " (conversation " + std::to_string(event.conID) + ")";
    return text;
}

std::string conFlagsSummary(const std::vector<ConFlagRef>& flags) {
    std::vector<std::string> parts;
    for (const ConFlagRef& flag : flags)
        parts.push_back(flag.flagName + "=" + (flag.value ? "True" : "False"));
    return conJoined(parts, ", ");
}

std::string conEventSummary(const ConEvent& event, int32_t ownConversationID) {
    const ConEventKind* kind = conEventKind(event);
    // The text comes from the summary function of the event's kind; an event without a kind gets
    // an empty one.
    return kind ? kind->summary(event, ownConversationID) : std::string();
}

} // namespace hv::compiler
