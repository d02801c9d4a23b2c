/*
 * Small links between the editor and its content menu, popup requests and audio start.
 */
#include "editor/program/Editor.h"

namespace hv::editor {

void Editor::saveContentDialog() {
    saveContentMenu(content_, [this](std::string line) { deferredCommand_ = std::move(line); });
}

void Editor::openRequestedPopup(const std::string& popup) {
    hv::editor::openRequestedPopup(pendingPopup_, popup);
}

bool Editor::ensureAudio() {
    // A failed start leaves the flag false, so the next call tries again.
    if (!audioStarted_)
        audioStarted_ = audio_.init && audio_.init();
    return audioStarted_;
}

} // namespace hv::editor
