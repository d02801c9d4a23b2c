/*
 * Checks a conversation file for duplicate names and ids, missing owners, repeated labels and
 * jumps that lead nowhere, and returns one line of text per problem. validateConFile first gathers
 * all labels of a conversation and then lets checkEvents test each event's jumps against them.
 * What an event can jump to comes from its ConEventKind, which may also supply a check of its own.
 * Problems are collected and do not stop the run, so an empty result means none were found.
 */
#include "conversation/ConChecks.h"

#include "conversation/ConEventRules.h"

#include <set>

namespace hv::compiler {

namespace {

// Returns the first match when ids repeat, as a pointer into the file's own list, or null.
const ConConversation* findConversation(const ConFile& file, int32_t id) {
    for (const ConConversation& conversation : file.conversations)
        if (conversation.conversationID == id)
            return &conversation;
    return nullptr;
}

// Lines about the conversation's events; `labels` holds every label of the conversation, upper-cased.
void checkEvents(const ConFile& file, const ConConversation& conversation,
                 const std::set<std::string>& labels, std::vector<std::string>& lines) {
    for (size_t i = 0; i < conversation.events.size(); ++i) {
        const ConEvent& event = conversation.events[i];
        const std::string prefix = conversation.conName + ": event " + std::to_string(i);
        const ConEventKind* kind = conEventKind(event);
        const ConCheckSite site{.file = file, .conversation = conversation, .prefix = prefix};
        // A kind's own check returns true when it has dealt with the event, which skips the label
        // test below. On false, the labels are looked up in this conversation.
        if (kind && kind->check && kind->check(site, event, lines))
            continue;
        for (const std::string& label : conEventJumpLabels(event))
            if (!labels.contains(toUpperCopy(label)))
                lines.push_back(prefix + " jumps to missing label " + label);
    }
}

} // namespace

bool conCheckJump(const ConCheckSite& site, const ConEvent& event, std::vector<std::string>& lines) {
    // A negative id or the conversation's own id means a local jump, which is left to the caller's
    // label test.
    if (event.conID < 0 || event.conID == site.conversation.conversationID)
        return false;
    const ConConversation* target = findConversation(site.file, event.conID);
    if (!target)
        lines.push_back(site.prefix + " jumps to missing conversation " + std::to_string(event.conID));
    else if (!event.jumpLabel.empty() && target->findLabel(event.jumpLabel) < 0)
        lines.push_back(site.prefix + " jumps to missing label " + event.jumpLabel + " in " +
                        target->conName);
    // True even when a problem was reported, because the label belongs to the other conversation
    // and must not be sought in this one. An empty label is accepted as long as the target exists.
    return true;
}

// Collects labels from up to three places, as the kind directs: the choices, a single member and a
// list member. Empty labels are dropped, repeats are kept, and an event of unknown kind yields
// none.
std::vector<std::string> conEventJumpLabels(const ConEvent& event) {
    std::vector<std::string> labels;
    const auto add = [&](const std::string& label) {
        if (!label.empty())
            labels.push_back(label);
    };
    const ConEventKind* kind = conEventKind(event);
    if (!kind)
        return labels;
    if (kind->jumpsFromChoices)
        for (const ConChoice& choice : event.choices)
            add(choice.choiceLabel);
    if (kind->jumpLabel)
        add(event.*kind->jumpLabel);
    if (kind->jumpLabelList)
        for (const std::string& label : event.*kind->jumpLabelList)
            add(label);
    return labels;
}

std::vector<std::string> validateConFile(const ConFile& file) {
    std::vector<std::string> lines;
    std::set<std::string> names;
    std::set<int32_t> ids;
    for (const ConConversation& conversation : file.conversations) {
        const std::string& name = conversation.conName;
        const std::string id = std::to_string(conversation.conversationID);
        // A nameless conversation is named by its id and takes no part in the duplicate-name check.
        if (name.empty())
            lines.push_back("conversation " + id + " has no name");
        else if (!names.insert(name).second)
            lines.push_back(name + ": duplicate conversation name");
        if (!ids.insert(conversation.conversationID).second)
            lines.push_back(name + ": duplicate conversation id " + id);
        // A data link conversation may lack an owner; its speech audio path does not use one
        // either.
        if (conversation.conOwnerName.empty() && !conversation.bDataLinkCon)
            lines.push_back(name + ": no owner");
        if (conversation.events.empty())
            continue;

        // The set is completed before any jump is checked, so that an event can jump forward to a
        // later label. Of several equal labels, each one after the first is reported.
        std::set<std::string> labels;
        for (size_t k = 0; k < conversation.events.size(); ++k) {
            const std::string& label = conversation.events[k].label;
            if (!label.empty() && !labels.insert(toUpperCopy(label)).second)
                lines.push_back(name + ": event " + std::to_string(k) + " repeats label " + label);
        }
        checkEvents(file, conversation, labels, lines);
    }
    return lines;
}

} // namespace hv::compiler
