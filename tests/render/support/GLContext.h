#pragma once

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace hv::test {

// A hidden SDL window with an OpenGL 3.3 core context, current for the test's lifetime. Under
// SDL_VIDEODRIVER=offscreen (the test script sets it) this is a real context on Mesa without a display.
// Every GL error fails the test (failTestOnGLErrors).
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// A framebuffer with one colour texture of the given internal format (GL_RGBA8 or GL_RGBA32F), bound for
// drawing and reading, with the viewport set to its size.
class RenderTarget {
public:
    RenderTarget(int width, int height, GLenum internalFormat = GL_RGBA8);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // RGBA8 pixels, bottom row first.
    std::vector<uint8_t> bytes() const;
    // RGBA floats, bottom row first.
    std::vector<float> floats() const;

private:
    int width_;
    int height_;
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
};

// A 2D texture of RGBA8 texels, nearest filtering, one level.
GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba);

} // namespace hv::test
