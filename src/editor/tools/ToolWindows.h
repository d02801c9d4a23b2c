#pragma once

#include "editor/selection/ActorFilters.h"

#include "mapfiles/MapCheck.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hv {
class ULevel;
class UObject;
class UProperty;
} // namespace hv

namespace hv::editor {

class Document;
class LogCapture;
class VerbTable;

// The editor's tool windows and tool verbs: the map check with its Results window, the actor search
// with its window, the Log window with its command line, and the verbs that set level properties and
// show these windows. The window flags belong to the window whose menus toggle them; this part reads,
// sets and clears them through its host.
class ToolWindows {
public:
    // The windows whose flags the menus toggle.
    enum class Window { Results, Log, Search, LevelProperties };

    // What the tool windows use of the rest of the editor.
    struct Host {
        // Runs one editor command now; false when it failed.
        std::function<bool(const std::string& line)> command;
        // Brings the views to the selection.
        std::function<void()> focusSelection;
        // One element of a property from its text as an undo step, with the status it leaves.
        std::function<bool(UObject* object, const UProperty* property, int32_t index,
                           const std::string& text)>
            setProperty;
        // Whether a window's flag is set, and setting or clearing it.
        std::function<bool(Window window)> isOpen;
        std::function<void(Window window, bool open)> setOpen;
        // The Level Properties window, drawn while its flag is set; its close box clears `open`.
        std::function<void(bool& open)> levelPropertiesWindow;
        // The current class (the class browser's), offered by "use"; unset while there is none.
        std::function<UObject*()> currentClass;
    };

    // What the map check runs; tests give it a list of their own.
    using MapChecker = std::function<std::vector<MapCheckProblem>(const ULevel& level)>;

    // The search fields, in the order of their labels and of the "find" keys.
    static constexpr std::array<const char*, 4> searchKeys = {"Name", "Class", "Tag", "Event"};
    static constexpr size_t searchFieldSize = 64;
    static constexpr size_t commandLineSize = 256;

    ToolWindows(Document& document, LogCapture& log, Host host);

    // "mapcheck", "result", "find", "findnext", "levelprops", "setinfo", "use" and "log", each through
    // toolCommand.
    void registerVerbs(VerbTable& verbs);
    // One tool verb with the rest of its line; false for any other verb.
    bool toolCommand(const std::string& verb, const std::string& argument);

    // The Results, Log, Search for Actors and Level Properties windows, then Ctrl+F and F3; once per frame.
    void drawWindows();

    // ---- Map check (MapCheckResults.cpp) ----

    // Replaces the problems by those of the open level, reports them on standard error and in the status
    // and opens the Results window. Without a level nothing runs and nothing changes: false.
    bool runMapCheck();
    // The problem's actor selected alone and brought into view; false, status unchanged, for an index out
    // of range or a problem of the whole level.
    bool showResult(const std::string& argument);
    void resultsWindow();
    const std::vector<MapCheckProblem>& mapCheckResults() const { return mapCheckResults_; }

    MapChecker mapChecker = [](const ULevel& level) { return mapCheck(level); };

    // ---- Actor search (ActorSearch.cpp) ----

    // The next actor after the primary that matches the filter, selected alone and brought into view.
    bool findNext();
    // Sets the fields from key=value words and the filter from them, opens the window, then finds next.
    bool find(const std::string& argument);
    void searchActorsWindow();
    const SearchFilter& searchFilter() const { return searchFilter_; }
    const char* searchField(size_t index) const { return searchFields_[index].data(); }

    // ---- Log window (LogWindow.cpp) ----

    void logWindow();
    // Runs the command line as the Log window's Enter does: the line and its outcome go to the log and
    // the line is emptied. An empty line does nothing: false.
    bool submitCommandLine();
    char* commandLine() { return commandLine_.data(); }

    // ---- Level information (LevelInfoVerbs.cpp) ----

    bool setLevelInfo(const std::string& argument);
    bool useObject(const std::string& argument);

private:
    // ImGui::Begin for a window drawn while its flag is set; a click on its close box clears the flag.
    bool beginWindow(const char* name, Window window);

    Document& document_;
    LogCapture& log_;
    Host host_;

    std::vector<MapCheckProblem> mapCheckResults_;
    SearchFilter searchFilter_;
    std::array<std::array<char, searchFieldSize>, 4> searchFields_ = {};
    std::array<char, commandLineSize> commandLine_ = {};
    bool logScrollToEnd_ = true;
};

} // namespace hv::editor
