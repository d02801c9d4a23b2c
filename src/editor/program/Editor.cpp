#include "editor/program/Editor.h"
#include "core/UClass.h"
#include "editor/browsers/ContentVerbs.h"
#include "editor/brushtools/MenuSink.h"
#include "editor/commands/CommandVerbs.h"
#include "editor/level/LevelVerbs.h"
#include "editor/rebuild/PathsCommand.h"
#include "editor/scripts/WorkspaceVerbs.h"
#include "editor/selection/SelectionVerbs.h"

namespace hv::editor {

namespace {

// The tool windows' flags are the window's, whose menus toggle them.
bool toolWindowOpen(const EditorUi& ui, ToolWindows::Window window) {
    switch (window) {
    case ToolWindows::Window::Results:
        return ui.resultsWindowOpen();
    case ToolWindows::Window::Log:
        return ui.logWindowOpen();
    case ToolWindows::Window::Search:
        return ui.searchWindowOpen();
    case ToolWindows::Window::LevelProperties:
        return ui.levelPropertiesOpen();
    }
    return false;
}

void setToolWindowOpen(EditorUi& ui, ToolWindows::Window window, bool open) {
    switch (window) {
    case ToolWindows::Window::Results:
        ui.setResultsWindowOpen(open);
        return;
    case ToolWindows::Window::Log:
        ui.setLogWindowOpen(open);
        return;
    case ToolWindows::Window::Search:
        ui.setSearchWindowOpen(open);
        return;
    case ToolWindows::Window::LevelProperties:
        ui.setLevelPropertiesOpen(open);
        return;
    }
}

} // namespace

Editor::Editor(SDL_Window* window, const EditorOptions& options, std::filesystem::path gameProgramPath)
    : window(window), options(options), gameProgramPath(std::move(gameProgramPath)),
      harness(document,
              Harness::Host{
                  .command = [this](const std::string& line) { return command(line); },
                  .paneRegion = [this](const std::string& name) { return viewports.paneRegion(name); },
                  .shownTab = [this] { return ui.shownTab(); },
              }),
      brushTools(document,
                 BrushTools::Host{
                     .command = [this](const std::string& line) { return command(line); },
                     .forgetBrushEdges = [this](UObject* actor) { viewports.forgetBrushOutline(actor); },
                 }),
      viewports(document, brushTools, sceneRenderer, thumbnailCache,
                Viewports::Host{
                    .command = [this](const std::string& line) { frameCalls.command(line); },
                    .surfaceMode = [this] { return ui.surfaceMode(); },
                    .showTab = [this](const std::string& keyword) { ui.showTab(keyword); },
                }),
      ui(document, viewports, mapNames, thumbnailCache,
         EditorUi::Host{
             .command = [this](const std::string& line) { return command(line); },
             .defer = [this](std::string line) { deferredCommand = std::move(line); },
             .quit = [this] { running = false; },
             .propertiesPanel = [this] { properties.actorPropertiesPanel(); },
             .propertyWindows =
                 [this] {
                     properties.texturePropertiesPanel();
                     properties.classDefaultsWindow();
                 },
             .brushTools = [this]() -> BrushTools& { return brushTools; },
             .brushToolsMenu =
                 [this] {
                     GuiMenuSink menu;
                     brushTools.brushMenu(menu);
                     builderTools.addSpecialMenu(menu);
                 },
             .moverMenu =
                 [this] {
                     GuiMenuSink menu;
                     brushTools.moverMenu(menu);
                 },
             .brushScaleDialog = [this] { brushTools.brushScaleDialog(); },
             .brushPanel = [this] { builders.draw(); },
             .classesTab = [this] { browsers.classBrowser(); },
             .toolWindows = [this] { tools.drawWindows(); },
             .saveContentMenu = [this] { saveContentDialog(); },
             .texturesTab = [this] { browsers.textureBrowser(); },
             .actorsTab = [this] { browsers.actorBrowser(); },
             .builderToolsMenu =
                 [this] {
                     GuiMenuSink menu;
                     builderTools.builderToolsMenu(menu);
                 },
             .soundsTab = [this] { browsers.soundBrowser(); },
             .musicTab = [this] { browsers.musicBrowser(); },
             .meshesTab = [this] { browsers.meshBrowser(); },
             .meshViewer = [this]() -> MeshView& { return browsers.viewer; },
             .conversationEditor = [this] { return conversations.conversationEditorWindow(); },
         }),
      properties(document, sceneRenderer, thumbnailCache,
                 PropertyEditor::Host{
                     .command = [this](const std::string& line) { return command(line); },
                     .moveSelection = [this](const Vector& delta) { viewports.moveSelection(delta); },
                     .rotateSelection = [this](const Rotator& delta) { viewports.rotateSelection(delta); },
                     .forgetBrushOutline = [this](UObject* actor) { viewports.forgetBrushOutline(actor); },
                     .storeMoverKeyIfMover =
                         [this](UObject* actor) { viewports.storeMoverKeyIfMover(actor); },
                     .currentClass = [this]() -> UObject* { return document.currentClass(); },
                     .markChanged = [this](UClass* cls) { workspace.markChanged(cls); },
                 }),
      builders(document, specialPresets,
               BuilderPanel::Host{
                   .command = [this](const std::string& line) { return command(line); },
                   .forgetBrushOutline = [this](UObject* actor) { viewports.forgetBrushOutline(actor); },
                   .propertyRow =
                       [this](UObject* object, const UProperty* property, int32_t index) {
                           properties.objectPropertyRow(object, property, index, false);
                       },
                   .openRebuildPanel = [this] { ui.openRebuildPanel(); },
               }),
      builderTools(document, specialPresets,
                   BuilderTools::Host{
                       .buildFromBuilder = [this](const std::string& label,
                                                  const BuilderTools::BuildStep& step) {
                           return buildFromBuilder(label, step);
                       },
                       .command = [this](const std::string& line) { return command(line); },
                       .registerRegion = [this](const std::string& key, const PaneRegion& region) {
                           viewports.setPaneRegion(key, region);
                       },
                       .specialPreset = [this] { return builders.specialPreset(); },
                       .chooseSpecialPreset =
                           [this](uint32_t preset) { builders.chooseSpecialPreset(preset); },
                   }),
      scriptEditor(document, workspace,
                   ScriptEditor::Host{
                       .command = [this](const std::string& line) { return command(line); },
                       .defer = [this](std::string line) { deferredCommand = std::move(line); },
                       .isOpen = [this] { return ui.scriptEditorOpen(); },
                       .setOpen = [this](bool open) { ui.setScriptEditorOpen(open); },
                       .requestTab = [this](const std::string& keyword) { ui.requestTab(keyword); },
                       .classDefaultsClass = [this] { return properties.classDefaultsClass(); },
                       .classDefaultsShown = [this] { return properties.classDefaultsShown(); },
                       .setClassDefaults =
                           [this](UClass* cls, bool shown) { properties.setClassDefaults(cls, shown); },
                       .registerRegion = [this](const std::string& key, const PaneRegion& region) {
                           viewports.setPaneRegion(key, region);
                       },
                   }),
      tools(document, logCapture,
            ToolWindows::Host{
                .command = [this](const std::string& line) { return command(line); },
                .focusSelection = [this] { viewports.focusSelection(); },
                .setProperty = [this](UObject* object, const UProperty* property, int32_t index,
                                      const std::string& text) {
                    return properties.setPropertyCommand(object, property, index, text);
                },
                .isOpen = [this](ToolWindows::Window window) { return toolWindowOpen(ui, window); },
                .setOpen = [this](ToolWindows::Window window, bool open) {
                    setToolWindowOpen(ui, window, open);
                },
                .levelPropertiesWindow = [this](bool& open) { properties.levelPropertiesWindow(open); },
                .currentClass = [this]() -> UObject* { return document.currentClass(); },
            }),
      browsers(document, content, texturePackageNames, thumbnailCache,
               Browsers::Host{
                   .command = [this](const std::string& line) { return command(line); },
                   .classActionBar = [this] { scriptEditor.classesWindow(); },
                   .classMenuPopupId = [this] { return scriptEditor.classMenuPopupId(); },
                   .setClassMenuClass = [this](UClass* cls) { scriptEditor.setClassMenuClass(cls); },
                   .requestActorsTab = [this] { ui.requestActorsTab(); },
                   .registerRegion = [this](const std::string& key, const PaneRegion& region) {
                       viewports.setPaneRegion(key, region);
                   },
                   .surfaceMode = [this] { return ui.surfaceMode(); },
                   .setSurfaceMode = [this](bool on) { ui.setSurfaceMode(on); },
                   .focusSelection = [this] { viewports.focusSelection(); },
                   .showTab = [this](const std::string& keyword) { ui.requestTab(keyword); },
                   .defer = [this](std::string line) { deferredCommand = std::move(line); },
                   .requestPopup = [this](const std::string& popup) { pendingPopup = popup; },
                   .openRequestedPopup = [this](const std::string& popup) { openRequestedPopup(popup); },
                   .soundDuration = [this](UObject* sound) { return audio.soundDuration(sound); },
                   .musicStatus = [this] { return audio.musicStatus(); },
               }),
      conversations(document,
                    ConversationEditor::Host{
                        .defer = [this](std::string line) { deferredCommand = std::move(line); },
                        .isOpen = [this] { return ui.conversationEditorOpen(); },
                        .setOpen = [this](bool open) { ui.setConversationEditorOpen(open); },
                    }) {
    frameCalls.pollEvent = [](SDL_Event& event) { return SDL_PollEvent(&event) != 0; };
    frameCalls.swapWindow = [this] { SDL_GL_SwapWindow(this->window); };
    frameCalls.command = [this](const std::string& line) { command(line); };
    frameCalls.drawUi = [this](int width, int height) { drawUi(width, height); };
    frameCalls.frameActions = [this](int frame, int width, int height) {
        harness.runFrameActions(frame, width, height);
    };
    // The frame limit's screenshot is of the drawable as it is at the end of the last frame.
    frameCalls.screenshot = [this](const std::string& path) {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(this->window, &width, &height);
        harness.screenshot(width, height, path);
    };
    // A new primary actor ends the brush tools' component selection.
    document.selection().setPrimaryChangeHook([this] { brushTools.clearComponentSelection(); });
    // Undo steps hold property blocks in the layouts a compile replaces.
    workspace.beforeReset = [this] { document.history().clear(); };
    // Each part registers the verbs it carries out; the table keeps them in the language's order.
    VerbTable& verbs = commands.verbs();
    registerMapFileVerbs(verbs, *this);
    registerHistoryVerbs(verbs, *this);
    registerTextureVerbs(verbs, *this);
    registerActorVerbs(verbs, *this);
    registerBrushVerbs(verbs, *this);
    registerBuildVerbs(verbs, *this);
    registerSurfaceVerbs(verbs, *this);
    registerSurfaceSelectVerbs(verbs, *this);
    registerBrushFileVerbs(verbs, *this);
    registerPathsVerbs(verbs, *this);
    registerSelectionVerbs(verbs, *this);
    registerActorCommandVerbs(verbs, *this);
    registerClipboardVerbs(verbs, *this);
    brushTools.registerVerbs(verbs);
    viewports.registerVerbs(verbs);
    registerSettingsVerbs(verbs, *this);
    registerWorkspaceVerbs(verbs, *this);
    scriptEditor.registerVerbs(verbs);
    ui.registerVerbs(verbs);
    properties.registerVerbs(verbs);
    builders.registerVerbs(verbs);
    builderTools.registerVerbs(verbs);
    tools.registerVerbs(verbs);
    browsers.registerVerbs(verbs);
    conversations.registerVerbs(verbs);
    registerContentVerbs(verbs, *this);
}

// The pane targets go first; then the members in the reverse of their order, the log capture giving
// descriptor 2 back before the thumbnail textures are deleted.
Editor::~Editor() {
    viewports.releaseTargets();
    if (audioStarted)
        audio.shutdown();
}

void Editor::drawUi(int width, int height) {
    ui.draw(width, height);
    browsers.meshViewer();
    scriptEditor.scriptEditorWindow();
    builderTools.builderWindows();
    brushTools.editModeShortcuts(ui.popupOpenAtFrameStart());
}

} // namespace hv::editor
