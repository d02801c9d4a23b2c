// "grid", "rotgrid", "bspoptions", "camera", "zoom" and "tab".
#include "editor/commands/CommandVerbs.h"
#include "editor/program/Editor.h"

#include "brush/EditorGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hv::editor {

bool gridVerb(Editor&, const CommandLine& line) {
    std::istringstream in(line.rest);
    float size = readArgument(in, 16.0f);
    int32_t snap = readArgument(in, 1);
    EditorGrid* grid = editorGrid();
    grid->snap = snap != 0;
    grid->gridSize = {size, size, size};
    return true;
}

bool rotGridVerb(Editor&, const CommandLine& line) {
    std::istringstream in(line.rest);
    int32_t size = readArgument(in, 1024);
    int32_t snap = readArgument(in, 1);
    EditorGrid* grid = editorGrid();
    grid->rotationSnap = snap != 0;
    grid->rotationGrid = {size, size, size};
    return true;
}

bool bspOptionsVerb(Editor& editor, const CommandLine& line) {
    std::istringstream in(line.rest);
    std::string mode = readArgument(in, std::string());
    int32_t balance = readArgument(in, 15);
    int32_t zones = readArgument(in, 1);
    int32_t optimize = readArgument(in, 1);
    BspOptions& options = editor.bspOptions;
    options.mode = mode == "lame" ? 0 : mode == "good" ? 1 : 2;
    options.balance = std::clamp(balance, 0, 100);
    options.zones = zones != 0;
    options.optimize = optimize != 0;
    return true;
}

bool cameraVerb(Editor& editor, const CommandLine& line) {
    std::istringstream in(line.rest);
    Vector location;
    location.x = readArgument(in, 0.0f);
    location.y = readArgument(in, 0.0f);
    location.z = readArgument(in, 0.0f);
    int32_t pitch = readArgument(in, 0);
    int32_t yaw = readArgument(in, 0);
    editor.camera.location = location;
    editor.camera.rotation = {pitch, yaw, 0};
    const float axes[3] = {location.x, location.y, location.z};
    for (OrthoView& view : editor.orthoViews)
        view.centre = {axes[view.horizontalAxis], axes[view.verticalAxis]};
    return true;
}

// A zoom of 0 or less, or one that is not finite, would stop the ortho grid's step loop from ending and
// break the views: it changes nothing and fails.
bool zoomVerb(Editor& editor, const CommandLine& line) {
    const float zoom = static_cast<float>(std::strtod(line.rest.c_str(), nullptr));
    if (!std::isfinite(zoom) || zoom <= 0)
        return false;
    for (OrthoView& view : editor.orthoViews)
        view.zoom = zoom;
    return true;
}

bool tabVerb(Editor& editor, const CommandLine& line) {
    editor.currentTab = line.rest;
    return true;
}

} // namespace hv::editor
