#pragma once

#include "core/Name.h"

#include <cstdint>
#include <vector>

namespace hv {
class UObject;
class UTexture;
} // namespace hv

// Turning an image into a texture object: its size, standard values, flag word, palette (shared with an
// equal one of the same outer) and animation links. Each operation appends the names of the properties it
// sets explicitly to the caller's list, which the after-commands step keeps; the ones it leaves out say so.
namespace hv::compiler {

struct Image;

// The texture `name` (an automatic "Texture" name when None) inside the outer, built from the image: an
// existing plain Engine.Texture of that name is reused with its class defaults, any other object of the
// name is retired. Null when there is no texture class or the new object is no texture.
UTexture* createTextureFromImage(UObject* outer, Name name, uint32_t objectFlags, const Image& image,
                                 std::vector<Name>& set);

// USize/UClamp = width, VSize/VClamp = height, UBits/VBits the bits of the sides rounded up to powers of
// two, and one zero-filled mip of those rounded sides.
void setTextureSize(UTexture& texture, uint32_t width, uint32_t height, std::vector<Name>& set);

// Clamps, the accumulator and the texture's time stamp ("InternalTime", the only name appended). A texture
// without palette uses up one automatic palette number on a palette that is retired at once.
void prepareTextureProperties(UTexture& texture, std::vector<Name>& set);

// Bit i of the word into the i-th flag property of the texture's class; every flag's name is appended.
void applyTextureFlags(UObject& texture, uint32_t word, std::vector<Name>& set);

} // namespace hv::compiler
