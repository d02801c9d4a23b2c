// Saving the current level, with the Region values the editor keeps out of the actors put back for it.
#include "editor/program/Editor.h"

#include "package/PackageRegistry.h"

#include <cstdio>
#include <system_error>

namespace hv::editor {

namespace {

// Comma-separated, in the order given.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

bool inUserMapsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::equivalent(path.parent_path(), userMapsDirectory(), error);
}

} // namespace

bool Editor::saveMap(const std::filesystem::path& path) {
    document.restoreActorRegions();
    std::string error;
    saveNotes = {};
    bool saved = false;
    try {
        saved = mapWriter(document.level(), path, error);
    } catch (...) {
        // The zone references go back out of the actors however the writer ends.
        document.clearActorRegions();
        throw;
    }
    document.clearActorRegions();
    if (saved) {
        std::string status = "saved " + path.filename().string();
        if (!saveNotes.unsavedPackages.empty())
            status += "; not saved yet: " + joined(saveNotes.unsavedPackages);
        document.setStatus(status);
        document.setMapPath(path);
        document.markSaved();
        // Opening the map by name in this run finds what was just written, as the next run will.
        if (inUserMapsDirectory(path))
            registerUserMapFile(path);
    } else {
        document.setStatus("save failed: " + error);
    }
    std::fprintf(stderr, "%s\n", document.status().c_str());
    if (saved) {
        for (const std::string& warning : saveNotes.warnings)
            std::fprintf(stderr, "Warning: %s\n", warning.c_str());
        for (const std::string& package : saveNotes.unsavedPackages)
            std::fprintf(stderr, "warning: %s refers to package %s, which has no file yet: save %s too\n",
                         path.filename().c_str(), package.c_str(), package.c_str());
    }
    return saved;
}

} // namespace hv::editor
