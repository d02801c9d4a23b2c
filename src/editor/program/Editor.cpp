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

Editor::Editor(SDL_Window* window, const EditorOptions& options, std::filesystem::path gameProgramPath)
    : window(window), options(options), gameProgramPath(std::move(gameProgramPath)),
      harness(document,
              Harness::Host{[this](const std::string& line) { return command(line); },
                            [this](const std::string& name) { return viewports.paneRegion(name); },
                            [this] { return ui.shownTab(); }}),
      brushTools(document, BrushTools::Host{[this](const std::string& line) { return command(line); },
                                            [this](UObject* actor) { viewports.forgetBrushOutline(actor); }}),
      viewports(document, brushTools, sceneRenderer, thumbnailCache,
                Viewports::Host{[this](const std::string& line) { frameCalls.command(line); },
                                [this] { return ui.surfaceMode(); },
                                [this](const std::string& keyword) { ui.showTab(keyword); }}),
      ui(document, viewports, mapNames, thumbnailCache,
         EditorUi::Host{[this](const std::string& line) { return command(line); },
                        [this](std::string line) { deferredCommand = std::move(line); },
                        [this] { running = false; },
                        [this] { properties.actorPropertiesPanel(); },
                        [this] {
                            properties.texturePropertiesPanel();
                            properties.classDefaultsWindow();
                        },
                        [this]() -> BrushTools& { return brushTools; },
                        [this] {
                            GuiMenuSink menu;
                            brushTools.brushMenu(menu);
                            builderTools.addSpecialMenu(menu);
                        },
                        [this] {
                            GuiMenuSink menu;
                            brushTools.moverMenu(menu);
                        },
                        [this] { brushTools.brushScaleDialog(); },
                        [this] { builders.draw(); },
                        [this] { browsers.classBrowser(); },
                        [this] { tools.drawWindows(); },
                        [this] { saveContentDialog(); },
                        [this] { browsers.textureBrowser(); },
                        [this] { browsers.actorBrowser(); },
                        [this] {
                            GuiMenuSink menu;
                            builderTools.builderToolsMenu(menu);
                        },
                        [this] { browsers.soundBrowser(); },
                        [this] { browsers.musicBrowser(); },
                        [this] { browsers.meshBrowser(); },
                        [this]() -> MeshView& { return browsers.viewer; },
                        [this] { return conversations.conversationEditorWindow(); }}),
      properties(document, sceneRenderer, thumbnailCache,
                 PropertyEditor::Host{[this](const std::string& line) { return command(line); },
                                      [this](const Vector& delta) { viewports.moveSelection(delta); },
                                      [this](const Rotator& delta) { viewports.rotateSelection(delta); },
                                      [this](UObject* actor) { viewports.forgetBrushOutline(actor); },
                                      [this](UObject* actor) { viewports.storeMoverKeyIfMover(actor); },
                                      [this]() -> UObject* { return document.currentClass(); },
                                      [this](UClass* cls) { workspace.markChanged(cls); }}),
      builders(document, specialPresets,
               BuilderPanel::Host{[this](const std::string& line) { return command(line); },
                                  [this](UObject* actor) { viewports.forgetBrushOutline(actor); },
                                  [this](UObject* object, const UProperty* property, int32_t index) {
                                      properties.objectPropertyRow(object, property, index, false);
                                  },
                                  [this] { ui.openRebuildPanel(); }}),
      builderTools(document, specialPresets, builders.selectedSpecialPreset,
                   BuilderTools::Host{[this](const std::string& label, const BuilderTools::BuildStep& step) {
                                          return buildFromBuilder(label, step);
                                      },
                                      [this](const std::string& line) { return command(line); },
                                      [this](const std::string& key, const PaneRegion& region) {
                                          viewports.setPaneRegion(key, region);
                                      }}),
      scriptEditor(document, workspace,
                   ScriptEditor::Host{[this](const std::string& line) { return command(line); },
                                      [this](std::string line) { deferredCommand = std::move(line); },
                                      [this] { return ui.scriptEditorOpen(); },
                                      [this](bool open) { ui.setScriptEditorOpen(open); },
                                      [this](const std::string& keyword) { ui.requestTab(keyword); },
                                      [this] { return properties.classDefaultsClass(); },
                                      [this] { return properties.classDefaultsShown(); },
                                      [this](UClass* cls, bool shown) {
                                          properties.setClassDefaults(cls, shown);
                                      },
                                      [this](const std::string& key, const PaneRegion& region) {
                                          viewports.setPaneRegion(key, region);
                                      }}),
      tools(document, logCapture,
            ToolWindows::Flags{ui.resultsWindowOpen(), ui.logWindowOpen(), ui.searchWindowOpen(),
                               ui.levelPropertiesOpen()},
            ToolWindows::Host{[this](const std::string& line) { return command(line); },
                              [this] { viewports.focusSelection(); },
                              [this](UObject* object, const UProperty* property, int32_t index,
                                     const std::string& text) {
                                  return properties.setPropertyCommand(object, property, index, text);
                              },
                              [this](bool& open) { properties.levelPropertiesWindow(open); },
                              [this]() -> UObject* { return document.currentClass(); }}),
      browsers(document, content, texturePackageNames, thumbnailCache,
               Browsers::Host{[this](const std::string& line) { return command(line); },
                              [this] { scriptEditor.classesWindow(); },
                              [this] { return scriptEditor.classMenuPopupId(); },
                              [this](UClass* cls) { scriptEditor.setClassMenuClass(cls); },
                              [this] { ui.requestActorsTab(); },
                              [this](const std::string& key, const PaneRegion& region) {
                                  viewports.setPaneRegion(key, region);
                              },
                              [this]() -> bool& { return ui.surfaceMode(); },
                              [this] { viewports.focusSelection(); },
                              [this](const std::string& keyword) { ui.requestTab(keyword); },
                              [this](std::string line) { deferredCommand = std::move(line); },
                              [this](const std::string& popup) { pendingPopup = popup; },
                              [this](const std::string& popup) { openRequestedPopup(popup); },
                              [this](UObject* sound) { return audio.soundDuration(sound); },
                              [this] { return audio.musicStatus(); }}),
      conversations(document, ui.conversationEditorOpen(),
                    ConversationEditor::Host{[this](std::string line) { deferredCommand = std::move(line); }}) {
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
