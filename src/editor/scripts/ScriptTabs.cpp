// The script editor's tabs: opening, reloading from the classes, and compiling the changed ones.
#include "editor/level/Document.h"
#include "editor/scripts/ScriptEditor.h"
#include "editor/scripts/ScriptWorkspace.h"

#include "core/UClass.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <map>

namespace hv::editor {

ScriptEditor::ScriptEditor(Document& document, ScriptWorkspace& workspace, Host host)
    : document_(document), workspace_(workspace), host_(std::move(host)) {}

UClass* ScriptEditor::liveSourceClass(UClass* cls) {
    // Gives null for a class that cannot be shown as source, so the caller can test the result
    // alone.
    return cls && !cls->pendingKill && cls->scriptText ? cls : nullptr;
}

void ScriptEditor::showLastResult() {
    const auto& results = workspace_.results();
    document_.setStatus(results.empty() ? std::string() : results.back().text);
}

// A class has at most one tab. An open one is reused with its edits, and a line of 0 or less
// leaves its cursor where it is.
void ScriptEditor::openScript(UClass* cls, int32_t line) {
    size_t index = 0;
    while (index < tabs_.size() && tabs_[index].scriptClass != cls)
        ++index;
    if (index == tabs_.size())
        tabs_.push_back(ScriptTab::of(cls, guiTextMeasure()));
    // The reference is taken only after the possible push_back, which may move the tabs.
    ScriptTab& tab = tabs_[index];
    if (line > 0) {
        // Both are set together: the source view uses up the scroll request and the input callback
        // uses up the line.
        tab.gotoLine = line;
        tab.scrollToGoto = true;
    }
    requestedTab_ = static_cast<int32_t>(index);
    host_.setOpen(true);
}

void ScriptEditor::openScriptWithText(UClass* cls, int32_t line, std::string_view text) {
    openScript(cls, line);
    // openScript has just pointed requestedTab_ at this class's tab. Only the text is replaced,
    // not savedText, so a differing text counts as an edit and goes into the next compile.
    ScriptTab& tab = tabs_[static_cast<size_t>(requestedTab_)];
    tab.text = stripCarriageReturns(text);
    tab.reindex(guiTextMeasure());
}

void ScriptEditor::reloadScriptTabs() {
    document_.buildClassList();
    // An active source input would write its own copy of the old text back.
    if (ImGui::GetCurrentContext())
        ImGui::ClearActiveID();
    // Every tab is rebuilt from its class, which drops unsaved edits and resets the caret. This
    // suits a successful compile, where the edits have already become the classes' sources.
    for (ScriptTab& tab : tabs_)
        tab = ScriptTab::of(tab.scriptClass, guiTextMeasure());
}

void ScriptEditor::reloadKeepingEdits(UClass* loaded) {
    document_.buildClassList();
    if (ImGui::GetCurrentContext())
        ImGui::ClearActiveID();
    for (ScriptTab& tab : tabs_) {
        // Nothing compiled the other classes' edits: they stay for the next compile.
        if (tab.modified() && tab.scriptClass != loaded)
            continue;
        // The loaded class's own tab is replaced even if it was edited, since its text now comes
        // from the class.
        tab = ScriptTab::of(tab.scriptClass, guiTextMeasure());
    }
}

bool ScriptEditor::compileScripts(bool all) {
    std::map<UClass*, std::string> sources;
    for (const ScriptTab& tab : tabs_) {
        // Only edited tabs supply a text; the workspace uses the classes' own text for the others.
        if (tab.modified())
            sources[tab.scriptClass] = withCarriageReturns(tab.text);
    }
    const bool compiled = workspace_.compile(sources, all);
    host_.setOpen(true);
    if (compiled) {
        reloadScriptTabs();
    } else {
        // After a failure the tabs keep their edits, and the first error that names a showable
        // class is opened at its line. Errors without such a class are passed over.
        for (const ScriptWorkspace::Message& result : workspace_.results()) {
            if (UClass* cls = result.isError ? liveSourceClass(result.sourceClass) : nullptr) {
                openScript(cls, result.line);
                break;
            }
        }
    }
    // The compile adds its summary last, so that is what the status shows.
    showLastResult();
    return compiled;
}

void ScriptEditor::showCreatedClass(UClass* cls) {
    // Reloading comes first, so that a tab already open for this class shows the new text when it
    // is brought forward.
    reloadKeepingEdits(cls);
    document_.setCurrentClass(cls);
    openScript(cls, 0);
}

} // namespace hv::editor
