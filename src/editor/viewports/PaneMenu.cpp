// The menu bar of a pane window: its kind, its render mode, the overlay flags and maximise.
#include "editor/commands/CommandText.h"
#include "editor/viewports/Viewports.h"
#include "editor/widgets/Icons.h"

#include "render/scene/RenderModes.h"
#include "render/scene/SceneRenderer.h"

namespace hv::editor {

void Viewports::paneMenu(int32_t index) {
    if (!ImGui::BeginMenuBar())
        return;
    ViewportPane& pane = panes_[static_cast<size_t>(index)];
    if (ImGui::BeginMenu(iconLabel(icons::paneView, "View").c_str())) {
        for (int32_t kind = 0; kind < 4; ++kind) {
            if (ImGui::MenuItem(paneKindNames[static_cast<size_t>(kind)], nullptr, pane.kind == kind))
                setPaneKind(index, kind);
        }
        ImGui::EndMenu();
    }
    // A mode chosen while the pane was orthographic stays stored for when it shows Perspective again.
    if (ImGui::BeginMenu("Mode", pane.kind == PanePerspective)) {
        for (uint8_t mode = 0; mode < 6; ++mode) {
            if (ImGui::MenuItem(renderModeName(static_cast<RenderMode>(mode)), nullptr, pane.renderMode == mode))
                pane.renderMode = mode;
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu(iconLabel(icons::view, "Show").c_str())) {
        ImGui::MenuItem("Links", nullptr, &showLinks_);
        ImGui::MenuItem("Actor Icons", nullptr, &showActorIcons_);
        ImGui::EndMenu();
    }
    const bool maximised = maximisedPane_ == index;
    const std::string label =
        maximised ? iconLabel(icons::restore, "Restore") : iconLabel(icons::maximize, "Maximize");
    if (ImGui::MenuItem(label.c_str()))
        maximisedPane_ = maximised ? -1 : index;
    ImGui::EndMenuBar();
}

} // namespace hv::editor
