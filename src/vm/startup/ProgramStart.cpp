#include "vm/startup/ProgramStart.h"

#include "core/GameData.h"
#include "package/ObjectSystem.h"
#include "vm/startup/Runtime.h"

namespace hv {

std::filesystem::path startProgramRuntime(RuntimeRole role, const std::filesystem::path& programDir) {
    setEditorMode(role == RuntimeRole::Editor);
    // The fallback, set by the build, is the game-data tree the build makes: installed data comes first.
    std::filesystem::path root = findGameData(programDir, HV_GAME_DATA_FALLBACK);
    startRuntime(root);
    return root;
}

} // namespace hv
