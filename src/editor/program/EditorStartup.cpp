#include "editor/program/Editor.h"
#include "editor/program/StartupLists.h"

#include "vm/ProgramStart.h"

#include <cstdio>

namespace hv::editor {

void Editor::startup() {
    // The editor's own gizmo draws no numeric read-out, so there is no gizmo style to quieten first.
    // None of these failures ends the program: each is told on standard error and the editor runs on.
    if (!logCapture.start())
        std::fprintf(stderr, "warning: the log window cannot capture standard error\n");
    const std::filesystem::path root = startProgramRuntime(RuntimeRole::Editor);
    sceneRenderer = std::make_unique<SceneRenderer>();
    mapNames = listMapNames(root / "Maps");
    texturePackageNames = listTexturePackageNames(root / "Textures");
    document.buildClassList();
    openFirstMap();
    if (!options.select.empty() && !command("select " + options.select))
        std::fprintf(stderr, "warning: --select %s: %s\n", options.select.c_str(), document.status().c_str());
    for (const AtEntry& entry : options.at)
        harness.queueAtEntry(entry.frame, entry.action);
}

// A first map that fails leaves its status text and a line on standard error; the editor runs on.
void Editor::openFirstMap() {
    bool opened = false;
    if (!options.newMapName.empty())
        opened = newMap(options.newMapName);
    else if (mapOptionIsPath(options.map))
        opened = openMapFile(options.map);
    else
        opened = openMapByName(options.map);
    if (!opened)
        std::fprintf(stderr, "warning: no map opened: %s\n", document.status().c_str());
}

} // namespace hv::editor
