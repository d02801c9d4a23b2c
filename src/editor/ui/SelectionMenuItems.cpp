// The menu bar's selection and actor items: the Actor menu, and the selection, T3D, Z clip and gizmo
// items the Edit, File and View menus hold.
#include "editor/brushtools/BrushTools.h"
#include "editor/brushtools/EditModeTables.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/selection/ContextMenus.h"
#include "editor/ui/EditorUi.h"
#include "editor/viewports/Viewports.h"

#include "core/UClass.h"
#include "core/UObject.h"

#include <imgui.h>

#include <iterator>

namespace hv::editor {

// Clicks here mostly become command lines passed to host_.command, so the menu code holds no
// editing logic. The exceptions are the Z clip checkbox and range, which go straight to the
// viewports, the gizmo mode, which goes to the brush tools, and the T3D import, which goes through
// requestLevelChange. The primary selection is read again each time a menu is drawn and greys out
// the entries that need a selected actor. No method opens a menu around its own items, so the
// caller supplies the enclosing one.
void EditorUi::actorMenu() {
    const bool selected = document_.selection().primary() != nullptr;
    const MenuCommand command = [this](const std::string& line) { host_.command(line); };
    if (ImGui::MenuItem("Hide Selected", nullptr, false, selected))
        command("hide selected");
    if (ImGui::MenuItem("Hide Unselected", nullptr, false, selected))
        command("hide unselected");
    if (ImGui::MenuItem("Show All Actors"))
        command("unhide");
    ImGui::Separator();
    if (ImGui::MenuItem("Select All", "Ctrl+A"))
        command("selectall");
    if (ImGui::MenuItem("Select None"))
        command("selectnone");
    if (ImGui::MenuItem("Invert Selection"))
        command("selectinvert");
    if (ImGui::BeginMenu("Select All of Class")) {
        selectAllOfClassItems(document_.actors(), command);
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Duplicate", "Ctrl+D", false, selected))
        command("duplicate");
    if (ImGui::MenuItem("Delete", "Del", false, selected))
        command("delete");
}

void EditorUi::editSelectionItems() {
    const UObject* primary = document_.selection().primary();
    const bool selected = primary != nullptr;
    if (ImGui::MenuItem("Cut", "Ctrl+X", false, selected))
        host_.command("cut");
    if (ImGui::MenuItem("Copy", "Ctrl+C", false, selected))
        host_.command("copy");
    if (ImGui::MenuItem("Paste", "Ctrl+V"))
        host_.command("paste");
    ImGui::Separator();
    if (ImGui::MenuItem("Select All Actors", "Ctrl+A"))
        host_.command("selectall");
    if (ImGui::MenuItem("Select None"))
        host_.command("selectnone");
    if (ImGui::MenuItem("Invert Selection"))
        host_.command("selectinvert");
    // Only the primary actor's class counts, even when actors of other classes are selected too.
    // Without a primary the conditional keeps the null pointer from being followed.
    const UClass* cls = selected ? primary->objectClass : nullptr;
    const std::string ofClass = cls ? "Select All " + cls->name.str() : std::string("Select All of Class");
    // A disabled item never reports a click, so cls is non-null whenever the command text below is
    // built.
    if (ImGui::MenuItem(ofClass.c_str(), nullptr, false, cls != nullptr))
        host_.command("selectclass " + cls->pathName());
}

void EditorUi::fileT3DItems() {
    ImGui::Separator();
    if (ImGui::BeginMenu("Import T3D")) {
        // The import and export submenus edit the same buffer, so a path typed in one shows up in
        // the other. The sizeof gives the capacity only while t3dPath_ is an array member; with a
        // pointer it would be the pointer's size.
        ImGui::InputText("File", t3dPath_, sizeof t3dPath_);
        // The import replaces level objects, so it runs at the start of the next frame, outside the menu.
        if (ImGui::Button("Import") && t3dPath_[0] != '\0') {
            // If the level has unsaved changes, the line is kept in leaveRequest_ until the
            // question is answered; otherwise it is deferred straight away.
            requestLevelChange(std::string("importt3d ") + t3dPath_);
            // A button, unlike a menu item, leaves the menu open when clicked, so it is closed by
            // hand.
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Export T3D")) {
        ImGui::InputText("File", t3dPath_, sizeof t3dPath_);
        if (ImGui::Button("Export Level") && t3dPath_[0] != '\0') {
            // Export is sent at once, with neither the deferral nor the unsaved-changes question
            // that import goes through.
            host_.command(std::string("exportt3d ") + t3dPath_);
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Export Selected") && t3dPath_[0] != '\0') {
            host_.command(std::string("exportt3d ") + t3dPath_ + " selected");
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndMenu();
    }
}

void EditorUi::viewSelectionItems() {
    ImGui::Separator();
    if (ImGui::BeginMenu("Z Clip Top View")) {
        // ImGui edits a local copy, and the viewports hear of a change only through the setter in
        // the frame the box is clicked.
        bool enabled = viewports_.zClipEnabled();
        if (ImGui::Checkbox("Enabled", &enabled))
            viewports_.setZClipEnabled(enabled);
        // Both ends are passed on together even if one was edited. Nothing here puts them in
        // order, so a minimum above the maximum reaches setZClipRange as typed.
        float range[2] = {viewports_.zClipMin(), viewports_.zClipMax()};
        if (ImGui::InputFloat2("Z range", range, "%.0f"))
            viewports_.setZClipRange(range[0], range[1]);
        if (ImGui::MenuItem("Set from builder brush"))
            host_.command("zclip brush");
        ImGui::EndMenu();
    }
    // host_.brushTools is a callable that may be unset; the whole gizmo submenu is then left out.
    if (host_.brushTools) {
        const std::string label = iconLabel(iconGlyph(gizmoModeGlyphs[1]).c_str(), "Perspective Gizmo");
        if (ImGui::BeginMenu(label.c_str())) {
            BrushTools& tools = host_.brushTools();
            const auto current = static_cast<size_t>(tools.gizmoMode());
            // The index doubles as the GizmoMode value, so the name, glyph and key tables must
            // follow the enum's order and have an entry for each name. A glyph of 0 means the item
            // has no icon.
            for (size_t mode = 0; mode < std::size(gizmoModeNames); ++mode) {
                const std::string item =
                    gizmoModeGlyphs[mode] != 0
                        ? iconLabel(iconGlyph(gizmoModeGlyphs[mode]).c_str(), gizmoModeNames[mode])
                        : std::string(gizmoModeNames[mode]);
                // Extrude can be chosen only in Face mode; the other gizmo modes stay enabled in
                // any edit mode.
                const bool enabled =
                    mode != static_cast<size_t>(GizmoMode::Extrude) || tools.editMode() == EditMode::Face;
                // An empty key text becomes a null shortcut, and the current mode gets the check
                // mark.
                if (ImGui::MenuItem(item.c_str(), gizmoModeKeys[mode][0] ? gizmoModeKeys[mode] : nullptr,
                                    mode == current, enabled))
                    tools.setGizmoMode(static_cast<GizmoMode>(mode));
            }
            ImGui::EndMenu();
        }
    }
    if (ImGui::MenuItem("Show All Actors"))
        host_.command("unhide");
}

} // namespace hv::editor
