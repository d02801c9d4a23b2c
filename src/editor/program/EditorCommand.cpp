// Editor::command: one command line, decided by its first word, run guarded.
#include "editor/program/Editor.h"

#include "core/StopSignals.h"

#include <cstdio>
#include <exception>

namespace hv::editor {

// A stop asked for by a signal abandons the command's transaction, so that the level is as it was before it,
// and ends the run without saving. A handler's exception must not leave the transaction it opened pending: a
// later edit would commit it under its own label. It ends here as a failed command, reported in the status
// and on standard error.
bool runGuarded(Editor& editor, const std::function<bool()>& body) {
    const bool wasRecording = editor.document().history().isRecording();
    try {
        return body();
    } catch (const OperationStopped& stop) {
        if (!wasRecording && editor.document().history().isRecording())
            editor.document().history().abandon();
        editor.stopFor(stop);
        return false;
    } catch (const std::exception& error) {
        if (!wasRecording && editor.document().history().isRecording())
            editor.document().history().cancel();
        editor.document().setStatus(std::string("error: ") + error.what());
        std::fprintf(stderr, "%s\n", editor.document().status().c_str());
        editor.countFrameError();
        return false;
    }
}

// Once an operation was stopped nothing runs any more: the run ends without saving.
bool Editor::command(const std::string& line) {
    if (stoppedBySignal_ != 0)
        return false;
    return runGuarded(*this, [&] {
        return commands_.dispatch(splitCommandLine(line),
                                  [this](const std::string& status) { document_.setStatus(status); });
    });
}

} // namespace hv::editor
