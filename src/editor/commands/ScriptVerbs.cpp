// "editscript". The workspace's own verbs are in editor/scripts/WorkspaceVerbs.cpp; "compilescripts" and
// the class words come with the script editor.
#include "editor/commands/CommandVerbs.h"
#include "editor/program/Editor.h"

#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ClassRegistry.h"
#include "package/ExportObjects.h"

namespace hv::editor {

namespace {

// A class with a script is loaded for the script editor; until that editor exists the command fails
// and says so rather than pretending to have opened it.
bool editScriptVerb(Document& document, const CommandLine& line) {
    UClass* cls = findClass(line.rest);
    if (!cls || !cls->scriptText) {
        document.setStatus("no script for " + line.rest);
        return false;
    }
    preloadObject(cls->scriptText);
    flushLoadQueue();
    document.setStatus("cannot edit " + line.rest + ": the script editor is not built yet");
    return false;
}

} // namespace

void registerScriptVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("commands", {"editscript"},
              [&editor](const CommandLine& line) { return editScriptVerb(editor.document, line); });
}

} // namespace hv::editor
