// EditorUi::draw: the whole editor window, once per frame.
#include "editor/ui/EditorWindow.h"

#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/ui/EditorUi.h"
#include "editor/viewports/Viewports.h"
#include "editor/widgets/Icons.h"

#include "render/gl/GLTextureCache.h"

#include <imgui.h>

#include <algorithm>

namespace hv::editor {

namespace {

const BrowserTab tabs[] = {
    {icons::actors, "Actors", "actors"},       {icons::classes, "Classes", "classes"},
    {icons::textures, "Textures", "textures"}, {icons::brush, "Brush", "brush"},
    {icons::surface, "Surface", "surface"},    {icons::sounds, "Sounds", "sounds"},
    {icons::music, "Music", "music"},          {icons::meshes, "Meshes", "meshes"},
};

constexpr ImGuiWindowFlags columnFlags =
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;

} // namespace

std::span<const BrowserTab> browserTabs() {
    // The array has static storage, so the span stays valid for the whole run.
    return tabs;
}

WindowLayout windowLayout(int width, int height, float menuHeight) {
    WindowLayout layout;
    layout.menuHeight = menuHeight;
    // A width of 1600 gives columns of 320 and 384. At 800 the shares would be 160 and 192, so the
    // lower limits of 180 and 220 apply; at 2000 they would be 400 and 480, so the upper limits of
    // 320 and 400 do.
    layout.browserWidth = std::clamp(static_cast<float>(width) * 0.2f, 180.0f, 320.0f);
    layout.propertiesWidth = std::clamp(static_cast<float>(width) * 0.24f, 220.0f, 400.0f);
    layout.columnHeight = static_cast<float>(height) - menuHeight;
    return layout;
}

// The document, viewports, map names and thumbnails are kept as references, so they must outlive
// this object; the host's functions are moved in and owned.
EditorUi::EditorUi(Document& document, Viewports& viewports, const std::vector<std::string>& mapNames,
                   GLTextureCache& thumbnails, Host host)
    : document_(document), viewports_(viewports), mapNames_(mapNames), thumbnails_(thumbnails),
      host_(std::move(host)) {}

void EditorUi::draw(int width, int height) {
    // Read before anything is drawn, because the menus and windows below may open or close popups
    // during the frame.
    popupOpenAtFrameStart_ =
        ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    mainMenuBar();
    // A request made while this frame draws takes effect in the next one.
    actorsTabRequestNow_ = actorsTabRequest_;
    // Cleared before the tabs are drawn, so that a request one of them makes stays set until the
    // next frame.
    actorsTabRequest_ = false;

    // The height of one ImGui frame is taken as the height of the menu bar. The panes later get
    // what the columns leave: 1600 - 320 - 384 = 896 for a width of 1600.
    const WindowLayout layout = windowLayout(width, height, ImGui::GetFrameHeight());
    ImGui::SetNextWindowPos(ImVec2(0, layout.menuHeight));
    ImGui::SetNextWindowSize(ImVec2(layout.browserWidth, layout.columnHeight));
    // Emptied first, then set by the tab whose BeginTabItem returns true, so it stays empty when
    // the browser draws no tab.
    shownTab_.clear();
    if (ImGui::Begin("Browser", nullptr, columnFlags)) {
        if (ImGui::BeginTabBar("browserTabs")) {
            for (const BrowserTab& tab : browserTabs()) {
                // An empty currentTab_ matches no keyword, which leaves the choice to the user.
                // The string_view makes the comparison one of characters; two plain char pointers
                // would compare addresses.
                bool forced = currentTab_ == tab.keyword ||
                              (actorsTabRequestNow_ && std::string_view(tab.keyword) == "actors");
                const std::string label = iconLabel(tab.icon, tab.label);
                // The browsers of the other tabs come with their own parts of the editor.
                if (ImGui::BeginTabItem(label.c_str(), nullptr, forced ? ImGuiTabItemFlags_SetSelected : 0)) {
                    // Each branch also tests its host function, since calling an empty
                    // std::function throws. A tab whose function is unset is drawn without
                    // contents.
                    if (std::string_view(tab.keyword) == "brush" && host_.brushPanel)
                        host_.brushPanel();
                    else if (std::string_view(tab.keyword) == "surface")
                        surfacePanel_.draw(document_, [this](const std::string& line) { host_.command(line); });
                    else if (std::string_view(tab.keyword) == "classes" && host_.classesTab)
                        host_.classesTab();
                    else if (std::string_view(tab.keyword) == "textures" && host_.texturesTab)
                        host_.texturesTab();
                    else if (std::string_view(tab.keyword) == "actors" && host_.actorsTab)
                        host_.actorsTab();
                    else if (std::string_view(tab.keyword) == "sounds" && host_.soundsTab)
                        host_.soundsTab();
                    else if (std::string_view(tab.keyword) == "music" && host_.musicTab)
                        host_.musicTab();
                    else if (std::string_view(tab.keyword) == "meshes" && host_.meshesTab)
                        host_.meshesTab();
                    shownTab_ = tab.keyword;
                    ImGui::EndTabItem();
                }
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::End();
    // Both requests are dropped once the tab bar is done. If they stayed, SetSelected would be
    // applied in every frame and the user could not change to another tab.
    actorsTabRequestNow_ = false;
    currentTab_.clear();

    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(width) - layout.propertiesWidth, layout.menuHeight));
    ImGui::SetNextWindowSize(ImVec2(layout.propertiesWidth, layout.columnHeight));
    // The panel is skipped when the window shows nothing or the host has no panel, but End below
    // is due in either case.
    if (ImGui::Begin("Properties", nullptr, columnFlags) && host_.propertiesPanel)
        host_.propertiesPanel();
    ImGui::End();
    if (host_.propertyWindows)
        host_.propertyWindows();

    // The viewport area between the columns; the layout registers the pane regions scripted input addresses.
    viewports_.drawPanes(ImVec2(layout.browserWidth, layout.menuHeight),
                         ImVec2(static_cast<float>(width) - layout.browserWidth - layout.propertiesWidth,
                                layout.columnHeight));
    rebuildPanel_.draw(rebuildPanelOpen_, document_.bspOptions(), host_.command);
    gridWindow();
    if (host_.brushScaleDialog)
        host_.brushScaleDialog();
    thumbnails_.setTime(ImGui::GetTime());
    if (host_.toolWindows)
        host_.toolWindows();
    // This call draws the editor as well as asking for its focus, so it has to run in each frame,
    // whether or not the shortcuts below are allowed.
    const bool conversationsFocused = host_.conversationEditor && host_.conversationEditor();
    // Comes before the test of askingToSave() below, so that the shortcuts go by the state the
    // question has after this frame's input.
    unsavedChangesQuestion();

    // Without key repeat, so holding F7 leaves a single command. It is the same one the Script
    // menu's "Compile Changed" leaves.
    if (ImGui::IsKeyPressed(ImGuiKey_F7, false))
        host_.defer("compilescripts changed");
    viewports_.finishActorDrag();
    // No shortcut edits the level under the unsaved changes question.
    if (!conversationsFocused && !askingToSave())
        viewports_.keyboardShortcuts();
    // Comes last, after the windows and shortcuts of this frame have had their chance to change
    // the selection.
    document_.selection().markShown();
}

} // namespace hv::editor
