// "select", "builder", "set", "undo" and "redo".
#include "editor/commands/CommandVerbs.h"
#include "editor/program/Editor.h"

#include "core/UClass.h"

namespace hv::editor {

// The first actor whose name matches the whole rest without regard to case; the cameras move to it.
bool selectVerb(Editor& editor, const CommandLine& line) {
    const std::string wanted = toLower(line.rest);
    for (UObject* actor : editor.actors) {
        if (actor && toLower(actor->name.str()) == wanted) {
            editor.selectActor(actor);
            editor.focusSelection();
            return true;
        }
    }
    editor.statusText = "no actor " + line.rest;
    return false;
}

bool builderVerb(Editor& editor, const CommandLine&) {
    editor.selectActor(editor.builderBrush());
    return editor.primarySelection != nullptr;
}

// "set <property> <value>" on the primary selection; the value may hold spaces.
bool setVerb(Editor& editor, const CommandLine& line) {
    UObject* actor = editor.primarySelection;
    if (!actor || !actor->objectClass)
        return false;
    const CommandLine assignment = splitCommandLine(line.rest);
    UProperty* property = actor->objectClass->findProperty(Name(assignment.verb));
    if (!property)
        return false;
    return editor.setPropertyCommand(actor, property, 0, assignment.rest);
}

// The views are refreshed and the vertex selection emptied whatever the history did.
bool historyVerb(Editor& editor, const CommandLine& line) {
    const bool done = line.verb == "undo" ? editor.history.undo() : editor.history.redo();
    editor.refreshLevelViews();
    editor.clearVertexSelection();
    editor.statusText = done ? line.verb + " done" : "nothing to " + line.verb;
    return done;
}

} // namespace hv::editor
