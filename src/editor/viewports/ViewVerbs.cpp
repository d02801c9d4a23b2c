// The view verbs: "maximize", "showpaths", "showicons", "viewkind", "viewmode", "camera" and "zoom"; the
// verbs "zclip" and "surface" are registered here with them.
#include "editor/commands/VerbTable.h"
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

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

} // namespace

bool Viewports::viewVerb(const CommandLine& line) {
    const std::string& verb = line.verb;
    std::istringstream in(line.rest);
    if (verb == "maximize") {
        const int32_t pane = readOr<int32_t>(in, -1);
        maximisedPane_ = static_cast<uint32_t>(pane) < 4 ? pane : -1;
        return true;
    }
    if (verb == "showpaths") {
        showLinks_ = readOr<int32_t>(in, 1) != 0;
        return true;
    }
    if (verb == "showicons") {
        showActorIcons_ = readOr<int32_t>(in, 1) != 0;
        return true;
    }
    // "viewkind", and every other verb as "viewmode".
    const int32_t pane = readOr<int32_t>(in, 4);
    if (static_cast<uint32_t>(pane) >= 4) {
        document_.setStatus(verb + " needs a pane 0-3");
        return false;
    }
    const std::string word = readOr<std::string>(in, "");
    const std::string lower = foldedCopy(word);
    if (verb == "viewkind") {
        for (int32_t kind = 0; kind < 4; ++kind) {
            if (lower == paneKindKeywords[static_cast<size_t>(kind)]) {
                setPaneKind(pane, kind);
                return true;
            }
        }
        document_.setStatus("unknown view " + word);
        return false;
    }
    RenderMode mode{};
    if (!parseRenderMode(lower, mode)) {
        document_.setStatus("unknown render mode " + word);
        return false;
    }
    panes_[static_cast<size_t>(pane)].renderMode = static_cast<uint8_t>(mode);
    return true;
}

bool Viewports::cameraVerb(const CommandLine& line) {
    std::istringstream in(line.rest);
    Vector location;
    location.x = readArgument(in, 0.0f);
    location.y = readArgument(in, 0.0f);
    location.z = readArgument(in, 0.0f);
    int32_t pitch = readArgument(in, 0);
    int32_t yaw = readArgument(in, 0);
    camera_.location = location;
    camera_.rotation = {pitch, yaw, 0};
    const float axes[3] = {location.x, location.y, location.z};
    for (OrthoView& view : orthoViews_)
        view.centre = {axes[view.horizontalAxis], axes[view.verticalAxis]};
    return true;
}

// A zoom of 0 or less, or one that is not finite, would stop the ortho grid's step loop from ending and
// break the views: it changes nothing and fails.
bool Viewports::zoomVerb(const CommandLine& line) {
    const float zoom = static_cast<float>(std::strtod(line.rest.c_str(), nullptr));
    if (!std::isfinite(zoom) || zoom <= 0)
        return false;
    for (OrthoView& view : orthoViews_)
        view.zoom = zoom;
    return true;
}

void Viewports::registerVerbs(VerbTable& verbs) {
    verbs.add("viewports", {"viewmode", "viewkind", "maximize", "showpaths", "showicons"},
              [this](const CommandLine& line) { return viewVerb(line); });
    verbs.add("viewports", {"zclip"}, [this](const CommandLine& line) { return zClipVerb(line); });
    verbs.add("viewports", {"surface"}, [this](const CommandLine& line) { return surfaceVerb(line); });
    verbs.add("viewports", {"camera"}, [this](const CommandLine& line) { return cameraVerb(line); });
    verbs.add("viewports", {"zoom"}, [this](const CommandLine& line) { return zoomVerb(line); });
}

} // namespace hv::editor
