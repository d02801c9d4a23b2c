// The menus of the main menu bar. Items either run their command at once or leave it for the start of the
// next frame.
#include "editor/ui/MainMenus.h"

#include "editor/browsers/MeshView.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/rebuild/RebuildPanel.h"
#include "editor/scripts/ScriptWorkspace.h"
#include "editor/ui/EditorUi.h"
#include "editor/ui/EditorWindow.h"
#include "editor/viewports/Viewports.h"
#include "editor/widgets/Icons.h"

#include <imgui.h>

#include <system_error>

namespace hv::editor {

namespace {

// Returns true only in the frame the item is clicked. The shortcut is just text at the item's
// right; ImGui does not react to the key, which has to be handled elsewhere.
bool item(const char* icon, const char* text, const char* shortcut = nullptr, bool selected = false,
          bool enabled = true) {
    const std::string label = icon ? iconLabel(icon, text) : std::string(text);
    return ImGui::MenuItem(label.c_str(), shortcut, selected, enabled);
}

// The tick shows the flag and a click flips it. EditorUi::draw draws the menu bar before the
// windows, so a window opened here can appear in the same frame.
void toggle(const char* icon, const char* text, bool& flag, const char* shortcut = nullptr) {
    if (item(icon, text, shortcut, flag))
        flag = !flag;
}

bool beginSubmenu(const char* icon, const char* text) {
    const std::string label = icon ? iconLabel(icon, text) : std::string(text);
    return ImGui::BeginMenu(label.c_str());
}

} // namespace

// The order is whatever the directory iterator gives, which the standard leaves unspecified. The
// extension must match exactly, so "A.HV" is left out on platforms whose paths compare by case.
std::vector<std::filesystem::path> listMapFiles(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    // The error_code forms of the constructor and of increment report failures without throwing,
    // and a failure in either ends the loop.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".hv")
            files.push_back(it->path());
    }
    // A failure part way through discards what was found, so the caller gets a complete list or an
    // empty one. A missing directory also gives an empty list.
    if (error)
        files.clear();
    return files;
}

