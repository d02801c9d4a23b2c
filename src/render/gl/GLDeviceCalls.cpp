/*
 * Thin wrappers over single OpenGL operations on raw textures, framebuffer reads and clip
 * distances. They keep no state of their own and do not restore the bindings or pixel-store
 * settings they change.
 */
#include "render/gl/GLDeviceCalls.h"

namespace hv {

GLuint createRawTexture(int size, const uint8_t* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Only level 0 gets storage, so the level range is cut to it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void updateRawTexture(GLuint texture, int x, int y, int width, int height, const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void deleteRawTextures(const std::vector<uint32_t>& textures) {
    if (textures.empty())
        return;
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
}

void readFramebufferPixels(int width, int height, uint8_t* rgba) {
    // Alignment 1 means no padding at row ends, so the buffer needs exactly width × height × 4
    // bytes. The setting stays in effect afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void enableClipDistances(int count) {
    // Walks all eight distances, so those left on by an earlier, larger count are switched off; a
    // negative count disables them all.
    for (int i = 0; i < 8; ++i) {
        if (i < count)
            glEnable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
        else
            glDisable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
    }
}

} // namespace hv
