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
    document_.restoreActorRegions();
    std::string error;
    saveNotes_ = {};
    bool saved = false;
    try {
        saved = mapWriter_(document_.level(), path, error);
    } catch (...) {
        // The zone references go back out of the actors however the writer ends.
        document_.clearActorRegions();
        throw;
    }
    document_.clearActorRegions();
    if (saved) {
        std::string status = "saved " + path.filename().string();
        if (!saveNotes_.unsavedPackages.empty())
            status += "; not saved yet: " + joined(saveNotes_.unsavedPackages);
        document_.setStatus(status);
        document_.setMapPath(path);
        document_.markSaved();
        // Opening the map by name in this run finds what was just written, as the next run will.
        if (inUserMapsDirectory(path))
            registerUserMapFile(path);
    } else {
        document_.setStatus("save failed: " + error);
    }
    std::fprintf(stderr, "%s\n", document_.status().c_str());
    if (saved) {
        for (const std::string& warning : saveNotes_.warnings)
            std::fprintf(stderr, "Warning: %s\n", warning.c_str());
        for (const std::string& package : saveNotes_.unsavedPackages)
            std::fprintf(stderr, "warning: %s refers to package %s, which has no file yet: save %s too\n",
                         path.filename().c_str(), package.c_str(), package.c_str());
    }
    return saved;
}

} // namespace hv::editor
