#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace hv {

// The render device's operations that are one or two OpenGL calls of their own.

// A square RGBA8 texture of size × size texels filled from rgba: one level, linear filtering, clamped to
// the edge; it stays bound on the active unit.
GLuint createRawTexture(int size, const uint8_t* rgba);
// Binds the texture and replaces a rectangle of level 0 with RGBA8 data.
void updateRawTexture(GLuint texture, int x, int y, int width, int height, const uint8_t* rgba);
// Deletes every name in one call; nothing for an empty list.
void deleteRawTextures(const std::vector<uint32_t>& textures);
// width × height RGBA8 pixels from (0, 0) of the read framebuffer, bottom row first, packed tightly.
void readFramebufferPixels(int width, int height, uint8_t* rgba);
// Enables clip distances 0 to count - 1 and disables the rest of the eight; the count is clamped to 0..8.
void enableClipDistances(int count);

} // namespace hv
