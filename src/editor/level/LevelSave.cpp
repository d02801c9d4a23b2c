// Saving the current level, with the Region values the editor keeps out of the actors put back for it.
#include "editor/program/Editor.h"

#include <cstdio>

namespace hv::editor {

bool Editor::saveMap(const std::filesystem::path& path) {
    document.restoreActorRegions(true);
    std::string error;
    bool saved = false;
    try {
        saved = mapWriter(document.level(), path, error);
    } catch (...) {
        // The zone references go back out of the actors however the writer ends.
        document.restoreActorRegions(false);
        throw;
    }
    document.restoreActorRegions(false);
    if (saved) {
        document.setStatus("saved " + path.filename().string());
        document.setMapPath(path);
        document.markSaved();
    } else {
        document.setStatus("save failed: " + error);
    }
    std::fprintf(stderr, "%s\n", document.status().c_str());
    return saved;
}

} // namespace hv::editor