void EditorUi::fileMenu() {
    if (beginSubmenu(icons::openMap, "Open Map")) {
        for (const std::string& name : mapNames_) {
            // Goes through requestLevelChange and not the host's command, so that unsaved changes
            // are asked about before the level is replaced.
            if (ImGui::MenuItem(name.c_str(), nullptr, name == document_.mapName()))
                requestLevelChange("open " + name);
        }
        ImGui::EndMenu();
    }
    if (beginSubmenu(icons::openMap, "Open User Map")) {
        // The directory is read again in each frame the submenu is open, so new files turn up by
        // themselves. The label is the bare stem, while the command carries the whole path.
        for (const std::filesystem::path& file : listMapFiles(userMapsDirectory())) {
            if (ImGui::MenuItem(file.stem().string().c_str()))
                requestLevelChange("openfile " + file.string());
        }
        ImGui::EndMenu();
    }
    if (item(icons::newMap, "New Map"))
        requestLevelChange("new Untitled");
    if (item(icons::save, "Save", "Ctrl+S"))
        host_.command("save");
    if (ImGui::BeginMenu("Save As")) {
        // The buffer is a member, so the typed name survives from frame to frame and after the
        // menu closes. It holds up to 127 bytes and the terminator.
        ImGui::InputText("Name", saveAsName_, sizeof saveAsName_);
        // With an empty name the button does nothing and the menu stays open.
        if (ImGui::Button("Save") && saveAsName_[0] != '\0') {
            host_.command(std::string("saveas ") + saveAsName_);
            // A button, unlike a menu item, does not close the menu it is in, so this has to be
            // done by hand.
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndMenu();
    }
    if (host_.saveContentMenu)
        host_.saveContentMenu();
    fileT3DItems();
    if (item(icons::play, "Play Map"))
        host_.command("play");
    if (ImGui::MenuItem("Quit"))
        requestQuit();
}

void EditorUi::editMenu() {
    // Duplicate and Delete are greyed out without a primary selection, just as Undo and Redo are
    // while their counts are 0.
    const bool selected = document_.selection().primary() != nullptr;
    const std::string undo = "Undo " + document_.history().undoLabel();
    const std::string redo = "Redo " + document_.history().redoLabel();
    if (item(icons::undo, undo.c_str(), "Ctrl+Z", false, document_.history().undoCount() > 0))
        host_.command("undo");
    if (item(icons::redo, redo.c_str(), "Ctrl+Y", false, document_.history().redoCount() > 0))
        host_.command("redo");
    if (item(icons::duplicate, "Duplicate", "Ctrl+D", false, selected))
        host_.command("duplicate");
    if (item(icons::remove, "Delete", "Del", false, selected))
        host_.command("delete");
    editSelectionItems();
    ImGui::Separator();
    if (ImGui::BeginMenu("Select Surfaces")) {
        surfaceSelectMenuItems([this](const std::string& line) { host_.command(line); });
        ImGui::EndMenu();
    }
    ImGui::Separator();
    toggle(icons::search, "Search for Actors...", searchWindowOpen_, "Ctrl+F");
    // "F3" is only a label here; ToolWindows::drawWindows handles the key and calls findNext
    // itself.
    if (ImGui::MenuItem("Find Next", "F3"))
        host_.command("findnext");
}

void EditorUi::buildMenu() {
    if (ImGui::MenuItem("Rebuild Geometry"))
        host_.command("rebuild");
    if (ImGui::MenuItem("Rebuild Lighting"))
        host_.command("light");
    if (ImGui::MenuItem("Rebuild BSP"))
        host_.command("rebuildbsp");
    if (ImGui::MenuItem("Define Paths"))
        host_.command("paths define");
    if (ImGui::MenuItem("Rebuild All"))
        rebuildAll(host_.command);
    // Only opens the panel and never closes it, unlike the toggles of the other menus.
    if (ImGui::MenuItem("Rebuild Options..."))
        rebuildPanelOpen_ = true;
    ImGui::Separator();
    if (ImGui::MenuItem("Validate Level"))
        host_.command("mapcheck");
}

void EditorUi::viewMenu() {
    if (item(icons::focus, "Focus selection", nullptr, false, document_.selection().primary() != nullptr))
        viewports_.focusSelection();
    if (item(icons::resetCameras, "Reset cameras"))
        viewports_.resetCameras();
    toggle(nullptr, "Surface mode", surfaceMode_);
    toggle(icons::grid, "Grid...", gridWindowOpen_);
    toggle(nullptr, "Level Properties...", levelPropertiesOpen_);
    ImGui::Separator();
    // The viewports own this setting and expose it through a getter and a setter, so toggle(),
    // which needs a reference to a bool, cannot be used here.
    if (item(nullptr, "Show Links", nullptr, viewports_.showLinks()))
        viewports_.setShowLinks(!viewports_.showLinks());
    if (item(nullptr, "Actor Icons", nullptr, viewports_.showActorIcons()))
        viewports_.setShowActorIcons(!viewports_.showActorIcons());
    viewSelectionItems();
    if (beginSubmenu(icons::layout, "Layout")) {
        // A negative pane number means that no pane is maximised. Panes 0 to 3 run row by row, so
        // 2 is the bottom left one.
        if (ImGui::MenuItem("2x2 Views", nullptr, viewports_.maximisedPane() < 0))
            viewports_.setMaximisedPane(-1);
        const char* const maximise[] = {"Maximize Top Left", "Maximize Top Right", "Maximize Bottom Left",
                                        "Maximize Bottom Right"};
        for (int32_t pane = 0; pane < 4; ++pane) {
            if (ImGui::MenuItem(maximise[pane], nullptr, viewports_.maximisedPane() == pane))
                viewports_.setMaximisedPane(pane);
        }
        ImGui::EndMenu();
    }
    // The submenu and its items are regions the harness can click by name.
    const auto registerItem = [this](const std::string& key) {
        // These read the rectangle of the last item drawn, so registerItem must directly follow
        // its item. Corners (10, 20) and (110, 40) become x 10, y 20, width 100 and height 20.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        viewports_.setPaneRegion(key, PaneRegion{min.x, min.y, max.x - min.x, max.y - min.y});
    };
    // The result is kept so that the submenu's title can be registered whether or not it is open;
    // the items inside are drawn and registered only while it is.
    const bool browserMenu = ImGui::BeginMenu("Browser");
    registerItem("viewbrowser");
    if (browserMenu) {
        for (const BrowserTab& tab : browserTabs()) {
            // For the Sounds tab this leaves "tab sounds" for the next frame, and the item's
            // region is called "viewbrowser:sounds".
            if (ImGui::MenuItem(tab.label))
                host_.defer(std::string("tab ") + tab.keyword);
            registerItem(std::string("viewbrowser:") + tab.keyword);
        }
        ImGui::EndMenu();
    }
    if (host_.meshViewer) {
        MeshView& viewer = host_.meshViewer();
        // Without a mesh the item is greyed out and unticked even if the shown flag is still set.
        if (ImGui::MenuItem("Mesh Viewer", nullptr, viewer.shown && viewer.mesh, viewer.mesh != nullptr))
            viewer.shown = !viewer.shown;
        registerItem("viewmeshviewer");
    }
}

void EditorUi::scriptMenu() {
    toggle(nullptr, "Script Editor", scriptEditorOpen_);
    // The script commands are all left for the next frame. The host keeps only the latest deferred
    // command, so a second one left in the same frame replaces the first.
    if (ImGui::MenuItem("Compile Changed", "F7"))
        host_.defer("compilescripts changed");
    if (ImGui::MenuItem("Compile All"))
        host_.defer("compilescripts all");
    ImGui::Separator();
    if (ImGui::MenuItem("Export Changed Scripts"))
        host_.defer("exportscripts changed");
    if (ImGui::MenuItem("Export All Scripts"))
        host_.defer("exportscripts all");
    if (ImGui::BeginMenu("Save Package")) {
        for (const std::string& package : ScriptWorkspace::scriptPackageNames()) {
            if (ImGui::MenuItem(package.c_str()))
                host_.defer("savepackage " + package);
        }
        ImGui::EndMenu();
    }
}

void EditorUi::brushMenu() {
    ImGui::InputText("File", brushFileName_, sizeof brushFileName_);
    ImGui::Checkbox("Merge coplanars on import", &mergeCoplanarsOnImport_);
    // Copied after the text field has run, so the buttons use what was typed up to this frame.
    // With an empty name they do nothing and the menu stays open.
    const std::string file = brushFileName_;
    if (ImGui::Button("Import") && !file.empty()) {
        // The merge choice is always sent as a last word: "box.t3d" with the box ticked gives
        // "brushimport box.t3d 1".
        host_.command("brushimport " + file + (mergeCoplanarsOnImport_ ? " 1" : " 0"));
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Export") && !file.empty()) {
        host_.command("brushexport " + file);
        ImGui::CloseCurrentPopup();
    }
    if (host_.brushToolsMenu)
        host_.brushToolsMenu();
}

void EditorUi::toolsMenu() {
    // The tool windows read these same flags through their host and clear them from their close
    // boxes, so the ticks follow a window closed by its own button.
    toggle(icons::log, "Log", logWindowOpen_);
    toggle(nullptr, "Results", resultsWindowOpen_);
    toggle(nullptr, "Conversation Editor", conversationEditorOpen_);
    if (host_.builderToolsMenu)
        host_.builderToolsMenu();
}

} // namespace hv::editor
