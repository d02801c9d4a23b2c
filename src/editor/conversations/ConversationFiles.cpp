// The conversation editor's file operations: load, save, compile into a package and open from one.
#include "editor/conversations/ConversationEditor.h"

#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

#include "conversation/ConCompile.h"
#include "conversation/ConFileFormat.h"
#include "core/UserData.h"

#include <cstdio>

namespace hv::editor {

namespace {

namespace fs = std::filesystem;

// Moves conversations between .con files, the editor's state and text packages. Loading and saving
// both resolve the typed path through placedPath() and make it the open file once the disk work
// has succeeded. Compiling hands the compiler a file on disk, so it saves first where needed.
// Opening from a package exports a .con file and then takes the normal load path. Failures are
// logged and returned as false.
template <size_t N> void copyText(std::array<char, N>& buffer, const std::string& text) {
    std::snprintf(buffer.data(), buffer.size(), "%s", text.c_str());
}

} // namespace

bool ConversationEditor::failAndLog(const std::string& status) {
    state_.conLog.push_back(status);
    return failWith(status);
}

void ConversationEditor::setPathText(const fs::path& path) {
    copyText(state_.conPathText, path.string());
}

// A bare file name goes beside the open file, or into the user's MyConversations folder while no file has
// a folder yet, as a bare map name goes into the user's Maps folder; a path with a folder stands as typed.
fs::path ConversationEditor::placedPath(const fs::path& typed) const {
    // An empty path passes through unchanged, so saveConversations() can still tell that no name
    // was given. With /mods/A/town.con open, "inn.con" becomes /mods/A/inn.con.
    if (typed.empty() || typed.has_parent_path())
        return typed;
    const fs::path& open = state_.conFilePath;
    return (open.has_parent_path() ? open.parent_path() : userDataHome() / "MyConversations") / typed;
}

bool ConversationEditor::loadConversations(const fs::path& typed) {
    const fs::path path = placedPath(typed);
    // Read into a local, so a failed load leaves the open file, its path and the selection as they
    // were.
    compiler::ConFile file;
    std::string error;
    if (!compiler::loadConFile(path, file, &error))
        return failAndLog(error);
    ConEditorState& s = state_;
    s.conFile = std::move(file);
    s.conFilePath = path;
    setPathText(path);
    // The file's folder becomes the package to compile into: MyMod/town.con gives MyMod. A
    // halvanconversations folder gives MyConversations, because compileConversations() refuses the
    // former name.
    const std::string folder = path.parent_path().filename().string();
    copyText(s.conCompileText, folder.empty() || toLower(folder) == "halvanconversations"
                                   ? std::string("MyConversations")
                                   : folder);
    s.conModified = false;
    s.conProblems.clear();
    s.conTranscript.clear();
    // The preview holds indices into the previous file's conversations, so it must not outlive
    // them.
    s.conPreview = compiler::ConPreviewState();
    host_.setOpen(true);
    selectConversation(s.conFile.conversations.empty() ? -1 : 0, -1);
    const std::string loaded = "loaded " + std::to_string(s.conFile.conversations.size()) +
                               " conversations from " + path.filename().string();
    document_.setStatus(loaded);
    s.conLog.push_back(loaded);
    return true;
}

bool ConversationEditor::saveConversations(const fs::path& typed) {
    const fs::path path = placedPath(typed);
    if (path.empty())
        return failAndLog("no file name");
    std::string error;
    if (!compiler::saveConFile(path, state_.conFile, &error))
        return failAndLog(error);
    // Reached after a successful write; a failed save keeps the old path and the modified mark.
    state_.conFilePath = path;
    setPathText(path);
    state_.conModified = false;
    state_.conLog.push_back("saved " + path.string());
    document_.setStatus("saved " + path.filename().string());
    return true;
}

bool ConversationEditor::compileConversations(const std::string& package) {
    ConEditorState& s = state_;
    if (package.empty() || toLower(package) == "halvanconversations")
        return failAndLog("choose a mod package name to compile into");
    std::error_code failed;
    // The compiler gets a folder and a file name, not conFile, so edits in memory must reach the
    // disk first. An untitled file ends here with "no file name".
    if ((s.conModified || !fs::exists(s.conFilePath, failed)) && !saveConversations(s.conFilePath))
        return false;
    const fs::path directory = s.conFilePath.parent_path();
    const int compiled = compiler::compileConversationsPackage(directory, s.conFilePath.filename().string(),
                                                               package, s.conLog);
    const std::string count = "compiled " + std::to_string(compiled) + " conversations into ";
    // For /g/MyMod/town.con compiled into MyMod this logs /g/System/MyModText.q.
    s.conLog.push_back(count + (directory.parent_path() / "System" / (package + "Text.q")).string());
    document_.setStatus(count + package + "Text.q");
    s.conTabRequest = "check";
    // The sign is tested before the cast, since a negative count would become a huge size_t.
    return compiled >= 0 && static_cast<size_t>(compiled) == s.conFile.conversations.size();
}

bool ConversationEditor::openConversationsFromPackage(const std::string& package,
                                                      const std::string& fileName) {
    const fs::path directory = userDataHome() / "DavIzoz" / package;
    fs::path written;
    if (!compiler::exportPackageConFile(package, fileName, directory, state_.conLog, &written))
        return failAndLog("cannot export " + fileName + " from " + package);
    return loadConversations(written);
}

} // namespace hv::editor
