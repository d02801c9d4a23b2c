#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace hv {

// Raises the colours of a finished image to a power, through its own offscreen target or in place.
class GLGammaPass {
public:
    GLGammaPass();
    ~GLGammaPass();
    GLGammaPass(const GLGammaPass&) = delete;
    GLGammaPass& operator=(const GLGammaPass&) = delete;

    // Drawing goes into the gamma target until end(), which draws it into framebuffer 0. A target that
    // comes out incomplete throws "cannot create framebuffer <width>x<height>: <status>" with framebuffer
    // 0 bound.
    void begin(int width, int height);
    void end(int width, int height, float exponent);
    // Raises the bound framebuffer's colours in place.
    void applyInPlace(int width, int height, float exponent);

private:
    // True when the texture got new storage.
    bool sizeTexture(int width, int height);
    void draw(int width, int height, float exponent);

    GLuint program_ = 0;
    GLuint emptyArray_ = 0;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    GLuint depthBuffer_ = 0;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    GLint exponent_ = -1;
};

} // namespace hv
