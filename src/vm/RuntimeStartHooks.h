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
    // Empties the engine class cache; the object system reset runs it before the objects go.
    void (*clearEngineClasses)() = nullptr;
    // Forgets the script brush builders' states, parameter objects and target; the reset runs it before
    // the objects go.
    void (*clearBrushBuilders)() = nullptr;
    // Forgets the conversation export's cached plans; the reset runs it before the objects go.
    void (*clearConversationExports)() = nullptr;
    // Reads the key names and the user's key bindings; runs last, once the packages are loaded.
    void (*loadInputBindings)() = nullptr;
    // Forgets the key names, bindings, aliases and held keys; the reset runs it before the objects go.
    void (*clearInputBindings)() = nullptr;
};

RuntimeStartHooks& runtimeStartHooks();

// The world reset slot: steps the object system reset runs before the objects go, in the order they were
// added. Layers above the VM add theirs at static initialisation: caches keyed by object or class
// pointers (a later object may reuse an address) and generators that must start again from their seeds,
// so one-process runs repeat. A step added twice runs once.
void addWorldResetStep(void (*step)());
void runWorldResetSteps();

} // namespace hv
