// The view verbs: "maximize", "showpaths", "showicons", "viewkind", "viewmode", "camera" and "zoom".
#include "editor/viewports/ViewVerbs.h"
#include "editor/program/Editor.h"

#include "core/AsciiCase.h"
#include "render/scene/RenderModes.h"
#include "render/scene/SceneRenderer.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace hv::editor {

namespace {

// Unlike readArgument, a value that does not parse keeps the default too: "viewkind top" names no pane.
template <class T>
T readOr(std::istringstream& in, T fallback) {
    T value{};
    if (in >> value)
        return value;
    return fallback;
}

bool viewVerb(Editor& editor, const CommandLine& line) {
    const std::string& verb = line.verb;
    std::istringstream in(line.rest);
    if (verb == "maximize") {
        const int32_t pane = readOr<int32_t>(in, -1);
        editor.maximisedPane = static_cast<uint32_t>(pane) < 4 ? pane : -1;
        return true;
    }
    if (verb == "showpaths") {
        editor.showLinks = readOr<int32_t>(in, 1) != 0;
        return true;
    }
    if (verb == "showicons") {
        editor.showActorIcons = readOr<int32_t>(in, 1) != 0;
        return true;
    }
    // "viewkind", and every other verb as "viewmode".
    const int32_t pane = readOr<int32_t>(in, 4);
    if (static_cast<uint32_t>(pane) >= 4) {
        editor.document.setStatus(verb + " needs a pane 0-3");
        return false;
    }
    const std::string word = readOr<std::string>(in, "");
    const std::string lower = foldedCopy(word);
    if (verb == "viewkind") {
        for (int32_t kind = 0; kind < 4; ++kind) {
            if (lower == paneKindKeywords[static_cast<size_t>(kind)]) {
                editor.setPaneKind(pane, kind);
                return true;
            }
        }
        editor.document.setStatus("unknown view " + word);
        return false;
    }
    RenderMode mode{};
    if (!parseRenderMode(lower, mode)) {
        editor.document.setStatus("unknown render mode " + word);
        return false;
    }
    editor.panes[static_cast<size_t>(pane)].renderMode = static_cast<uint8_t>(mode);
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

} // namespace

void registerViewVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("viewports", {"viewmode", "viewkind", "maximize", "showpaths", "showicons"}, onEditor(editor, viewVerb));
    verbs.add("viewports", {"camera"}, onEditor(editor, cameraVerb));
    verbs.add("viewports", {"zoom"}, onEditor(editor, zoomVerb));
}

} // namespace hv::editor
