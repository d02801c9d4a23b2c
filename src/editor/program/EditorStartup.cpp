#include "editor/program/Editor.h"
#include "editor/program/StartupLists.h"

#include "vm/ProgramStart.h"

namespace hv::editor {

void Editor::startup() {
    // The editor's own gizmo draws no numeric read-out, so there is no gizmo style to quieten first.
    logCapture.start();
    const std::filesystem::path root = startProgramRuntime(RuntimeRole::Editor);
    sceneRenderer = std::make_unique<SceneRenderer>();
    mapNames = listMapNames(root / "Maps");
    texturePackageNames = listTexturePackageNames(root / "Textures");
    document.buildClassList();
    openFirstMap();
    if (!options.select.empty())
        command("select " + options.select);
    for (const AtEntry& entry : options.at)
        harness.queueAtEntry(entry.frame, entry.action);
}

// A first map that fails only leaves its status text.
void Editor::openFirstMap() {
    if (!options.newMapName.empty())
        static_cast<void>(newMap(options.newMapName));
    else if (mapOptionIsPath(options.map))
        static_cast<void>(openMapFile(options.map));
    else
        static_cast<void>(openMapByName(options.map));
}

} // namespace hv::editor
