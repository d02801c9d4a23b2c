// The preview's steps: the driver, and the steps of the event types that need more than a line.
#include "conversation/ConPreview.h"

#include "conversation/ConEventRules.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace hv::compiler {

int32_t conSaturatingAdd(int32_t total, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(total) + amount;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool conFlagsMatch(const std::vector<ConFlagRef>& refs, const std::map<std::string, bool>& flags) {
    return std::all_of(refs.begin(), refs.end(), [&](const ConFlagRef& ref) {
        const auto found = flags.find(ref.flagName);
        return (found != flags.end() && found->second) == ref.value;
    });
}

bool conPersonaTestHolds(int32_t condition, int32_t v, int32_t k) {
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

bool conPreviewChoice(const ConPreviewRun& run, const ConEvent& event, ConPreviewState& s, int32_t choice) {
    if (choice < 0 || static_cast<size_t>(choice) >= event.choices.size() ||
        !conChoiceAvailable(event.choices[static_cast<size_t>(choice)], s)) {
        s.event = static_cast<int32_t>(run.index);
        return false;
    }
    s.event = run.conversation.findLabel(event.choices[static_cast<size_t>(choice)].choiceLabel);
    return true;
}

bool conPreviewJump(const ConPreviewRun& run, const ConEvent& event, ConPreviewState& s, int32_t) {
    const ConConversation& current = run.conversation;
    if (event.conID < 0 || event.conID == current.conversationID) {
        // Within the conversation an empty label goes on with the next event.
        if (!event.jumpLabel.empty())
            s.event = current.findLabel(event.jumpLabel);
        return true;
    }
    const std::vector<ConConversation>& all = run.file.conversations;
    const auto target = std::find_if(
        all.begin(), all.end(), [&](const ConConversation& c) { return c.conversationID == event.conID; });
    if (target == all.end()) {
        s.event = -1;
        return true;
    }
    s.conversation = static_cast<uint64_t>(target - all.begin());
    s.event = target->findLabel(event.jumpLabel);
    return true;
}

bool conChoiceAvailable(const ConChoice& choice, const ConPreviewState& state) {
    return conFlagsMatch(choice.flagRefs, state.flags);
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
    const ConEventKind* kind = conEventKind(e);
    if (!kind || !kind->preview)
        return true;
    return kind->preview(ConPreviewRun{.file = *this, .conversation = current, .index = x}, e, s, choice);
}

} // namespace hv::compiler
