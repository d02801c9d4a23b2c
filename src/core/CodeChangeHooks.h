#pragma once

namespace hv {

// What the object model tells the code runner above it when it changes something that runner may have
// decided on once. The runner installs these when the program starts; without it, nothing has decided
// anything and the calls do nothing.
struct CodeChangeHooks {
    // A class's or state's function table rebuilt: a function looked up by name may be another now.
    void (*functionTablesChanged)() = nullptr;
    // A struct laid out: offsets, sizes and parameter lists may have moved.
    void (*layoutChanged)() = nullptr;
};

void setCodeChangeHooks(const CodeChangeHooks& hooks);

// A function table rebuilt, through the hook.
void functionTablesChangedThroughHooks();

// Counts a new layout (structLayoutCount) and tells the runner through the hook: every struct laid out, and
// whoever puts a layout in place other than by laying it out.
void countNewLayout();

} // namespace hv
