// quarneled: the editor program. Reads the options, opens the window and the GUI, runs the editor and
// turns its outcome into the exit status.
#include "core/StopSignals.h"
#include "editor/program/Editor.h"
#include "editor/program/EditorOptions.h"
#include "editor/program/ProgramSetup.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// Constructs, starts and runs the editor; returns the exit status. The editor is gone on return, so
// standard error is the terminal again when an exception is reported.
int runEditor(const hv::editor::ProgramWindow& program, const hv::editor::EditorOptions& options) {
    std::optional<hv::editor::Editor> editor;
    try {
        editor.emplace(program.window, options, hv::editor::gameProgramPath());
        editor->startup();
        editor->run();
    } catch (const std::exception& error) {
        editor.reset();
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    // A stopped operation ends the run as the signal would have, had it not been caught.
    if (editor->stoppedBySignal() != 0)
        return 128 + editor->stoppedBySignal();
    const int passed = editor->harness().expectationsPassed();
    const int failed = editor->harness().expectationsFailed();
    if (passed + failed > 0)
        std::printf("expectations: %d passed, %d failed\n", passed, failed);
    // A frame that threw or a screenshot that could not be written counts as a failure, as an exception
    // reaching this point would.
    return failed > 0 || editor->frameErrors() > 0 || editor->harness().writeFailures() > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    hv::editor::EditorOptions options = hv::editor::parseEditorOptions(argc, argv);
    // SIGINT and SIGTERM are ours: a long operation looks at them between its steps, which SDL's quit
    // event, read only between frames, cannot reach.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    hv::installStopSignalHandlers();
    hv::editor::ProgramWindow program;
    if (!hv::editor::openProgramWindow(options, program))
        return 1;
    hv::editor::setUpGui(program);
    int status = runEditor(program, options);
    hv::editor::shutDownGui();
    hv::editor::closeProgramWindow(program);
    return status;
}
