// Editor::mainMenuBar: the menus left to right, then the status line.
#include "editor/commands/CommandText.h"
#include "editor/program/Editor.h"
#include "editor/ui/Icons.h"
#include "editor/ui/MainMenus.h"

#include <imgui.h>

#include <algorithm>

namespace hv::editor {

std::string statusLine(const std::string& status, const std::string& mapName, size_t actorCount) {
    return status + "   " + mapName + "  " + std::to_string(actorCount) + " actors";
}

float statusLineX(float lastMenuEnd, float barWidth, float textWidth) {
    return std::max(lastMenuEnd + 16.0f, barWidth - 16.0f - textWidth);
}

void Editor::mainMenuBar() {
    if (!ImGui::BeginMainMenuBar())
        return;
    struct Menu {
        const char* icon;
        const char* title;
        void (*draw)(Editor&);
    };
    const Menu menus[] = {
        {icons::file, "File", fileMenu},       {icons::edit, "Edit", editMenu},
        {icons::build, "Build", buildMenu},    {icons::view, "View", viewMenu},
        {icons::script, "Script", scriptMenu}, {icons::brush, "Brush", brushMenu},
        {icons::tools, "Tools", toolsMenu},
    };
    for (const Menu& menu : menus) {
        const std::string label = iconLabel(menu.icon, menu.title);
        if (ImGui::BeginMenu(label.c_str())) {
            menu.draw(*this);
            ImGui::EndMenu();
        }
    }
    const float lastMenuEnd = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
    const std::string text = statusLine(document.status(), document.mapName(), document.actors().size());
    const float textWidth = ImGui::CalcTextSize(text.c_str(), nullptr, false).x;
    ImGui::SetCursorPosX(statusLineX(lastMenuEnd, ImGui::GetWindowWidth(), textWidth));
    ImGui::TextUnformatted(text.c_str());
    ImGui::EndMainMenuBar();
}

} // namespace hv::editor
