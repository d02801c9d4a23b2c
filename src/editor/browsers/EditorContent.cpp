/*
 * Ties the editor's members to the content helpers and starts audio on first need, trying again on
 * the next call after a failure.
 */
#include "editor/program/Editor.h"

namespace hv::editor {

void Editor::saveContentDialog() {
    saveContentMenu(content, [this](std::string line) { deferredCommand = std::move(line); });
}

void Editor::openRequestedPopup(const std::string& popup) {
    hv::editor::openRequestedPopup(pendingPopup, popup);
}

bool Editor::ensureAudio() {
    if (!audioStarted)
        audioStarted = audio.init && audio.init();
    return audioStarted;
}

} // namespace hv::editor
