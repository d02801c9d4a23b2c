// The tool verbs and the per-frame driver of the tool windows.
#include "editor/tools/ToolWindows.h"

#include "editor/commands/VerbTable.h"
#include "editor/tools/LogCapture.h"

#include <imgui.h>

namespace hv::editor {

ToolWindows::ToolWindows(Document& document, LogCapture& log, Host host)
    : document_(document), log_(log), host_(std::move(host)) {}

void ToolWindows::registerVerbs(VerbTable& verbs) {
    // The handler captures this object by pointer, so the object must outlive any use of the
    // table.
    verbs.add("tools", {"mapcheck", "result", "find", "findnext", "levelprops", "setinfo", "use", "log"},
              [this](const CommandLine& line) { return toolCommand(line.verb, line.rest); });
}

bool ToolWindows::toolCommand(const std::string& verb, const std::string& argument) {
    if (verb == "mapcheck")
        return runMapCheck();
    if (verb == "result")
        return showResult(argument);
    if (verb == "find")
        return find(argument);
    if (verb == "findnext")
        return findNext();
    // Any argument but "close" opens the window, an empty one included.
    if (verb == "levelprops") {
        host_.setOpen(Window::LevelProperties, argument != "close");
        return true;
    }
    if (verb == "setinfo")
        return setLevelInfo(argument);
    if (verb == "use")
        return useObject(argument);
    // "log clear" empties the log and also opens the window, because only "close" clears the flag.
    if (verb == "log") {
        if (argument == "clear")
            log_.clear();
        host_.setOpen(Window::Log, argument != "close");
        return true;
    }
    return false;
}

void ToolWindows::drawWindows() {
    resultsWindow();
    logWindow();
    searchActorsWindow();
    if (host_.levelPropertiesWindow) {
        // The window works on a copy of the flag, and only a cleared copy is written back, through
        // the host.
        bool open = host_.isOpen(Window::LevelProperties);
        host_.levelPropertiesWindow(open);
        if (!open)
            host_.setOpen(Window::LevelProperties, false);
    }
    // The shortcuts leave the keys to a text field that has the keyboard.
    if (ImGui::GetIO().WantTextInput)
        return;
    if (ImGui::IsKeyChordPressed(ImGuiMod_Ctrl | ImGuiKey_F))
        host_.setOpen(Window::Search, true);
    // The false turns key repeat off, so holding F3 moves on by one actor only.
    if (ImGui::IsKeyPressed(ImGuiKey_F3, false))
        findNext();
}

// The caller must call ImGui::End whatever this returns. A click on the close box clears the flag,
// but the window is still finished in this frame and is gone from the next.
bool ToolWindows::beginWindow(const char* name, Window window) {
    bool open = true;
    const bool shown = ImGui::Begin(name, &open);
    if (!open)
        host_.setOpen(window, false);
    return shown;
}

} // namespace hv::editor
