#pragma once

#include <filesystem>

namespace hv {

// Who starts the runtime: the editor loads editor-only exports (the object system's editor mode), a game
// host does not.
enum class RuntimeRole { Editor, Game };

// A program's start-up of the runtime: sets the object system's mode for the role, finds the game-data
// root (installed data first, among it game-data in `programDir`, the program's own directory, which the
// program asks its platform for; the tree the build makes last) and starts the runtime there
// (startRuntime, with its once-per-process rule and its exceptions). Returns the root.
std::filesystem::path startProgramRuntime(RuntimeRole role, const std::filesystem::path& programDir);

} // namespace hv
