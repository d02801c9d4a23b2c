#include "conversation/ConPreview.h"

#include "conversation/ConAudioPaths.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace hv::compiler {

namespace {

// Totals stop at the limits of their width instead of wrapping.
int32_t saturatingAdd(int32_t total, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(total) + amount;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool flagsMatch(const std::vector<ConFlagRef>& refs, const std::map<std::string, bool>& flags) {
    return std::all_of(refs.begin(), refs.end(), [&](const ConFlagRef& ref) {
        const auto found = flags.find(ref.flagName);
        return (found != flags.end() && found->second) == ref.value;
    });
}

bool personaTestHolds(int32_t condition, int32_t v, int32_t k) {
    switch (condition) {
    case 0:
        return v < k;
    case 1:
        return v <= k;
    case 2:
        return v == k;
    case 3:
        return v >= k;
    default: // 4 ">", and any code outside the list
        return v > k;
    }
}

void runJump(const ConFile& file, const ConConversation& current, const ConEvent& event, ConPreviewState& s) {
    if (event.conID < 0 || event.conID == current.conversationID) {
        // Within the conversation an empty label goes on with the next event.
        if (!event.jumpLabel.empty())
            s.event = current.findLabel(event.jumpLabel);
        return;
    }
    const auto target =
        std::find_if(file.conversations.begin(), file.conversations.end(),
                     [&](const ConConversation& c) { return c.conversationID == event.conID; });
    if (target == file.conversations.end()) {
        s.event = -1;
        return;
    }
    s.conversation = static_cast<uint64_t>(target - file.conversations.begin());
    s.event = target->findLabel(event.jumpLabel);
}

} // namespace

bool conChoiceAvailable(const ConChoice& choice, const ConPreviewState& state) {
    return flagsMatch(choice.flagRefs, state.flags);
}

void ConFile::startPreview(size_t conversationIndex, ConPreviewState& state) const {
    state.conversation = conversationIndex;
    state.event =
        conversationIndex < conversations.size() && !conversations[conversationIndex].events.empty() ? 0 : -1;
}

// A jump to a label that no event bears, or to the empty label, sets the event to -1: the preview ends.
bool ConFile::previewStep(ConPreviewState& s, int32_t choice) const {
    // The state names conversations and events by index; edits since may have taken them away.
    if (s.conversation >= conversations.size() || s.event < 0)
        return false;
    const ConConversation& current = conversations[s.conversation];
    const auto x = static_cast<size_t>(s.event);
    if (x >= current.events.size()) {
        s.event = -1;
        return false;
    }
    const ConEvent& e = current.events[x];
    s.event = x + 1 < current.events.size() ? static_cast<int32_t>(x + 1) : -1;

    switch (static_cast<ConEventType>(e.eventType)) {
    case ConEventType::Choice: {
        if (choice < 0 || static_cast<size_t>(choice) >= e.choices.size() ||
            !conChoiceAvailable(e.choices[static_cast<size_t>(choice)], s)) {
            s.event = static_cast<int32_t>(x);
            return false;
        }
        s.event = current.findLabel(e.choices[static_cast<size_t>(choice)].choiceLabel);
        break;
    }
    case ConEventType::SetFlag:
        for (const ConFlagRef& ref : e.flagRefs)
            s.flags[ref.flagName] = ref.value;
        break;
    case ConEventType::CheckFlag:
        if (flagsMatch(e.flagRefs, s.flags))
            s.event = current.findLabel(e.setLabel);
        break;
    case ConEventType::CheckObject:
        if (s.objects[e.objectName] <= 0)
            s.event = current.findLabel(e.failLabel);
        break;
    case ConEventType::TransferObject:
        if (e.toName == conPlayerName)
            s.objects[e.objectName] = saturatingAdd(s.objects[e.objectName], e.transferCount);
        else if (e.fromName == conPlayerName)
            s.objects[e.objectName] = saturatingAdd(s.objects[e.objectName], -int64_t{e.transferCount});
        break;
    case ConEventType::Jump:
        runJump(*this, current, e, s);
        break;
    case ConEventType::RandomLabel:
        if (!e.labels.empty()) {
            uint64_t& counter = s.randomCounters[{s.conversation, x}];
            s.event = current.findLabel(e.labels[counter % e.labels.size()]);
            ++counter;
        }
        break;
    case ConEventType::AddSkillPoints:
        s.skillPoints = saturatingAdd(s.skillPoints, e.pointsToAdd);
        break;
    case ConEventType::AddCredits:
        s.credits = saturatingAdd(s.credits, e.creditsToAdd);
        break;
    case ConEventType::CheckPersona: {
        const int32_t v = e.personaType == 0 ? s.credits : e.personaType == 1 ? s.health : s.skillPoints;
        if (personaTestHolds(e.condition, v, e.value))
            s.event = current.findLabel(e.jumpLabel);
        break;
    }
    case ConEventType::End:
        s.event = -1;
        break;
    default:
        break;
    }
    return true;
}

} // namespace hv::compiler
