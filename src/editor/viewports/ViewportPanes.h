#pragma once

#include "editor/viewports/EditorCameras.h"
#include "editor/harness/ScriptedInput.h"
#include "core/Vector.h"

#include <imgui.h>

#include <array>
#include <cstdint>
#include <string>

namespace hv {

// What a viewport pane shows.
enum PaneKind : int32_t { PaneTop = 0, PaneFront = 1, PaneSide = 2, PanePerspective = 3 };

// Labels of the View menu and the pane windows, and the keywords of region names and "viewkind", by kind.
inline constexpr std::array<const char*, 4> paneKindNames{"Top", "Front", "Side", "Perspective"};
inline constexpr std::array<const char*, 4> paneKindKeywords{"top", "front", "side", "perspective"};

// The off-screen target of a perspective pane: GL object names (0 for none) and the allocated size.
struct PaneTarget {
    uint32_t framebuffer = 0;
    uint32_t colourTexture = 0;
    uint32_t depthStencil = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// One of the editor's four panes. A pane shows its own index's kind ("home") on the editor's shared views;
// showing another kind it works on the private copies below.
struct ViewportPane {
    int32_t kind = PaneTop;
    uint8_t renderMode = 0;
    bool home = true;
    editor::OrthoView view;
    Vector cameraLocation;
    Rotator cameraRotation;
    PaneTarget target;
};

// Pane i with kind i, home, and a private view of zoom 0.08.
std::array<ViewportPane, 4> defaultPanes();

// The canvases of the four panes in an area: one pane over all of it when `maximised` (as unsigned) is 0..3,
// the others empty; otherwise a 2×2 grid, pane 0 top left, 1 top right, 2 bottom left, 3 bottom right.
std::array<editor::PaneRegion, 4> viewportRects(int32_t maximised, float x, float y, float width, float height);

} // namespace hv

namespace hv::editor {

// Pane windows: no resize, move, scrollbar or collapse, with a menu bar; they keep their title bar.
inline constexpr ImGuiWindowFlags paneWindowFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                                    ImGuiWindowFlags_MenuBar;
static_assert(paneWindowFlags == 0x42E);

// A pane's window over its rectangle, without padding, for the scope; `open` is false when nothing of it
// is to be drawn. The window and the style are closed at the end of the scope however it is left.
class PaneWindowScope {
public:
    PaneWindowScope(const std::string& name, const ImVec2& position, const ImVec2& size) {
        ImGui::SetNextWindowPos(position);
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        open = ImGui::Begin(name.c_str(), nullptr, paneWindowFlags);
    }
    ~PaneWindowScope() {
        ImGui::End();
        ImGui::PopStyleVar();
    }
    PaneWindowScope(const PaneWindowScope&) = delete;
    PaneWindowScope& operator=(const PaneWindowScope&) = delete;

    bool open = false;
};

} // namespace hv::editor
