#pragma once

#include "editor/surfaces/SurfacePanel.h"
#include "editor/rebuild/RebuildPanel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hv {
class GLTextureCache;
} // namespace hv

namespace hv::editor {

class BrushTools;
class Document;
struct MeshView;
class Viewports;
class VerbTable;

// The editor window: the main menu bar with its menus and status line, the browser and properties
// columns, the viewport area the panes are drawn in, and the Grid window; the state of its fields, tabs
// and the windows its menus open. Everything the menus do goes through the command language.
class EditorUi {
public:
    // What the window uses of the rest of the editor.
    struct Host {
        // Runs one editor command now; false when it failed.
        std::function<bool(const std::string& line)> command;
        // Leaves a command for the start of the next frame, in place of any left before.
        std::function<void(std::string line)> defer;
        // Ends the frame loop after this frame.
        std::function<void()> quit;
        // The contents of the Properties column, and the property windows drawn each frame after it.
        std::function<void()> propertiesPanel;
        std::function<void()> propertyWindows;
        // The brush tools, whose gizmo mode the View menu sets and whose edit mode it reads.
        std::function<BrushTools&()> brushTools;
        // The brush tools' items at the end of the Brush menu, the Mover menu of the menu bar and the
        // Brush Scale window.
        std::function<void()> brushToolsMenu;
        std::function<void()> moverMenu;
        std::function<void()> brushScaleDialog;
        // The contents of the Brush tab.
        std::function<void()> brushPanel;
        // The Classes tab's contents.
        std::function<void()> classesTab;
        // The tool windows and their shortcuts, drawn each frame after the editor's own windows.
        std::function<void()> toolWindows;
        // The File menu's "Save Content Package" submenu, after "Save As".
        std::function<void()> saveContentMenu;
        // The Textures and Actors tabs' contents.
        std::function<void()> texturesTab;
        std::function<void()> actorsTab;
        // The builder tools' items at the end of the Tools menu.
        std::function<void()> builderToolsMenu;
        // The Sounds, Music and Meshes tabs' contents.
        std::function<void()> soundsTab;
        std::function<void()> musicTab;
        std::function<void()> meshesTab;
        // The Mesh Viewer, which the View menu opens while it has a mesh.
        std::function<MeshView&()> meshViewer;
        // The Conversation Editor, drawn each frame after the tool windows; true while it has the keyboard
        // focus, which keeps the viewport keys from acting on the level.
        std::function<bool()> conversationEditor;
    };

    // The map names are the list start-up made, read each time the File menu opens.
    EditorUi(Document& document, Viewports& viewports, const std::vector<std::string>& mapNames,
             GLTextureCache& thumbnails, Host host);

    // "tab" (UiVerbs.cpp).
    void registerVerbs(VerbTable& verbs);

    // The whole window, once per frame, for a drawable of the given size (EditorWindow.cpp).
    void draw(int width, int height);

