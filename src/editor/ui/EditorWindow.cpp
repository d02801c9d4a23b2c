// Editor::drawUi: the whole editor window, once per frame.
#include "editor/ui/EditorWindow.h"

#include "editor/commands/CommandText.h"
#include "editor/program/Editor.h"
#include "editor/ui/Icons.h"

#include <imgui.h>

#include <algorithm>

namespace hv::editor {

namespace {

struct BrowserTab {
    const char* icon;
    const char* label;
    const char* keyword;
};

const BrowserTab browserTabs[] = {
    {icons::actors, "Actors", "actors"},       {icons::classes, "Classes", "classes"},
    {icons::textures, "Textures", "textures"}, {icons::brush, "Brush", "brush"},
    {icons::surface, "Surface", "surface"},    {icons::sounds, "Sounds", "sounds"},
    {icons::music, "Music", "music"},          {icons::meshes, "Meshes", "meshes"},
};

constexpr ImGuiWindowFlags columnFlags =
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;

} // namespace

WindowLayout windowLayout(int width, int height, float menuHeight) {
    WindowLayout layout;
    layout.menuHeight = menuHeight;
    layout.browserWidth = std::clamp(static_cast<float>(width) * 0.2f, 180.0f, 320.0f);
    layout.propertiesWidth = std::clamp(static_cast<float>(width) * 0.24f, 220.0f, 400.0f);
    layout.columnHeight = static_cast<float>(height) - menuHeight;
    return layout;
}

void Editor::drawUi(int width, int height) {
    popupOpenAtFrameStart =
        ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    mainMenuBar();
    // A request made while this frame draws takes effect in the next one.
    actorsTabRequestNow = actorsTabRequest;
    actorsTabRequest = false;

    const WindowLayout layout = windowLayout(width, height, ImGui::GetFrameHeight());
    ImGui::SetNextWindowPos(ImVec2(0, layout.menuHeight));
    ImGui::SetNextWindowSize(ImVec2(layout.browserWidth, layout.columnHeight));
    if (ImGui::Begin("Browser", nullptr, columnFlags)) {
        if (ImGui::BeginTabBar("browserTabs")) {
            for (const BrowserTab& tab : browserTabs) {
                bool forced = currentTab == tab.keyword ||
                              (actorsTabRequestNow && std::string_view(tab.keyword) == "actors");
                const std::string label = iconLabel(tab.icon, tab.label);
                // The browsers of each tab come with their own parts of the editor.
                if (ImGui::BeginTabItem(label.c_str(), nullptr, forced ? ImGuiTabItemFlags_SetSelected : 0))
                    ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::End();
    actorsTabRequestNow = false;
    currentTab.clear();

    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(width) - layout.propertiesWidth, layout.menuHeight));
    ImGui::SetNextWindowSize(ImVec2(layout.propertiesWidth, layout.columnHeight));
    ImGui::Begin("Properties", nullptr, columnFlags);
    ImGui::End();

    // The viewport area between the columns; the layout registers the pane regions scripted input addresses.
    viewports.drawPanes(ImVec2(layout.browserWidth, layout.menuHeight),
                        ImVec2(static_cast<float>(width) - layout.browserWidth - layout.propertiesWidth,
                               layout.columnHeight));
    gridWindow();
    thumbnailCache.setTime(ImGui::GetTime());

    if (ImGui::IsKeyPressed(ImGuiKey_F7, false))
        deferredCommand = "compilescripts changed";
    viewports.finishActorDrag();
    viewports.keyboardShortcuts();
    document.selection().markShown();
}

} // namespace hv::editor
