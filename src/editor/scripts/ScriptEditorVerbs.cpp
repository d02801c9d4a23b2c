// "editscript", "compilescripts" and the class words.
#include "editor/commands/VerbTable.h"
#include "editor/level/Document.h"
#include "editor/scripts/ScriptEditor.h"

#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"

namespace hv::editor {

void ScriptEditor::registerVerbs(VerbTable& verbs) {
    // The handlers capture this editor by pointer, so it must outlive their use by the table.
    verbs.add("scripteditor",
              {"loadclass", "setdefault", "classmenu", "classdefaults", "exportclass", "deleteclass"},
              [this](const CommandLine& line) { return classCommand(line.verb, line.rest); });
    verbs.add("scripteditor", {"editscript"}, [this](const CommandLine& line) {
        UClass* cls = findClass(line.rest);
        if (!cls || !cls->scriptText) {
            document_.setStatus("no script for " + line.rest);
            return false;
        }
        // Both calls come before openScript so that the text is loaded by the time the tab takes
        // it.
        preloadObject(cls->scriptText);
        flushLoadQueue();
        openScript(cls, 0);
        return true;
    });
    // Only the exact word "all" compiles everything; any other argument, or none, means the
    // changed tabs.
    verbs.add("scripteditor", {"compilescripts"},
              [this](const CommandLine& line) { return compileScripts(line.rest == "all"); });
}

} // namespace hv::editor