    // The browser tab the next frame shows, by keyword; empty for the one the user chose.
    const std::string& currentTab() const { return currentTab_; }
    void showTab(std::string keyword) { currentTab_ = std::move(keyword); }
    // The Actors tab is shown in the frame after the request.
    void requestActorsTab() { actorsTabRequest_ = true; }
    bool actorsTabRequested() const { return actorsTabRequest_; }
    bool actorsTabRequestedNow() const { return actorsTabRequestNow_; }
    // Whether a popup was open when this frame's window began.
    bool popupOpenAtFrameStart() const { return popupOpenAtFrameStart_; }
    // The script workspace's verbs show the script editor.
    void openScriptEditor() { scriptEditorOpen_ = true; }
    void setScriptEditorOpen(bool open) { scriptEditorOpen_ = open; }
    // Brings a browser tab to the front in the next frame, as "tab" does.
    void requestTab(std::string keyword) { currentTab_ = std::move(keyword); }
    bool scriptEditorOpen() const { return scriptEditorOpen_; }
    // The builder panel's "Rebuild..." shows the Rebuild panel.
    void openRebuildPanel() { rebuildPanelOpen_ = true; }
    // Surface mode: a left click in the perspective pane picks surfaces.
    bool surfaceMode() const { return surfaceMode_; }
    void setSurfaceMode(bool on) { surfaceMode_ = on; }
    // The keyword of the browser tab the last frame drew open; empty before the first.
    const std::string& shownTab() const { return shownTab_; }
    // The tool windows' flags: the menus toggle them, the tool verbs and the windows' close boxes set and
    // clear them.
    bool resultsWindowOpen() const { return resultsWindowOpen_; }
    void setResultsWindowOpen(bool open) { resultsWindowOpen_ = open; }
    bool logWindowOpen() const { return logWindowOpen_; }
    void setLogWindowOpen(bool open) { logWindowOpen_ = open; }
    bool searchWindowOpen() const { return searchWindowOpen_; }
    void setSearchWindowOpen(bool open) { searchWindowOpen_ = open; }
    bool levelPropertiesOpen() const { return levelPropertiesOpen_; }
    void setLevelPropertiesOpen(bool open) { levelPropertiesOpen_ = open; }
    // The Conversation Editor's flag: the Tools menu toggles it, "davizoz" and the window's close box too.
    bool conversationEditorOpen() const { return conversationEditorOpen_; }
    void setConversationEditorOpen(bool open) { conversationEditorOpen_ = open; }

    // What the user asks for that leaves the level (UnsavedChanges.cpp): ending the program, or a command
    // line that replaces the level, left for the next frame. With unsaved changes the window first asks
    // "Save changes to <map>?"; Save goes on only when "save" succeeds, Don't Save goes on, Cancel drops
    // the request.
    void requestQuit();
    void requestLevelChange(std::string line);
    // Whether the question is waiting for an answer.
    bool askingToSave() const { return leaveRequest_.has_value(); }

private:
    // The menus left to right, then the status line (MainMenuBar.cpp); each menu is drawn only while it
    // is open (MainMenus.cpp).
    void mainMenuBar();
    void fileMenu();
    void editMenu();
    void buildMenu();
    void viewMenu();
    void scriptMenu();
    void brushMenu();
    void toolsMenu();
    // The selection and actor items of the menus (SelectionMenuItems.cpp): the Actor menu, and the
    // selection items of the Edit menu, the T3D submenus of the File menu and the Z clip and gizmo items of
    // the View menu.
    void actorMenu();
    void editSelectionItems();
    void fileT3DItems();
    void viewSelectionItems();
    // The Grid window while it is open (GridWindow.cpp).
    void gridWindow();
    // The unsaved changes question while a request waits for it (UnsavedChanges.cpp).
    void unsavedChangesQuestion();
    void goOn(const std::string& request);

    Document& document_;
    Viewports& viewports_;
    const std::vector<std::string>& mapNames_;
    GLTextureCache& thumbnails_;
    Host host_;

    std::string currentTab_;
    std::string shownTab_;
    bool popupOpenAtFrameStart_ = false;
    char saveAsName_[128] = {};
    char brushFileName_[256] = {};
    bool mergeCoplanarsOnImport_ = false;
    // One path for both T3D submenus.
    char t3dPath_[256] = {};
    SurfacePanel surfacePanel_;
    bool actorsTabRequest_ = false;
    bool actorsTabRequestNow_ = false;
    // Windows and modes the menus toggle.
    bool rebuildPanelOpen_ = false;
    RebuildPanel rebuildPanel_;
    bool levelPropertiesOpen_ = false;
    bool searchWindowOpen_ = false;
    bool logWindowOpen_ = false;
    bool resultsWindowOpen_ = false;
    bool scriptEditorOpen_ = false;
    bool conversationEditorOpen_ = false;
    bool gridWindowOpen_ = false;
    bool surfaceMode_ = false;
    // The request the unsaved changes question is about: a command line, or empty to quit.
    std::optional<std::string> leaveRequest_;
};

} // namespace hv::editor
