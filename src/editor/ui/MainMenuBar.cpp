// EditorUi::mainMenuBar: the menus left to right, then the status line.
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/ui/EditorUi.h"
#include "editor/ui/MainMenus.h"
#include "editor/widgets/Icons.h"

#include <imgui.h>

#include <algorithm>

namespace hv::editor {

std::string statusLine(const std::string& status, const std::string& mapName, size_t actorCount) {
    return status + "   " + mapName + "  " + std::to_string(actorCount) + " actors";
}

float statusLineX(float lastMenuEnd, float barWidth, float textWidth) {
    // Right-aligned with a margin of 16, but never closer than 16 to the last menu. With menus
    // ending at 500 in a bar of 1600, a text 300 wide starts at 1284; one 1200 wide would start at
    // 384 and is pushed to 516.
    return std::max(lastMenuEnd + 16.0f, barWidth - 16.0f - textWidth);
}

void EditorUi::mainMenuBar() {
    if (!ImGui::BeginMainMenuBar())
        return;
    struct Menu {
        const char* icon;
        const char* title;
        void (EditorUi::*draw)();
    };
    // The array's order is the order on screen. The host's Mover menu is slipped in just before
    // Tools, so it lands between Brush and Tools.
    const Menu menus[] = {
        {icons::file, "File", &EditorUi::fileMenu},       {icons::edit, "Edit", &EditorUi::editMenu},
        {icons::actor, "Actor", &EditorUi::actorMenu},
        {icons::build, "Build", &EditorUi::buildMenu},    {icons::view, "View", &EditorUi::viewMenu},
        {icons::script, "Script", &EditorUi::scriptMenu}, {icons::brush, "Brush", &EditorUi::brushMenu},
        {icons::tools, "Tools", &EditorUi::toolsMenu},
    };
    for (const Menu& menu : menus) {
        // The Mover menu draws its own title: it is greyed out unless a mover is selected.
        if (menu.draw == &EditorUi::toolsMenu && host_.moverMenu)
            host_.moverMenu();
        const std::string label = iconLabel(menu.icon, menu.title);
        if (ImGui::BeginMenu(label.c_str())) {
            (this->*menu.draw)();
            ImGui::EndMenu();
        }
    }
    // The last item is now the rightmost menu title. Its rectangle is in screen coordinates, while
    // SetCursorPosX counts from the window's left edge, hence the subtraction.
    const float lastMenuEnd = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
    const std::string text = statusLine(document_.status(), document_.mapName(), document_.actors().size());
    // The false measures the text in full, including anything after "##", just as TextUnformatted
    // draws it.
    const float textWidth = ImGui::CalcTextSize(text.c_str(), nullptr, false).x;
    ImGui::SetCursorPosX(statusLineX(lastMenuEnd, ImGui::GetWindowWidth(), textWidth));
    ImGui::TextUnformatted(text.c_str());
    ImGui::EndMainMenuBar();
}

} // namespace hv::editor
