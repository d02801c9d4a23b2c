#pragma once

#include <epoxy/gl.h>

#include <stdexcept>

namespace hv {

// "cannot create framebuffer <width>x<height>: <status>" for a glCheckFramebufferStatus result other than
// GL_FRAMEBUFFER_COMPLETE; the status by its name, or in hexadecimal ("0x0000") when it has none here.
// An incomplete target draws nothing and shows as a black image, so every target is checked when it is
// made and the frame that needed it fails with this error.
std::runtime_error framebufferError(int width, int height, GLenum status);

} // namespace hv
