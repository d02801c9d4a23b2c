/*
 * Joins the editor's parts into one program. The constructor hands the parts callbacks through
 * which they reach each other, fills in what the frame loop calls, and registers the verbs. A menu
 * or panel action then travels as a command line through its host to command(), or is left in the
 * single deferred slot, where a later line replaces an earlier one. Because the callbacks capture
 * this editor and look members up when called, they may name parts built later, but must not run
 * before those exist. Drawing and teardown follow a fixed order of their own.
 */
#include "editor/program/Editor.h"
#include "core/UClass.h"
#include "editor/brushtools/MenuSink.h"
#include "editor/level/SettingsVerbs.h"
#include "editor/program/ContentVerbs.h"
#include "editor/program/LevelVerbs.h"
#include "editor/program/SelectionVerbs.h"
#include "editor/program/WorkspaceVerbs.h"
#include "editor/rebuild/PathsCommand.h"
#include "editor/surfaces/SurfaceSelectVerbs.h"

namespace hv::editor {

namespace {

// The tool windows' flags are the window's, whose menus toggle them.
bool toolWindowOpen(const EditorUi& ui, ToolWindows::Window window) {
    // No default case, so a compiler with switch warnings points here when a window is added. The
    // value after the switch answers for anything outside the enumeration.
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

// The writing half of toolWindowOpen: both must map a window to the same flag, or a window closed
// through the tools' host would still read as open.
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

// Members are built in the order the header declares them, whatever the order written here; the
// workspace and the dispatcher are not listed and are default-constructed in their places.
// References passed directly, such as the document and the thumbnail cache, mostly name members
// already built. Callbacks may look ahead: the property editor's markChanged uses the workspace,
// which is declared after it, and the viewports' showTab uses the window. That works only while no
// constructor calls such a callback.
Editor::Editor(SDL_Window* window, const EditorOptions& options, std::filesystem::path gameProgramPath)
    : window_(window), options_(options), gameProgramPath_(std::move(gameProgramPath)),
      harness_(document_,
               Harness::Host{
                   .command = [this](const std::string& line) { return command(line); },
                   .paneRegion = [this](const std::string& name) { return viewports_.paneRegion(name); },
                   .shownTab = [this] { return ui_.shownTab(); },
               }),
      brushTools_(document_,
                  BrushTools::Host{
                      .command = [this](const std::string& line) { return command(line); },
                      .forgetBrushEdges = [this](UObject* actor) { viewports_.forgetBrushOutline(actor); },
                  }),
      viewports_(document_, brushTools_, sceneRenderer_, thumbnailCache_,
                 Viewports::Host{
                     .command = [this](const std::string& line) { frameCalls_.command(line); },
                     .surfaceMode = [this] { return ui_.surfaceMode(); },
                     .showTab = [this](const std::string& keyword) { ui_.showTab(keyword); },
                 }),
      ui_(document_, viewports_, mapNames_, thumbnailCache_,
          EditorUi::Host{
              .command = [this](const std::string& line) { return command(line); },
              .defer = [this](std::string line) { deferredCommand_ = std::move(line); },
              .quit = [this] { running_ = false; },
              .propertiesPanel = [this] { properties_.actorPropertiesPanel(); },
              .propertyWindows =
                  [this] {
                      properties_.texturePropertiesPanel();
                      properties_.classDefaultsWindow();
                  },
              .brushTools = [this]() -> BrushTools& { return brushTools_; },
              .brushToolsMenu =
                  [this] {
                      // One sink receives both calls, so the special brush entries join the same
                      // menu, after the brush tools' own.
                      GuiMenuSink menu;
                      brushTools_.brushMenu(menu);
                      builderTools_.addSpecialMenu(menu);
                  },
              .moverMenu =
                  [this] {
                      GuiMenuSink menu;
                      brushTools_.moverMenu(menu);
                  },
              .brushScaleDialog = [this] { brushTools_.brushScaleDialog(); },
              .brushPanel = [this] { builders_.draw(); },
              .classesTab = [this] { browsers_.classBrowser(); },
              .toolWindows = [this] { tools_.drawWindows(); },
              .saveContentMenu = [this] { saveContentDialog(); },
              .texturesTab = [this] { browsers_.textureBrowser(); },
              .actorsTab = [this] { browsers_.actorBrowser(); },
              .builderToolsMenu =
                  [this] {
                      GuiMenuSink menu;
                      builderTools_.builderToolsMenu(menu);
                  },
              .soundsTab = [this] { browsers_.soundBrowser(); },
              .musicTab = [this] { browsers_.musicBrowser(); },
              .meshesTab = [this] { browsers_.meshBrowser(); },
              .meshViewer = [this]() -> MeshView& { return browsers_.viewer; },
              .conversationEditor = [this] { return conversations_.conversationEditorWindow(); },
          }),
      properties_(
          document_, sceneRenderer_, thumbnailCache_,
          PropertyEditor::Host{
              .command = [this](const std::string& line) { return command(line); },
              .moveSelection = [this](const Vector& delta) { viewports_.moveSelection(delta); },
              .rotateSelection = [this](const Rotator& delta) { viewports_.rotateSelection(delta); },
              .forgetBrushOutline = [this](UObject* actor) { viewports_.forgetBrushOutline(actor); },
              .storeMoverKeyIfMover = [this](UObject* actor) { viewports_.storeMoverKeyIfMover(actor); },
              .currentClass = [this]() -> UObject* { return document_.currentClass(); },
              .markChanged = [this](UClass* cls) { workspace_.markChanged(cls); },
          }),
      builders_(document_, specialPresets_,
                BuilderPanel::Host{
                    .command = [this](const std::string& line) { return command(line); },
                    .forgetBrushOutline = [this](UObject* actor) { viewports_.forgetBrushOutline(actor); },
                    .propertyRow =
                        [this](UObject* object, const UProperty* property, int32_t index) {
                            // The property editor draws the builders' rows, so the value editing
                            // stays in one place.
                            properties_.objectPropertyRow(object, property, index, false);
                        },
                    .openRebuildPanel = [this] { ui_.openRebuildPanel(); },
                }),
      builderTools_(
          document_, specialPresets_,
          BuilderTools::Host{
              .buildFromBuilder =
                  [this](const std::string& label, const BuilderTools::BuildStep& step) {
                      // The step alone knows the shape; buildFromBuilder finds the builder brush
                      // and wraps the step in an undo transaction, which is dropped when the step
                      // fails.
                      return buildFromBuilder(label, step);
                  },
              .command = [this](const std::string& line) { return command(line); },
              .registerRegion = [this](const std::string& key,
                                       const PaneRegion& region) { viewports_.setPaneRegion(key, region); },
              .specialPreset = [this] { return builders_.specialPreset(); },
              .chooseSpecialPreset = [this](uint32_t preset) { builders_.chooseSpecialPreset(preset); },
          }),
      scriptEditor_(
          document_, workspace_,
          ScriptEditor::Host{
              .command = [this](const std::string& line) { return command(line); },
              .defer = [this](std::string line) { deferredCommand_ = std::move(line); },
              .isOpen = [this] { return ui_.scriptEditorOpen(); },
              .setOpen = [this](bool open) { ui_.setScriptEditorOpen(open); },
              .requestTab = [this](const std::string& keyword) { ui_.requestTab(keyword); },
              .classDefaultsClass = [this] { return properties_.classDefaultsClass(); },
              .classDefaultsShown = [this] { return properties_.classDefaultsShown(); },
              .setClassDefaults = [this](UClass* cls,
                                         bool shown) { properties_.setClassDefaults(cls, shown); },
              .registerRegion = [this](const std::string& key,
                                       const PaneRegion& region) { viewports_.setPaneRegion(key, region); },
          }),
      tools_(
          document_, logCapture_,
          ToolWindows::Host{
              .command = [this](const std::string& line) { return command(line); },
              .focusSelection = [this] { viewports_.focusSelection(); },
              .setProperty =
                  [this](UObject* object, const UProperty* property, int32_t index, const std::string& text) {
                      // The tools change properties through the property editor and get its
                      // success or failure back.
                      return properties_.setPropertyCommand(object, property, index, text);
                  },
              .isOpen = [this](ToolWindows::Window window_) { return toolWindowOpen(ui_, window_); },
              .setOpen = [this](ToolWindows::Window window_,
                                bool open) { setToolWindowOpen(ui_, window_, open); },
              .levelPropertiesWindow = [this](bool& open) { properties_.levelPropertiesWindow(open); },
              .currentClass = [this]() -> UObject* { return document_.currentClass(); },
          }),
      browsers_(
          document_, content_, texturePackageNames_, thumbnailCache_,
          Browsers::Host{
              .command = [this](const std::string& line) { return command(line); },
              .classActionBar = [this] { scriptEditor_.classesWindow(); },
              .classMenuPopupId = [this] { return scriptEditor_.classMenuPopupId(); },
              .setClassMenuClass = [this](UClass* cls) { scriptEditor_.setClassMenuClass(cls); },
              .requestActorsTab = [this] { ui_.requestActorsTab(); },
              .registerRegion = [this](const std::string& key,
                                       const PaneRegion& region) { viewports_.setPaneRegion(key, region); },
              .surfaceMode = [this] { return ui_.surfaceMode(); },
              .setSurfaceMode = [this](bool on) { ui_.setSurfaceMode(on); },
              .focusSelection = [this] { viewports_.focusSelection(); },
              .showTab = [this](const std::string& keyword) { ui_.requestTab(keyword); },
              .defer = [this](std::string line) { deferredCommand_ = std::move(line); },
              .requestPopup = [this](const std::string& popup) { pendingPopup_ = popup; },
              .openRequestedPopup = [this](const std::string& popup) { openRequestedPopup(popup); },
              .soundDuration = [this](UObject* sound) { return audio_.soundDuration(sound); },
              .musicStatus = [this] { return audio_.musicStatus(); },
          }),
      conversations_(document_, ConversationEditor::Host{
                                    .defer = [this](std::string line) { deferredCommand_ = std::move(line); },
                                    .isOpen = [this] { return ui_.conversationEditorOpen(); },
                                    .setOpen = [this](bool open) { ui_.setConversationEditorOpen(open); },
                                }) {
    // SDL_PollEvent returns 1 with an event and 0 with an empty queue, so the loop can poll until
    // this is false.
    frameCalls_.pollEvent = [](SDL_Event& event) { return SDL_PollEvent(&event) != 0; };
    frameCalls_.swapWindow = [this] { SDL_GL_SwapWindow(window_); };
    // The command's result is dropped here, as the frame loop's call returns nothing. The
    // viewports also send their commands through this entry, so replacing it redirects them too,
    // while the other hosts call command() directly.
    frameCalls_.command = [this](const std::string& line) { command(line); };
    frameCalls_.drawUi = [this](int width, int height) { drawUi(width, height); };
    frameCalls_.frameActions = [this](int frame, int width, int height) {
        harness_.runFrameActions(frame, width, height);
    };
    // The frame limit's screenshot is of the drawable as it is at the end of the last frame.
    frameCalls_.screenshot = [this](const std::string& path) {
        // The drawable is measured in pixels, which can differ from the window's size: on a
        // display scaled by 2, a 1280 by 720 window may have a 2560 by 1440 drawable. The size is
        // asked for at each shot because the window can be resized.
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        harness_.screenshot(width, height, path);
    };
    // A new primary actor ends the brush tools' component selection.
    document_.selection().setPrimaryChangeHook([this] { brushTools_.clearComponentSelection(); });
    // Undo steps hold property blocks in the layouts a compile replaces.
    workspace_.beforeReset = [this] { document_.history().clear(); };
    // Each part registers the verbs it carries out; the table keeps them in the language's order.
    VerbTable& verbs = commands_.verbs();
    // Registration waits for the constructor's body because the verbs refer to this editor and its
    // parts, which are all built by now. Groups that work across several parts take the whole
    // editor.
    registerMapFileVerbs(verbs, *this);
    registerHistoryVerbs(verbs, *this);
    registerTextureVerbs(verbs, *this);
    registerActorVerbs(verbs, *this);
    registerBrushVerbs(verbs, *this);
    registerBuildVerbs(verbs, *this);
    registerSurfaceVerbs(verbs, *this);
    registerSurfaceSelectVerbs(verbs, document_);
    registerBrushFileVerbs(verbs, *this);
    // The path operations already hold their default here, since member initialisers run before
    // this body.
    registerPathsVerbs(verbs, document_, pathOperations_);
    registerSelectionVerbs(verbs, *this);
    registerActorCommandVerbs(verbs, *this);
    registerClipboardVerbs(verbs, *this);
    // From here on, parts that carry out their own verbs register them through a member function,
    // which gives the handlers access to the part's state.
    brushTools_.registerVerbs(verbs);
    viewports_.registerVerbs(verbs);
    registerSettingsVerbs(verbs, document_);
    registerWorkspaceVerbs(verbs, *this);
    scriptEditor_.registerVerbs(verbs);
    ui_.registerVerbs(verbs);
    properties_.registerVerbs(verbs);
    builders_.registerVerbs(verbs);
    builderTools_.registerVerbs(verbs);
    tools_.registerVerbs(verbs);
    browsers_.registerVerbs(verbs);
    conversations_.registerVerbs(verbs);
    // The browse handlers among these keep a reference to this editor, one more reason why it can
    // be neither copied nor moved.
    registerContentVerbs(verbs, *this);
}

// The pane targets go first; then the members in the reverse of their order, the log capture giving
// descriptor 2 back before the thumbnail textures are deleted.
Editor::~Editor() {
    // Done by hand while every member still exists; once the body ends, the members' own
    // destructors take over.
    viewports_.releaseTargets();
    // A run that never opened the playback device has nothing to shut down.
    if (audioStarted_)
        audio_.shutdown();
}

// Draws one frame's interface. The main window comes first, then the separate windows of the mesh
// viewer, the script editor and the builder tools, and the edit mode shortcuts are handled last.
void Editor::drawUi(int width, int height) {
    ui_.draw(width, height);
    browsers_.meshViewer();
    scriptEditor_.scriptEditorWindow();
    builderTools_.builderWindows();
    // Takes the popup state from the start of the frame, so a popup that closes during the drawing
    // above still counts as open for this frame's keys.
    brushTools_.editModeShortcuts(ui_.popupOpenAtFrameStart());
}

} // namespace hv::editor
