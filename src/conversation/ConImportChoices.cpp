#include "conversation/ConAudioPaths.h"
#include "conversation/ConImport.h"
#include "conversation/ConObjectProperties.h"

#include "core/AsciiCase.h"
#include "core/UObject.h"

#include <unordered_set>

namespace hv::compiler {

namespace {

void noteSpeaker(ConImport& state, const UObject* speech) {
    state.speakerName = getTextProperty(speech, "speakerName");
    if (!equalsIgnoreCase(state.speakerName, conPlayerName))
        state.lastOtherSpeaker = state.speakerName;
}

// Puts a player line S and a jump J after `cur` for one choice shown as speech; returns J. Picking the choice
// now goes to S, and J goes on where the choice went before.
UObject* insertChoiceSpeech(ConImport& state, UObject* choice, UObject* cur, UObject* after) {
    UObject* speech = state.make(state.classes.events[0]);
    UObject* jump = state.make(state.classes.events[9]);
    setByteProperty(speech, "eventType", 0);
    setObjectProperty(speech, "Conversation", state.conversation);
    setByteProperty(jump, "eventType", 9);
    setObjectProperty(jump, "jumpCon", state.conversation);

    const std::string label = "ChoiceSpeechLabel_" + std::to_string(state.choiceSpeechLabelCount++);
    setIntProperty(jump, "conID", -1);
    setTextProperty(speech, "Label", label);
    setTextProperty(speech, "speakerName", std::string(conPlayerName));
    setTextProperty(speech, "speakingToName", state.lastOtherSpeaker);

    UObject* line = state.make(state.classes.speech);
    setObjectProperty(speech, "ConSpeech", line);
    setTextProperty(line, "Speech", getTextProperty(choice, "choiceText"));
    setIntProperty(line, "soundID", getIntProperty(choice, "soundID"));

    setTextProperty(jump, "jumpLabel", getTextProperty(choice, "choiceLabel"));
    setTextProperty(choice, "choiceLabel", label);

    setObjectProperty(cur, "nextEvent", speech);
    setObjectProperty(speech, "nextEvent", jump);
    setObjectProperty(jump, "nextEvent", after);
    return jump;
}

} // namespace

// The import made the chains walked here, so they end; the sets only guard against walking one twice.
void rewriteChoicesAsSpeech(ConImport& state) {
    std::unordered_set<const UObject*> seenEvents;
    for (UObject* event = getObjectProperty(state.conversation, "eventList"); event && seenEvents.insert(event).second;
         event = getObjectProperty(event, "nextEvent")) {
        const uint8_t type = getByteProperty(event, "eventType");
        if (type == 0) {
            noteSpeaker(state, event);
            continue;
        }
        if (type != 1)
            continue;
        UObject* after = getObjectProperty(event, "nextEvent");
        UObject* cur = event;
        std::unordered_set<const UObject*> seenChoices;
        for (UObject* choice = getObjectProperty(event, "ChoiceList"); choice && seenChoices.insert(choice).second;
             choice = getObjectProperty(choice, "nextChoice"))
            if (getBoolProperty(choice, "bDisplayAsSpeech"))
                cur = insertChoiceSpeech(state, choice, cur, after);
        // The walk goes on after the last inserted jump: the inserted events are not visited.
        event = cur;
    }
}

} // namespace hv::compiler
