// "undo" and "redo".
#include "editor/program/Editor.h"
#include "editor/program/LevelVerbs.h"

namespace hv::editor {

namespace {

// The views are refreshed and the component selection emptied whatever the history did.
bool historyVerb(Editor& editor, const CommandLine& line) {
    const bool done =
        line.verb == "undo" ? editor.document().history().undo() : editor.document().history().redo();
    editor.refreshLevelViews();
    editor.brushTools().clearComponentSelection();
    editor.document().setStatus(done ? line.verb + " done" : "nothing to " + line.verb);
    return done;
}

} // namespace

void registerHistoryVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"undo", "redo"}, onEditor(editor, historyVerb));
}

} // namespace hv::editor
