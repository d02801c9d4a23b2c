#pragma once

#include <filesystem>

namespace hv {

// Starts the engine runtime from the game-data root (the directory holding System, Textures, Sounds,
// Music and Maps), once per process: initRuntime, then the core script packages Engine, Fire,
// Extension, RidAru, HalvanText and Halvan opened, the script property offsets bound group by group, the
// load queue flushed, then the steps the layers above add for that point (vm/startup/LayerStartSteps.h). A
// later call does nothing; after a failed one it throws "runtime start-up failed earlier: " and the first
// failure's message. Start-up catches nothing: a missing Core package
// ("Core package not found"), an unreadable package file or a failing registrar leaves start-up
// unfinished and propagates to the caller. A missing core package is not reported here;
// the binders report its classes ("missing class ...").
void startRuntime(const std::filesystem::path& root);

// The first half, once per process: the configuration read from the root's System directory, the
// native resource factories and the Object natives registered, then the layers' steps before the scan
// (their natives), the package directories scanned (which loads Core and bootstraps the core classes).
// Called by startRuntime; a failed first half is reported again as startRuntime reports it.
void initRuntime(const std::filesystem::path& root);

} // namespace hv
