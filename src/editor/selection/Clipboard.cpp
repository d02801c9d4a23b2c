/*
 * Moves text between the program and the system clipboard through SDL.
 */
#include "editor/selection/Clipboard.h"

#include <SDL.h>

namespace hv::editor {

bool setSystemClipboardText(const std::string& text, std::string& error) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

std::string systemClipboardText() {
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
        return {};
    // The caller owns SDL's buffer, so the text is copied before SDL_free releases it.
    std::string copy = text;
    SDL_free(text);
    return copy;
}

} // namespace hv::editor
