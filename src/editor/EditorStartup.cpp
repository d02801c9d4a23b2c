#include "Editor.h"
#include "StartupLists.h"

#include "core/GameData.h"
#include "package/ObjectSystem.h"
#include "vm/Runtime.h"

namespace hv::editor {

// The game-data tree this build makes: used only when no installed game data is found.
#ifndef HV_GAME_DATA_FALLBACK
#define HV_GAME_DATA_FALLBACK "game-data"
#endif

void Editor::startup() {
    // The editor's own gizmo draws no numeric read-out, so there is no gizmo style to quieten first.
    logCapture.start();
    setEditorMode(true);
    std::filesystem::path root = findGameData(HV_GAME_DATA_FALLBACK);
    startRuntime(root);
    mapNames = listMapNames(root / "Maps");
    texturePackageNames = listTexturePackageNames(root / "Textures");
    buildClassList();
    openFirstMap();
    if (!options.select.empty())
        command("select " + options.select);
    for (const AtEntry& entry : options.at)
        queueAtEntry(entry.frame, entry.action);
}

// A first map that fails only leaves its status text.
void Editor::openFirstMap() {
    if (!options.newMapName.empty())
        newMap(options.newMapName);
    else if (mapOptionIsPath(options.map))
        openMapFile(options.map);
    else
        openMapByName(options.map);
}

} // namespace hv::editor
