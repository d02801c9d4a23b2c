#include "editor/program/Editor.h"
#include "editor/program/ProgramSetup.h"
#include "editor/program/StartupLists.h"

#include "vm/startup/ProgramStart.h"

#include <cstdio>

namespace hv::editor {

void Editor::startup() {
    // The editor's own gizmo draws no numeric read-out, so there is no gizmo style to quieten first.
    // None of these failures ends the program: each is told on standard error and the editor runs on.
    if (!logCapture_.start())
        std::fprintf(stderr, "warning: the log window cannot capture standard error\n");
    const std::filesystem::path root = startProgramRuntime(RuntimeRole::Editor, programDirectory());
    sceneRenderer_ = std::make_unique<SceneRenderer>();
    mapNames_ = listMapNames(root / "Maps");
    texturePackageNames_ = listTexturePackageNames(root / "Textures");
    document_.buildClassList();
    openFirstMap();
    if (!options_.select.empty() && !command("select " + options_.select))
        std::fprintf(stderr, "warning: --select %s: %s\n", options_.select.c_str(),
                     document_.status().c_str());
    for (const AtEntry& entry : options_.at)
        harness_.queueAtEntry(entry.frame, entry.action);
}

// A first map that fails leaves its status text and a line on standard error; the editor runs on.
void Editor::openFirstMap() {
    bool opened = false;
    if (!options_.newMapName.empty())
        opened = newMap(options_.newMapName);
    else if (mapOptionIsPath(options_.map))
        opened = openMapFile(options_.map);
    else
        opened = openMapByName(options_.map);
    if (!opened)
        std::fprintf(stderr, "warning: no map opened: %s\n", document_.status().c_str());
}

} // namespace hv::editor
