/*
 * Passes each menu call straight to Dear ImGui and keeps no state of its own, so endMenu may
 * follow only a beginMenu that returned true, as ImGui requires.
 */
#include "editor/brushtools/MenuSink.h"

#include <imgui.h>

namespace hv::editor {

bool GuiMenuSink::beginMenu(const std::string& label, bool enabled) {
    return ImGui::BeginMenu(label.c_str(), enabled);
}

void GuiMenuSink::endMenu() {
    ImGui::EndMenu();
}

bool GuiMenuSink::item(const std::string& label, bool ticked, bool enabled) {
    return ImGui::MenuItem(label.c_str(), nullptr, ticked, enabled);
}

void GuiMenuSink::separator() {
    ImGui::Separator();
}

void GuiMenuSink::ownMenu(const std::string&, const std::function<void()>& draw) {
    draw();
}

} // namespace hv::editor
