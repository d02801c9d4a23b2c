// The menus of the main menu bar. Items either run their command at once or leave it in
// deferredCommand for the start of the next frame.
#include "editor/ui/MainMenus.h"

#include "editor/commands/CommandText.h"
#include "editor/program/Editor.h"
#include "editor/ui/Icons.h"

#include <imgui.h>

#include <system_error>

namespace hv::editor {

namespace {

bool item(const char* icon, const char* text, const char* shortcut = nullptr, bool selected = false,
          bool enabled = true) {
    const std::string label = icon ? iconLabel(icon, text) : std::string(text);
    return ImGui::MenuItem(label.c_str(), shortcut, selected, enabled);
}

void toggle(const char* icon, const char* text, bool& flag, const char* shortcut = nullptr) {
    if (item(icon, text, shortcut, flag))
        flag = !flag;
}

bool beginSubmenu(const char* icon, const char* text) {
    const std::string label = icon ? iconLabel(icon, text) : std::string(text);
    return ImGui::BeginMenu(label.c_str());
}

} // namespace

std::vector<std::filesystem::path> listMapFiles(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".hv")
            files.push_back(it->path());
    }
    if (error)
        files.clear();
    return files;
}

void rebuildAll(Editor& editor) {
    editor.command("rebuild");
    editor.command("light");
    editor.command("paths define");
}

void fileMenu(Editor& editor) {
    if (beginSubmenu(icons::openMap, "Open Map")) {
        for (const std::string& name : editor.mapNames) {
            if (ImGui::MenuItem(name.c_str(), nullptr, name == editor.document.mapName()))
                editor.deferredCommand = "open " + name;
        }
        ImGui::EndMenu();
    }
    if (beginSubmenu(icons::openMap, "Open User Map")) {
        for (const std::filesystem::path& file : listMapFiles(userMapsDirectory())) {
            if (ImGui::MenuItem(file.stem().string().c_str()))
                editor.deferredCommand = "openfile " + file.string();
        }
        ImGui::EndMenu();
    }
    if (item(icons::newMap, "New Map"))
        editor.deferredCommand = "new Untitled";
    if (item(icons::save, "Save", "Ctrl+S"))
        editor.command("save");
    if (ImGui::BeginMenu("Save As")) {
        ImGui::InputText("Name", editor.saveAsName, sizeof editor.saveAsName);
        // With an empty name the button does nothing and the menu stays open.
        if (ImGui::Button("Save") && editor.saveAsName[0] != '\0') {
            editor.command(std::string("saveas ") + editor.saveAsName);
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndMenu();
    }
    if (item(icons::play, "Play Map"))
        editor.command("play");
    if (ImGui::MenuItem("Quit"))
        editor.running = false;
}

void editMenu(Editor& editor) {
    const bool selected = editor.document.selection().primary() != nullptr;
    const std::string undo = "Undo " + editor.document.history().undoLabel();
    const std::string redo = "Redo " + editor.document.history().redoLabel();
    if (item(icons::undo, undo.c_str(), "Ctrl+Z", false, editor.document.history().undoCount() > 0))
        editor.command("undo");
    if (item(icons::redo, redo.c_str(), "Ctrl+Y", false, editor.document.history().redoCount() > 0))
        editor.command("redo");
    if (item(icons::duplicate, "Duplicate", "Ctrl+D", false, selected))
        editor.command("duplicate");
    if (item(icons::remove, "Delete", "Del", false, selected))
        editor.command("delete");
    ImGui::Separator();
    toggle(icons::search, "Search for Actors...", editor.searchWindowOpen, "Ctrl+F");
}

void buildMenu(Editor& editor) {
    if (ImGui::MenuItem("Rebuild Geometry"))
        editor.command("rebuild");
    if (ImGui::MenuItem("Rebuild Lighting"))
        editor.command("light");
    if (ImGui::MenuItem("Rebuild BSP"))
        editor.command("rebuildbsp");
    if (ImGui::MenuItem("Define Paths"))
        editor.command("paths define");
    if (ImGui::MenuItem("Rebuild All"))
        rebuildAll(editor);
    if (ImGui::MenuItem("Rebuild Options..."))
        editor.rebuildPanelOpen = true;
    ImGui::Separator();
    if (ImGui::MenuItem("Validate Level"))
        editor.command("mapcheck");
}

void viewMenu(Editor& editor) {
    if (item(icons::focus, "Focus selection", nullptr, false, editor.document.selection().primary() != nullptr))
        editor.viewports.focusSelection();
    if (item(icons::resetCameras, "Reset cameras"))
        editor.viewports.resetCameras();
    toggle(nullptr, "Surface mode", editor.surfaceMode);
    toggle(icons::grid, "Grid...", editor.gridWindowOpen);
    toggle(nullptr, "Level Properties...", editor.levelPropertiesOpen);
    ImGui::Separator();
    if (item(nullptr, "Show Links", nullptr, editor.viewports.showLinks()))
        editor.viewports.setShowLinks(!editor.viewports.showLinks());
    if (item(nullptr, "Actor Icons", nullptr, editor.viewports.showActorIcons()))
        editor.viewports.setShowActorIcons(!editor.viewports.showActorIcons());
    if (beginSubmenu(icons::layout, "Layout")) {
        if (ImGui::MenuItem("2x2 Views", nullptr, editor.viewports.maximisedPane() < 0))
            editor.viewports.setMaximisedPane(-1);
        const char* const maximise[] = {"Maximize Top Left", "Maximize Top Right", "Maximize Bottom Left",
                                        "Maximize Bottom Right"};
        for (int32_t pane = 0; pane < 4; ++pane) {
            if (ImGui::MenuItem(maximise[pane], nullptr, editor.viewports.maximisedPane() == pane))
                editor.viewports.setMaximisedPane(pane);
        }
        ImGui::EndMenu();
    }
}

void scriptMenu(Editor& editor) {
    toggle(nullptr, "Script Editor", editor.scriptEditorOpen);
    if (ImGui::MenuItem("Compile Changed", "F7"))
        editor.deferredCommand = "compilescripts changed";
    if (ImGui::MenuItem("Compile All"))
        editor.deferredCommand = "compilescripts all";
    ImGui::Separator();
    if (ImGui::MenuItem("Export Changed Scripts"))
        editor.deferredCommand = "exportscripts changed";
    if (ImGui::MenuItem("Export All Scripts"))
        editor.deferredCommand = "exportscripts all";
}

void brushMenu(Editor& editor) {
    ImGui::InputText("File", editor.brushFileName, sizeof editor.brushFileName);
    ImGui::Checkbox("Merge coplanars on import", &editor.mergeCoplanarsOnImport);
    const std::string file = editor.brushFileName;
    if (ImGui::Button("Import") && !file.empty()) {
        editor.command("brushimport " + file + (editor.mergeCoplanarsOnImport ? " 1" : " 0"));
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Export") && !file.empty()) {
        editor.command("brushexport " + file);
        ImGui::CloseCurrentPopup();
    }
}

void toolsMenu(Editor& editor) {
    toggle(icons::log, "Log", editor.logWindowOpen);
    toggle(nullptr, "Results", editor.resultsWindowOpen);
    toggle(nullptr, "Conversation Editor", editor.conversationEditorOpen);
}

} // namespace hv::editor
