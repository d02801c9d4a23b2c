// "select", "builder" and "set".
#include "editor/program/SelectionVerbs.h"
#include "editor/program/Editor.h"

#include "core/UClass.h"

namespace hv::editor {

namespace {

// The first actor whose name matches the whole rest without regard to case; the cameras move to it.
bool selectVerb(Editor& editor, const CommandLine& line) {
    const std::string wanted = toLower(line.rest);
    for (UObject* actor : editor.document().actors()) {
        if (actor && toLower(actor->name.str()) == wanted) {
            editor.document().selection().select(actor);
            editor.viewports().focusSelection();
            return true;
        }
    }
    editor.document().setStatus("no actor " + line.rest);
    return false;
}

bool builderVerb(Editor& editor, const CommandLine&) {
    editor.document().selection().select(editor.document().builderBrush());
    return editor.document().selection().primary() != nullptr;
}

// "set <property> <value>" on the primary selection; the value may hold spaces.
bool setVerb(Editor& editor, const CommandLine& line) {
    UObject* actor = editor.document().selection().primary();
    if (!actor || !actor->objectClass)
        return false;
    const CommandLine assignment = splitCommandLine(line.rest);
    UProperty* property = actor->objectClass->findProperty(Name(assignment.verb));
    if (!property)
        return false;
    return editor.properties().setPropertyCommand(actor, property, 0, assignment.rest);
}

} // namespace

void registerSelectionVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("selection", {"builder"}, onEditor(editor, builderVerb));
    verbs.add("selection", {"select"}, onEditor(editor, selectVerb));
    verbs.add("selection", {"set"}, onEditor(editor, setVerb));
}

} // namespace hv::editor
