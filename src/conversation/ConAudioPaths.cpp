/*
 * Builds the relative names of recorded audio by counting events from the start of a conversation
 * up to the given one. The numbers depend on position alone, so inserting or moving a speech or
 * choice event can rename the files of later ones.
 */
#include "conversation/ConAudioPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace hv::compiler {

namespace {

// Pads to at least two digits and cuts nothing off: 7 gives "07" and 123 gives "123".
std::string twoDigits(size_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%02zu", number);
    return text;
}

bool isOfType(const ConEvent& event, ConEventType type) {
    return event.eventType == static_cast<int32_t>(type);
}

} // namespace

std::string conSpeechAudioPath(const ConConversation& conversation, size_t eventIndex) {
    if (eventIndex >= conversation.events.size())
        return {};
    const std::string& speaker = conversation.events[eventIndex].speakerName;
    // Each speaker's speeches are numbered on their own, from 1, the event itself included.
    const auto upTo = conversation.events.begin() + static_cast<std::ptrdiff_t>(eventIndex) + 1;
    // With speeches by A, B and A at indexes 0 to 2, index 2 gives number 2 for A and index 1
    // gives 1 for B. Speaker names must match exactly, including letter case.
    const auto number =
        static_cast<size_t>(std::count_if(conversation.events.begin(), upTo, [&](const ConEvent& e) {
            return isOfType(e, ConEventType::Speech) && e.speakerName == speaker;
        }));
    const std::string folder = conversation.bDataLinkCon
                                   ? "DiveRizo\\" + conversation.conName + "\\"
                                   : conversation.conOwnerName + "\\" + conversation.conName + "\\";
    return folder + speaker + twoDigits(number) + ".mp3";
}

std::string conChoiceAudioPath(const ConConversation& conversation, size_t eventIndex, size_t choiceIndex) {
    // The end is one past the event, so that it counts itself; the clamp keeps the range inside
    // the list.
    const size_t end = eventIndex < conversation.events.size() ? eventIndex + 1 : conversation.events.size();
    const auto number = static_cast<size_t>(std::count_if(
        conversation.events.begin(), conversation.events.begin() + static_cast<std::ptrdiff_t>(end),
        [](const ConEvent& e) { return isOfType(e, ConEventType::Choice); }));
    // The letter is 'a' moved on by the index, one byte whatever it becomes.
    const char letter = static_cast<char>('a' + choiceIndex);
    // Choice index 2 of the second Choice event ends in "Choice02c.mp3".
    return conversation.conOwnerName + "\\" + conversation.conName + "\\Choice" + twoDigits(number) + letter +
           ".mp3";
}

} // namespace hv::compiler
