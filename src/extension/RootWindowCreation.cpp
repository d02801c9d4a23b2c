/*
 * Builds the root window of the GUI for a player pawn. The class named in the system settings is
 * tried first, then Extension.RootWindow, and the new object takes the place of the previous root
 * in the shared GUI state. Pawn and root are linked to each other, flags and size are filled in,
 * and only then does the window's own initialization run.
 */
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "core/ObjectFlags.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "extension/ExtensionNatives.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/VirtualScreen.h"
#include "extension/WindowResources.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace hv::extension {

namespace {

void setBool(UObject& object, std::uint64_t offset) {
    setScriptValueAt(object, offset, uint32_t{1});
}

} // namespace

void createRootWindow(UObject* pawn) {
    // The pawn's RootWindow is written through the PlayerPawnExt offset: no other pawn gets a GUI.
    UClass* pawnClass = engineClasses().playerPawnExt;
    if (!pawn || !pawnClass || !pawn->isA(pawnClass))
        return;
    const std::string className =
        ConfigStore::systemIni().get("Engine.Engine", "Root").value_or("Halvan.HalvanRootWindow");
    UClass* cls = loadClassByName(className.c_str());
    if (!cls)
        cls = loadClassByName("Extension.RootWindow");
    if (!cls)
        return;
    UObject* object =
        newObject(cls, findOrCreatePackage(Name("Transient")), Name("RootWindow"), ObjectFlags::Transient);
    flushLoadQueue();
    auto* root = dynamic_cast<URootWindow*>(object);
    // Checked before the old root is touched, so a class of the wrong kind leaves the current GUI
    // in place.
    if (!root) {
        std::fprintf(stderr, "extension: root window class %s is not a RootWindow\n", className.c_str());
        return;
    }
    GuiState& state = guiState();
    // Neither the object just obtained nor a root already marked deleted may be destroyed here.
    if (state.root && state.root != root && !state.root->pendingKill)
        UWindow::destroyWindow(state.root);
    state.root = root;
    setScriptValueAt<UObject*>(*pawn, offsets::PlayerPawnExt::RootWindow, root);
    setScriptValueAt<UObject*>(*root, offsets::RootWindow::parentPawn, pawn);
    namespace w = offsets::Window;
    setBool(*root, w::bIsVisible);
    setBool(*root, w::bIsSensitive);
    setBool(*root, offsets::RootWindow::bRender);
    setBool(*root, offsets::RootWindow::bCursorVisible);
    setBool(*root, offsets::RootWindow::bPositionalSound);
    setScriptValueAt(*root, w::Width, rootWindowWidth());
    setScriptValueAt(*root, w::Height, virtualScreenHeight());
    setBool(*root, w::bConfigured);
    // Runs after the links, flags and size are set, so script or native initialization can rely on
    // them; the initialized flag follows only once it returns.
    root->initWindow();
    setBool(*root, w::bIsInitialized);
}

} // namespace hv::extension
