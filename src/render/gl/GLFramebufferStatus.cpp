/*
 * Builds the exception for a framebuffer that is not complete. The status is looked up in a small
 * table of GL constants and put into the message together with the size; the caller does the
 * throwing.
 */
#include "render/gl/GLFramebufferStatus.h"

#include <cstdio>
#include <string>

namespace hv {

namespace {

struct StatusName {
    GLenum status;
    const char* name;
};

constexpr StatusName statusNames[] = {
    {GL_FRAMEBUFFER_UNDEFINED, "GL_FRAMEBUFFER_UNDEFINED"},
    {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
    {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
    {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
    {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
    {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED"},
    {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"},
    {GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS, "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS"},
};

// A linear search is enough for a table this short. A status without an entry, such as the 0 that
// glCheckFramebufferStatus returns when the call itself fails, is printed as at least four
// hexadecimal digits.
std::string statusName(GLenum status) {
    for (const StatusName& entry : statusNames)
        if (entry.status == status)
            return entry.name;
    // The longest result, "0x" with eight digits and the terminator, takes 11 bytes.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(status));
    return hex;
}

} // namespace

std::runtime_error framebufferError(int width, int height, GLenum status) {
    return std::runtime_error("cannot create framebuffer " + std::to_string(width) + "x" +
                              std::to_string(height) + ": " + statusName(status));
}

} // namespace hv
