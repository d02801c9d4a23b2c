// The popups a right-click in the perspective pane opens: the selection context menu and the surface menu.
#include "editor/level/Document.h"
#include "editor/selection/ContextMenus.h"
#include "editor/surfaces/SurfacePanel.h"
#include "editor/viewports/Viewports.h"

namespace hv::editor {

void Viewports::selectionContextPopup() {
    if (!ImGui::BeginPopup("selectionContext"))
        return;
    // The chosen class comes from the class panels; none until they are part of the editor.
    actorContextMenu(document_, addHereLocation_, document_.currentClass(), host_.command);
    ImGui::EndPopup();
}

void Viewports::surfacePopup() {
    if (!ImGui::BeginPopup("SurfacePopup"))
        return;
    surfacePopupItems(document_, addHereLocation_, host_.command, [this] {
        if (host_.showTab)
            host_.showTab("surface");
    });
    ImGui::EndPopup();
}

} // namespace hv::editor
