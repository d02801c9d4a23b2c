#include "extension/GuiState.h"

#include "core/Vector.h"

namespace hv::extension {

GuiState::~GuiState() {
    // The hooks go in the reverse of their order of declaration, the sound hook first.
    playSoundHook = nullptr;
    projectHook = nullptr;
    drawActorHook = nullptr;
    viewportHook = nullptr;
}

GuiState& guiState() {
    static GuiState state;
    return state;
}

} // namespace hv::extension
