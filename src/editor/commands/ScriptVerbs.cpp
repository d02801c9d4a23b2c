// "editscript" and "compilescripts"; the other script workspace verbs go to the workspace.
#include "editor/commands/CommandVerbs.h"
#include "editor/program/Editor.h"

#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ClassRegistry.h"
#include "package/ExportObjects.h"

namespace hv::editor {

bool editScriptVerb(Editor& editor, const CommandLine& line) {
    UClass* cls = findClass(line.rest);
    if (!cls || !cls->scriptText) {
        editor.statusText = "no script for " + line.rest;
        return false;
    }
    preloadObject(cls->scriptText);
    flushLoadQueue();
    editor.openScript(cls, 0);
    return true;
}

bool compileScriptsVerb(Editor& editor, const CommandLine& line) {
    return editor.compileScripts(line.rest == "all");
}

} // namespace hv::editor
