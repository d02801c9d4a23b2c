// The davizoz words that edit the selected event, the preview step, and adding an event by type.
#include "editor/conversations/ConversationEditor.h"
#include "editor/conversations/ConversationWords.h"

#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

#include "conversation/ConAudioPaths.h"
#include "conversation/ConEdits.h"
#include "conversation/ConEventKinds.h"
#include "conversation/ConSummary.h"

#include <algorithm>

namespace hv::editor {

namespace {

using compiler::ConEventType;

// Edits the selected event by command word, plays the preview one step at a time into the
// transcript, and inserts new events. eventCommand runs after davIzozCommand has made sure that an
// event is selected, while addConversationEvent checks for a conversation itself. Changes to the
// selection or the label set conLabelEvent to -1, so that the label box is filled again. The
// preview step follows the preview's own conversation and event, not the selection.
bool isType(const compiler::ConEvent& event, ConEventType type) {
    return event.eventType == static_cast<int32_t>(type);
}

// The field "text" or "target" writes for the event's type; null for a type without one.
std::string* eventWordField(compiler::ConEvent& event, const std::string& word) {
    // The kind holds pointers to members, so one word can write a different string for each event
    // type. Every word other than "text" gets the jump label, so callers should pass just the two.
    const compiler::ConEventKind* kind = compiler::conEventKind(event);
    std::string compiler::ConEvent::*field = !kind ? nullptr : word == "text" ? kind->text : kind->jumpLabel;
    return field ? &(event.*field) : nullptr;
}

} // namespace

bool ConversationEditor::eventCommand(const std::string& word, std::istream& in) {
    ConEditorState& s = state_;
    compiler::ConConversation& conversation = *selectedConversation();
    compiler::ConEvent& event = *selectedEvent();
    const size_t index = static_cast<size_t>(s.conSelectedEvent);

    if (word == "delete") {
        conversation.removeEvent(index);
        // The index stays, so the following event becomes the selected one, unless the last was
        // deleted. With four events, deleting 1 keeps 1, deleting 3 gives min(3, 2) = 2, and
        // deleting an only event gives -1. The event reference above must not be used after the
        // removal.
        s.conSelectedEvent =
            std::min(s.conSelectedEvent, static_cast<int32_t>(conversation.events.size()) - 1);
        s.conLabelEvent = -1;
        return true;
    }
    if (word == "up" || word == "down") {
        const bool up = word == "up";
        // At index 0 the subtraction below would wrap round to a huge unsigned value. Moving down
        // past the end is left for moveEvent to refuse.
        if (up && index == 0)
            return false;
        const size_t to = up ? index - 1 : index + 1;
        if (!conversation.moveEvent(index, to))
            return false;
        s.conSelectedEvent = static_cast<int32_t>(to);
        s.conLabelEvent = -1;
        return true;
    }
    if (word == "label") {
        const std::string label = restOfLine(in);
        // A first label has no old name to replace, so it is simply assigned. Otherwise the old
        // name is passed as a copy, because renaming may overwrite the very string it came from.
        if (event.label.empty())
            event.label = label;
        else
            conversation.renameLabel(std::string(event.label), label);
        s.conLabelEvent = -1;
        return true;
    }
    if (word == "speaker") {
        const std::string speaker = readWord(in);
        const std::string to = readWord(in);
        if (!speaker.empty())
            event.speakerName = speaker;
        if (!to.empty())
            event.speakingToName = to;
        return true;
    }
    if (word == "text" || word == "target") {
        std::string* field = eventWordField(event, word);
        if (!field)
            return failWith(word == "text" ? "event has no text" : "event has no jump label");
        *field = restOfLine(in);
        return true;
    }
    if (word == "flag") {
        compiler::ConFlagRef flag;
        flag.flagName = readWord(in);
        // Only "false", in any case, gives false; a missing word or "0" gives true.
        flag.value = toLower(readWord(in)) != "false";
        flag.expiration = 0;
        event.flagRefs.push_back(flag);
        return true;
    }
    // The type is part of the condition, so on other events the word falls through to the unknown
    // command message.
    if (word == "addchoice" && isType(event, ConEventType::Choice)) {
        compiler::ConChoice choice;
        choice.choiceLabel = readWord(in);
        choice.choiceText = restOfLine(in);
        event.choices.push_back(choice);
        return true;
    }
    return failWith("unknown davizoz command " + word);
}

bool ConversationEditor::step(int32_t choice) {
    ConEditorState& s = state_;
    compiler::ConPreviewState& preview = s.conPreview;
    std::vector<compiler::ConConversation>& conversations = s.conFile.conversations;
    // The file may have been replaced since the preview began, so its conversation index is tested
    // against the current list.
    if (preview.event < 0 || preview.conversation >= conversations.size())
        return failWith("preview is not running");
    const compiler::ConConversation& conversation = conversations[preview.conversation];
    // Events deleted while the preview ran may leave it past the end: that ends the preview.
    if (static_cast<size_t>(preview.event) >= conversation.events.size()) {
        preview.event = -1;
        return failWith("preview is not running");
    }
    const compiler::ConEvent& event = conversation.events[static_cast<size_t>(preview.event)];
    const compiler::ConEventKind* kind = compiler::conEventKind(event);
    // The line is composed before previewStep moves preview.event on, and stored only once the
    // step is accepted, so a refused choice leaves no trace in the transcript.
    std::string line = compiler::conEventSummary(event, conversation.conversationID);
    if (!kind || !kind->transcriptBare)
        line = "[" + std::string(compiler::conEventTypeName(event.eventType)) + "] " + line;
    if (isType(event, ConEventType::Choice) && choice >= 0 &&
        static_cast<size_t>(choice) < event.choices.size())
        line = std::string(compiler::conPlayerName) +
               " chose: " + event.choices[static_cast<size_t>(choice)].choiceText;
    if (!s.conFile.previewStep(preview, choice))
        return failWith("choose an available choice");
    s.conTranscript.push_back(line);
    if (preview.event == -1)
        s.conTranscript.push_back("(conversation ended)");
    document_.setStatus("preview at event " + std::to_string(preview.event));
    s.conTabRequest = "preview";
    return true;
}

void ConversationEditor::addConversationEvent(int32_t type) {
    ConEditorState& s = state_;
    compiler::ConConversation* conversation = selectedConversation();
    if (!conversation)
        return;
    std::vector<compiler::ConEvent>& events = conversation->events;
    size_t position = events.size();
    // With event 2 selected the new one goes to 3. With none selected and an End last among five
    // events it goes to 4, pushing the End to 5; without that End it goes to 5. The minimum covers
    // a selection index beyond the list.
    if (s.conSelectedEvent >= 0)
        position = std::min(static_cast<size_t>(s.conSelectedEvent) + 1, events.size());
    else if (!events.empty() && isType(events.back(), ConEventType::End))
        position = events.size() - 1;

    compiler::ConEvent event = compiler::makeConEvent(type);
    // A new speech starts as the owner talking to the player; with no owner, the names stay as
    // makeConEvent set them.
    if (isType(event, ConEventType::Speech) && !conversation->conOwnerName.empty()) {
        event.speakerName = conversation->conOwnerName;
        event.speakingToName = std::string(compiler::conPlayerName);
    }
    if (isType(event, ConEventType::Jump))
        event.conID = conversation->conversationID;
    conversation->insertEvent(position, event);
    s.conModified = true;
    s.conLabelEvent = -1;
    // events refers to the live vector, so its size already counts the insertion: appending to
    // three events gives min(3, 4 - 1) = 3.
    s.conSelectedEvent = static_cast<int32_t>(std::min(position, events.size() - 1));
}

} // namespace hv::editor
