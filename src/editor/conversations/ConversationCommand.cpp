// The davizoz command: the sub-command words in the order they are tried, and the checks between them.
#include "editor/conversations/ConversationEditor.h"
#include "editor/conversations/ConversationWords.h"

#include "editor/commands/CommandText.h"
#include "editor/commands/VerbTable.h"
#include "editor/level/Document.h"

#include "conversation/ConAudioPaths.h"
#include "conversation/ConChecks.h"
#include "conversation/ConEdits.h"
#include "core/UserData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace hv::editor {

namespace {

// Runs one line of the davizoz command against the editor's state. The first word is matched in a
// chain of tests, and what it leaves in the stream becomes the arguments. Words for the whole file
// come first, then a check for a selected conversation, then one for a selected event, after which
// eventCommand takes over. The selection is kept as two indices into the open file, which small
// helpers turn into pointers or null. Refusals made here go through failWith, which leaves the
// reason in the document's status.
std::string lowerNoSpaces(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// With nothing left to read, or nothing but spaces, the result is an empty string. The save and
// compile words take that as a request for the current path or package name.
std::string restOfLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    const size_t start = line.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : line.substr(start);
}

ConversationEditor::ConversationEditor(Document& document, Host host)
    : document_(document), host_(std::move(host)) {}

void ConversationEditor::registerVerbs(VerbTable& verbs) {
    verbs.add("conversations", {"davizoz"},
              [this](const CommandLine& line) { return davIzozCommand(line.rest); });
}

// The result is always false, so a command can report its reason and fail in one return statement.
bool ConversationEditor::failWith(const std::string& status) {
    document_.setStatus(status);
    return false;
}

// The pointer leads into the conversations vector, so it must be fetched again after anything that
// replaces the file or adds a conversation. An index of -1 or one past the end gives null.
compiler::ConConversation* ConversationEditor::selectedConversation() {
    const int32_t index = state_.conSelectedConversation;
    if (index < 0 || static_cast<size_t>(index) >= state_.conFile.conversations.size())
        return nullptr;
    return &state_.conFile.conversations[static_cast<size_t>(index)];
}

compiler::ConEvent* ConversationEditor::selectedEvent() {
    compiler::ConConversation* conversation = selectedConversation();
    const int32_t index = state_.conSelectedEvent;
    if (!conversation || index < 0 || static_cast<size_t>(index) >= conversation->events.size())
        return nullptr;
    return &conversation->events[static_cast<size_t>(index)];
}

void ConversationEditor::selectConversation(int32_t conversation, int32_t event) {
    state_.conSelectedConversation = conversation;
    state_.conSelectedEvent = event;
    state_.conLabelEvent = -1;
}

bool ConversationEditor::davIzozCommand(const std::string& rest) {
    // The window opens before the word is looked at, so a word that fails opens it too.
    host_.setOpen(true);
    std::istringstream in(rest);
    const std::string word = readWord(in);
    if (word.empty() || word == "show")
        return true;

    // The words that need no selection, then those that need a conversation, then those that need an event.
    ConEditorState& s = state_;
    if (word == "tab") {
        s.conTabRequest = readWord(in);
        return true;
    }
    if (word == "new") {
        s.conFile = compiler::ConFile();
        s.conFile.audioPackageName = "Mod";
        // The new file gets one conversation straight away, so index 0 exists for the selection
        // made below.
        s.conFile.addConversation("NewConversation", std::string(compiler::conPlayerName));
        s.conFilePath = userDataHome() / "MyConversations" / "MyConversations.con";
        setPathText(s.conFilePath);
        std::snprintf(s.conCompileText.data(), s.conCompileText.size(), "%s", "MyConversations");
        selectConversation(0, -1);
        s.conModified = true;
        return true;
    }
    if (word == "open")
        return loadConversations(restOfLine(in));
    if (word == "package") {
        const std::string package = readWord(in);
        const std::string file = readWord(in);
        return openConversationsFromPackage(package, file);
    }
    if (word == "save") {
        const std::string path = restOfLine(in);
        return saveConversations(path.empty() ? s.conFilePath : std::filesystem::path(path));
    }
    if (word == "compile") {
        const std::string package = restOfLine(in);
        return compileConversations(package.empty() ? std::string(s.conCompileText.data()) : package);
    }
    if (word == "check") {
        s.conProblems = compiler::validateConFile(s.conFile);
        // The list is shown by switching tabs. Finding problems is not a failure: the word
        // succeeds whatever the count.
        s.conTabRequest = "check";
        document_.setStatus(std::to_string(s.conProblems.size()) + " conversation problems");
        return true;
    }
    if (word == "select") {
        const int32_t conversation = readNumber(in, -1);
        const int32_t event = readNumber(in, -1);
        // The conversation is tested first because its event list is read in the same condition. A
        // negative event means none: with five events in conversation 0, "select 0 4" passes,
        // "select 0 5" fails and "select 0 -1" selects the conversation alone.
        if (conversation < 0 || static_cast<size_t>(conversation) >= s.conFile.conversations.size() ||
            (event >= 0 && static_cast<size_t>(event) >=
                               s.conFile.conversations[static_cast<size_t>(conversation)].events.size()))
            return failWith("no such conversation or event");
        selectConversation(conversation, std::max(event, -1));
        return true;
    }
    if (word == "addconversation") {
        const std::string name = readWord(in);
        const std::string owner = readWord(in);
        s.conFile.addConversation(name, owner);
        // This counts on addConversation appending: with three conversations before, the new one
        // is at 4 - 1 = 3.
        selectConversation(static_cast<int32_t>(s.conFile.conversations.size()) - 1, -1);
        s.conModified = true;
        return true;
    }

    // An unknown word typed with nothing selected stops here too, so it reports the missing
    // selection. The words below add or remove no conversation, which keeps this pointer good.
    compiler::ConConversation* conversation = selectedConversation();
    if (!conversation)
        return failWith("no conversation selected");
    if (word == "preview") {
        s.conFile.startPreview(static_cast<size_t>(s.conSelectedConversation), s.conPreview);
        // Lines from an earlier run would otherwise stand in front of the new one.
        s.conTranscript.clear();
        s.conTabRequest = "preview";
        return true;
    }
    if (word == "step")
        return step(readNumber(in, -1));
    if (word == "addevent") {
        // The typed text keeps its spaces, so "set flag" names no type.
        const std::string type = toLower(restOfLine(in));
        // Type names are compared in lower case with their spaces removed, so a name spelled "Set
        // Flag" would be typed as "setflag".
        for (int32_t code = 0; code < compiler::conEventTypeCount; ++code) {
            if (lowerNoSpaces(compiler::conEventTypeName(code)) == type) {
                addConversationEvent(code);
                s.conTabRequest = "event";
                return true;
            }
        }
        return failWith("unknown event type");
    }
    if (word == "conversation") {
        const std::string field = readWord(in);
        const std::string text = restOfLine(in);
        // One pointer to the chosen field lets a single assignment serve all three. An unknown
        // field is refused before the file is marked changed, while an empty text clears the
        // field.
        std::string* target = field == "name"          ? &conversation->conName
                              : field == "owner"       ? &conversation->conOwnerName
                              : field == "description" ? &conversation->description
                                                       : nullptr;
        if (!target)
            return failWith("unknown conversation field");
        *target = text;
        s.conModified = true;
        return true;
    }

    // eventCommand dereferences both selections without testing them, so this check has to come
    // first.
    if (!selectedEvent())
        return failWith("no event selected");
    // Even a word that fails from here on marks the file changed.
    s.conModified = true;
    return eventCommand(word, in);
}

} // namespace hv::editor
