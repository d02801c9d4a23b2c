// Command handlers of editor parts that are not built yet. Each answers as for an unknown verb until its
// part replaces it here; the content handler declines, so the dispatcher says so itself.
#include "editor/program/Editor.h"

namespace hv::editor {

namespace {

// Returns false so that each handler can pass the result straight on as its own failure.
bool unknown(Editor& editor, const std::string& verb) {
    editor.statusText = "unknown command " + verb;
    return false;
}

} // namespace

// The unnamed parameter is the rest of the line; it is ignored, and only the verb reaches the
// status.
bool Editor::builderCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
// Handlers that are not given a verb name it themselves, so the status matches what was typed.
bool Editor::davIzozCommand(const std::string&) {
    return unknown(*this, "davizoz");
}
bool Editor::toolCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
bool Editor::actorCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
bool Editor::componentCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
bool Editor::classCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
bool Editor::workspaceCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
bool Editor::levelEditCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
// The status uses the command word "brushbuild", not the name of the method.
bool Editor::buildBrushCommand(const std::string&) {
    return unknown(*this, "brushbuild");
}
bool Editor::brushEditCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
bool Editor::pathsCommand(const std::string&) {
    return unknown(*this, "paths");
}
bool Editor::polySelectCommand(const std::string&) {
    return unknown(*this, "polyselect");
}
bool Editor::textureCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
bool Editor::surfaceCommand(const std::string& verb, const std::string&) {
    return unknown(*this, verb);
}
// Takes no command text, yet fails with the same status as the typed verb would.
bool Editor::compileScripts(bool) {
    return unknown(*this, "compilescripts");
}
// setVerb ends here once it has found the property, so "set" fails with this status and no value
// is written.
bool Editor::setPropertyCommand(UObject*, UProperty*, int32_t, const std::string&) {
    return unknown(*this, "set");
}
// False means the verb was not taken, not that it failed, so the result argument is left untouched
// and no status is set.
bool Editor::contentCommand(const std::string&, const std::string&, bool&) {
    return false;
}
// Has no return value to fail with, so a call simply does nothing and leaves the status alone.
void Editor::openScript(UClass*, int) {}
// historyVerb calls this after each undo or redo, even when there was nothing to undo.
void Editor::clearVertexSelection() {}

} // namespace hv::editor
