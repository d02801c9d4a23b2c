#include "editor/program/Editor.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace hv::editor {

// Reads the framebuffer bound now into a BMP, top row first. A failed write is not reported.
void Editor::screenshot(int width, int height, const std::string& path) {
    if (width <= 0 || height <= 0)
        return;
    const size_t pitch = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(pitch * static_cast<size_t>(height), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<uint8_t> flipped(pixels.size());
    for (int row = 0; row < height; ++row)
        std::memcpy(&flipped[static_cast<size_t>(row) * pitch],
                    &pixels[static_cast<size_t>(height - 1 - row) * pitch], pitch);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        flipped.data(), width, height, 32, static_cast<int>(pitch), SDL_PIXELFORMAT_ABGR8888);
    if (!surface)
        return;
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb"))
        SDL_SaveBMP_RW(surface, file, 1);
    SDL_FreeSurface(surface);
}

} // namespace hv::editor
