#pragma once

namespace hv {

// Start-up steps that live in layers above the VM. Each layer installs its own entry when the program
// starts; startRuntime calls the ones installed, in its own fixed order, and passes over the others.
struct RuntimeStartHooks {
    // Registers the actor natives and the registrars they chain; runs after the system natives, first of
    // the three registrars.
    void (*registerActor)() = nullptr;
    // Registers the extension package's native factories and natives; runs after the system natives,
    // before the package directories are scanned, so every package opened later finds them.
    void (*registerExtension)() = nullptr;
    // Registers the game package's natives; runs after the extension's, before the package directories
    // are scanned.
    void (*registerGame)() = nullptr;
    // Fills the engine class cache; runs after the core packages are loaded, the offsets bound and the
    // load queue flushed.
    void (*fillEngineClasses)() = nullptr;
    // Reads the key names and the user's key bindings; runs last, once the packages are loaded.
    void (*loadInputBindings)() = nullptr;
};

RuntimeStartHooks& runtimeStartHooks();

} // namespace hv
