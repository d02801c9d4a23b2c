// Editor::command: one command line, decided by its first word.
#include "editor/commands/CommandDispatcher.h"
#include "editor/commands/CommandVerbs.h"
#include "editor/program/Editor.h"

#include <cstdio>
#include <exception>

namespace hv::editor {

namespace {

bool dispatch(Editor& editor, const CommandLine& line) {
    for (const VerbRow& row : verbTable()) {
        for (const char* verb : row.verbs) {
            if (line.verb == verb)
                return row.handler(editor, line);
        }
    }
    bool result = false;
    if (editor.contentCommand(line.verb, line.rest, result))
        return result;
    editor.statusText = "unknown command " + line.verb;
    return false;
}

} // namespace

// A handler's exception must not leave the transaction it opened pending: a later edit would commit it
// under its own label. It ends here as a failed command, reported in the status and on standard error.
bool runGuarded(Editor& editor, const std::function<bool()>& body) {
    const bool wasRecording = editor.history.isRecording();
    try {
        return body();
    } catch (const std::exception& error) {
        if (!wasRecording && editor.history.isRecording())
            editor.history.cancel();
        editor.statusText = std::string("error: ") + error.what();
        std::fprintf(stderr, "%s\n", editor.statusText.c_str());
        ++editor.frameErrors;
        return false;
    }
}

bool Editor::command(const std::string& line) {
    return runGuarded(*this, [&] { return dispatch(*this, splitCommandLine(line)); });
}

} // namespace hv::editor
