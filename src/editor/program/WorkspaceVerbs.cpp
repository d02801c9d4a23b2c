/*
 * Runs the script workspace's commands from the command line. Each handler calls the workspace
 * first and then shows the outcome, because the status is taken from the last result line that the
 * call left behind.
 */
#include "editor/program/WorkspaceVerbs.h"

#include "editor/program/Editor.h"

#include "package/ClassLookup.h"

#include <sstream>

namespace hv::editor {

namespace {

// Every verb shows the script editor and leaves the workspace's last line as the status.
void showOutcome(Editor& editor) {
    editor.ui().openScriptEditor();
    const auto& results = editor.workspace().results();
    // With no results the status is emptied, so an older message does not pass for this verb's
    // outcome.
    editor.document().setStatus(results.empty() ? std::string() : results.back().text);
}

bool newClassVerb(Editor& editor, const CommandLine& line) {
    std::istringstream words(line.rest);
    std::string package, name, parent;
    words >> package >> name >> parent;
    // Missing words stay empty strings and are passed on as they are; without a third word the
    // parent is null.
    UClass* cls = editor.workspace().newClass(package, name, parent.empty() ? nullptr : findClass(parent));
    showOutcome(editor);
    if (cls)
        editor.scriptEditor().showCreatedClass(cls);
    return cls != nullptr;
}

bool exportScriptsVerb(Editor& editor, const CommandLine& line) {
    // Only the exact rest "all" passes false; an empty rest passes true.
    editor.workspace().exportScripts(line.rest != "all");
    showOutcome(editor);
    return true;
}

bool savePackageVerb(Editor& editor, const CommandLine& line) {
    const bool saved = editor.workspace().savePackage(line.rest);
    showOutcome(editor);
    return saved;
}

} // namespace

void registerWorkspaceVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("workspace", {"newclass"}, onEditor(editor, newClassVerb));
    verbs.add("workspace", {"exportscripts"}, onEditor(editor, exportScriptsVerb));
    verbs.add("workspace", {"savepackage"}, onEditor(editor, savePackageVerb));
}

} // namespace hv::editor
