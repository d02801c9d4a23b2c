/*
 * Reads the framebuffer back through OpenGL, turns the rows over and has SDL save them. The checks
 * all fail through one local function, so each failed call counts once.
 */
#include "editor/harness/Harness.h"

#include <SDL.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace hv::editor {

bool Harness::screenshot(int width, int height, const std::string& path) {
    const auto fail = [&](const std::string& reason) {
        std::fprintf(stderr, "cannot write screenshot %s: %s\n", path.c_str(), reason.c_str());
        ++writeFailures_;
        return false;
    };
    if (width <= 0 || height <= 0)
        return fail("the window has no pixels");
    const size_t pitch = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(pitch * static_cast<size_t>(height), 0);
    // The pitch assumes rows without padding; with an alignment of 8, a width of 3 would take 16
    // bytes a row, not 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<uint8_t> flipped(pixels.size());
    // OpenGL returns the bottom row first: with height 3, row 0 comes from row 2.
    for (int row = 0; row < height; ++row)
        std::memcpy(&flipped[static_cast<size_t>(row) * pitch],
                    &pixels[static_cast<size_t>(height - 1 - row) * pitch], pitch);
    // The surface borrows the memory of `flipped`, which must outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        flipped.data(), width, height, 32, static_cast<int>(pitch), SDL_PIXELFORMAT_ABGR8888);
    if (!surface)
        return fail(SDL_GetError());
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    // The last argument has SDL close the file, even when saving fails.
    const bool saved = file != nullptr && SDL_SaveBMP_RW(surface, file, 1) == 0;
    // SDL's message names what went wrong with the file; it is read before anything else can change it.
    const std::string reason = saved ? std::string() : SDL_GetError();
    SDL_FreeSurface(surface);
    return saved || fail(reason);
}

} // namespace hv::editor
