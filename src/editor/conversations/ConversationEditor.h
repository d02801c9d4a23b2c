#pragma once

#include "conversation/ConModel.h"
#include "conversation/ConPreview.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace hv::compiler {
struct ConPanelField;
} // namespace hv::compiler

namespace hv::editor {

class Document;
class VerbTable;

// The conversation editor's state: one open conversation file, the selection in it, the preview and the
// window's text boxes and log.
struct ConEditorState {
    compiler::ConFile conFile;
    std::filesystem::path conFilePath; // empty: untitled
    std::array<char, 512> conPathText{};
    std::array<char, 64> conPackageText{};
    std::array<char, 64> conCompileText{};
    std::vector<std::string> conPackageFiles;
    int32_t conPackageFileIndex = 0;
    std::vector<std::string> conLog; // oldest first, never trimmed
    std::vector<std::string> conProblems;
    int32_t conSelectedConversation = -1;
    int32_t conSelectedEvent = -1;
    int32_t conNewEventType = 0;
    bool conModified = false;
    std::string conLabelText;
    int32_t conLabelEvent = -1; // -1 makes the event panel reload the label box
    std::string conTabRequest;  // "event", "preview" or "check" for the next drawn frame
    compiler::ConPreviewState conPreview;
    std::vector<std::string> conTranscript;
};

// Everything after the words already read, up to the end of the line, with its leading spaces dropped;
// tabs and trailing blanks stay.
std::string restOfLine(std::istream& in);

// The actor names the file uses, "RKHollis" always among them: sorted, without repeats.
std::vector<std::string> conActorNames(const compiler::ConFile& file);
// The non-empty labels of the conversation's events in event order, repeats kept.
std::vector<std::string> conEventLabels(const compiler::ConConversation& conversation);
// Mission numbers read from the text up to the first word that is not an integer.
std::vector<int32_t> conMissionsFromText(const std::string& text);

// The Conversation Editor: the "davizoz" command, the file operations its buttons share with it, and the
// window with its panels. Conversation edits are not undo steps.
class ConversationEditor {
public:
    struct Host {
        // Leaves a command for the start of the next frame, in place of any left before.
        std::function<void(std::string line)> defer;
        // The window's flag, which the Tools menu toggles too.
        std::function<bool()> isOpen;
        std::function<void(bool open)> setOpen;
    };

    ConversationEditor(Document& document, Host host);

    // "davizoz".
    void registerVerbs(VerbTable& verbs);

    // ---- The command and the file operations (ConversationCommand.cpp, ConversationFiles.cpp) ----

    bool davIzozCommand(const std::string& rest);
    bool loadConversations(const std::filesystem::path& path);
    bool saveConversations(const std::filesystem::path& path);
    bool compileConversations(const std::string& package);
    bool openConversationsFromPackage(const std::string& package, const std::string& fileName);
    // Inserts a new event after the selected one, or before a final End, and selects it.
    void addConversationEvent(int32_t type);
    void selectConversation(int32_t conversation, int32_t event);

    // ---- The window (ConversationWindow.cpp, ConversationLists.cpp, ConversationEventPanel.cpp,
    // ConversationPreviewPanel.cpp) ----

    // Draws the window while it is open; true while it or one of its children has the keyboard focus.
    bool conversationEditorWindow();

    ConEditorState& state() { return state_; }
    const ConEditorState& state() const { return state_; }

private:
    bool step(int32_t choice);
    bool eventCommand(const std::string& word, std::istream& in);
    bool failWith(const std::string& status);
    bool failAndLog(const std::string& status);
    void setPathText(const std::filesystem::path& path);
    std::filesystem::path placedPath(const std::filesystem::path& typed) const;
    compiler::ConConversation* selectedConversation();
    compiler::ConEvent* selectedEvent();

    void topBar();
    void body();
    void conConversationList();
    void conPropertiesPanel(compiler::ConConversation& conversation);
    void conEventList(compiler::ConConversation& conversation);
    void conEventEditor(compiler::ConConversation& conversation);
    bool eventRows(compiler::ConConversation& conversation, compiler::ConEvent& event);
    bool eventRow(compiler::ConConversation& conversation, compiler::ConEvent& event,
                  const compiler::ConPanelField& field);
    bool conChoiceEditor(compiler::ConConversation& conversation, compiler::ConEvent& event);
    bool conFlagsEditor(const char* identifier, std::vector<compiler::ConFlagRef>& flags);
    void conPreviewPanel();
    void conCheckPanel();

    Document& document_;
    Host host_;
    ConEditorState state_;
};

} // namespace hv::editor
