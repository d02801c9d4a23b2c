// The view verbs: "maximize", "showpaths", "showicons", "viewkind" and "viewmode".
#include "editor/program/Editor.h"

#include "core/AsciiCase.h"
#include "render/scene/RenderModes.h"
#include "render/scene/SceneRenderer.h"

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

bool Editor::viewCommand(const std::string& verb, const std::string& rest) {
    std::istringstream in(rest);
    if (verb == "maximize") {
        const int32_t pane = readOr<int32_t>(in, -1);
        maximisedPane = static_cast<uint32_t>(pane) < 4 ? pane : -1;
        return true;
    }
    if (verb == "showpaths") {
        showLinks = readOr<int32_t>(in, 1) != 0;
        return true;
    }
    if (verb == "showicons") {
        showActorIcons = readOr<int32_t>(in, 1) != 0;
        return true;
    }
    // "viewkind", and every other verb as "viewmode".
    const int32_t pane = readOr<int32_t>(in, 4);
    if (static_cast<uint32_t>(pane) >= 4) {
        statusText = verb + " needs a pane 0-3";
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
        statusText = "unknown view " + word;
        return false;
    }
    RenderMode mode{};
    if (!parseRenderMode(lower, mode)) {
        statusText = "unknown render mode " + word;
        return false;
    }
    panes[static_cast<size_t>(pane)].renderMode = static_cast<uint8_t>(mode);
    return true;
}

} // namespace hv::editor
