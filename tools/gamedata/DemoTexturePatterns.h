#pragma once

#include "assets/images/ImageFile.h"

#include <cstdint>
#include <span>

// The demo textures of the project's own game data, drawn in code: 8-bit images whose 256-colour
// palettes are two shade ramps, the material's in indices 0 to 127 and its joints' (mortar, grout, seams,
// rivets) in 128 to 255. Every texel comes from integer hashes of its position, so each build draws the
// same bytes.
namespace hv::gamedata {

struct DemoTexture {
    const char* name; // also the BMP file's stem
    uint32_t width;
    uint32_t height;
    void (*draw)(compiler::Image& image);
};

// Bricks, FloorTiles, Planks, Metal and Ceiling.
std::span<const DemoTexture> demoTextures();

// The texture drawn at its sides.
compiler::Image drawDemoTexture(const DemoTexture& texture);

} // namespace hv::gamedata
