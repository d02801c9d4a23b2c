#pragma once

// The script editor and the class commands: the open class sources as tabs (ScriptTabs.cpp), their
// compile into the running editor, the "Script Editor" window (ScriptEditorWindow.cpp) with the coloured
// source view (ScriptSourceView.cpp), the class words (ClassCommands.cpp) and the Classes action bar with
// its popups (ClassesWindow.cpp).
#include "editor/scripts/ScriptTab.h"

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UClass;
} // namespace hv

namespace hv::editor {

class Document;
class ScriptWorkspace;
class VerbTable;
struct PaneRegion;

class ScriptEditor {
public:
    // What the script editor uses of the rest of the editor.
    struct Host {
        // Runs one editor command now; false when it failed.
        std::function<bool(const std::string& line)> command;
        // Leaves a command for the start of the next frame, in place of any left before.
        std::function<void(std::string line)> defer;
        // The "Script Editor" window's open flag, which the Script menu toggles too.
        std::function<bool()> isOpen;
        std::function<void(bool open)> setOpen;
        // Brings a browser tab to the front in the next frame, by keyword.
        std::function<void(const std::string& keyword)> requestTab;
        // The class defaults window: its class and whether it is shown.
        std::function<UClass*()> classDefaultsClass;
        std::function<bool()> classDefaultsShown;
        std::function<void(UClass* cls, bool shown)> setClassDefaults;
        // Registers a rectangle that scripted input addresses by a one-word key.
        std::function<void(const std::string& key, const PaneRegion& region)> registerRegion;
    };

    ScriptEditor(Document& document, ScriptWorkspace& workspace, Host host);

    // "editscript", "compilescripts" and the class words (ScriptEditorVerbs.cpp).
    void registerVerbs(VerbTable& verbs);

    // ---- Tabs (ScriptTabs.cpp) ----

    // Brings the class's tab to the front, opening it when it has none; a line above 0 places the cursor.
    void openScript(UClass* cls, int32_t line);
    // The same, then the tab edits the given text; what it took from the class stays, so it shows changed.
    void openScriptWithText(UClass* cls, int32_t line, std::string_view text);
    // Rebuilds the class tree, lets go of the active widget and takes every tab's text from its class.
    void reloadScriptTabs();
    // The same after a class was created or loaded: a changed tab keeps its edits, unless it is the tab
    // of `loaded`.
    void reloadKeepingEdits(UClass* loaded);
    // Compiles the changed tabs (with `all`, every script class, still from the changed tabs' texts).
    bool compileScripts(bool all);
    // After "newclass" made a class: the tabs reloaded, the class current and opened.
    void showCreatedClass(UClass* cls);

    // ---- Windows (ScriptEditorWindow.cpp, ScriptSourceView.cpp, ClassesWindow.cpp) ----

    // Every frame: the "Script Editor" window while it is open.
    void scriptEditorWindow();
    void scriptSourceView(ScriptTab& tab, float height);
    // The Classes browser's action bar and its popups.
    void classesWindow();
    void classMenu(UClass* cls);
    void newClassDialog();

    // ---- The class words (ClassCommands.cpp) ----

    // "loadclass", "setdefault", "classmenu", "classdefaults", "exportclass", "deleteclass"; false for
    // any other word.
    bool classCommand(const std::string& word, const std::string& argument);

    // ---- State the commands, the class browser and tests reach ----

    std::vector<ScriptTab>& tabs() { return tabs_; }
    const std::vector<ScriptTab>& tabs() const { return tabs_; }
    int32_t activeTab() const { return activeTab_; }
    int32_t requestedTab() const { return requestedTab_; }
    UClass* classMenuClass() const { return classMenuClass_; }
    void setClassMenuClass(UClass* cls) { classMenuClass_ = cls; }
    ImGuiID classMenuPopupId() const { return classMenuPopupId_; }
    bool openClassMenuRequested() const { return openClassMenuRequest_; }
    void requestNewClass() { openNewClassRequest_ = true; }
    void requestLoadClass() { openLoadClassRequest_ = true; }
    const char* newClassPackage() const { return newClassPackage_; }
    char* newClassName() { return newClassName_; }
    char* loadClassPath() { return loadClassPath_; }

private:
    // A result's class, none when it names none or one a failed load threw away.
    static UClass* liveSourceClass(UClass* cls);
    void showLastResult();
    bool loadClassCommand(const std::string& argument);
    bool classDefaultsCommand(const std::string& argument);
    bool deleteClassCommand(const std::string& argument);
    void loadClassPopup();
    void resultsList();

    Document& document_;
    ScriptWorkspace& workspace_;
    Host host_;

    std::vector<ScriptTab> tabs_;
    int32_t activeTab_ = -1;
    int32_t requestedTab_ = -1;

    UClass* classMenuClass_ = nullptr;
    ImGuiID classMenuPopupId_ = 0;
    bool openClassMenuRequest_ = false;
    bool openNewClassRequest_ = false;
    bool openLoadClassRequest_ = false;
    char loadClassPath_[512] = {};
    char newClassPackage_[64] = {};
    char newClassName_[64] = {};
};

// The callback of the source input: sizes the tab's text to what the input stores, places the cursor on
// the tab's goto line and reports the caret. Its user data is the tab.
int scriptInputCallback(ImGuiInputTextCallbackData* data);

} // namespace hv::editor
