#include "render/gl/GLRenderDevice.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int targetSize = 512;
constexpr int tileCount = 10000;

// A hidden window with an OpenGL 3.3 core context; the offscreen driver unless another one is chosen.
struct HiddenContext {
    HiddenContext() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The GL library stays loaded to the end of the process, as the driver's allocations expect.
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bench", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window)
            context = SDL_GL_CreateContext(window);
    }
    ~HiddenContext() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// 10,000 untextured tiles in one batch, flushed into an offscreen target and finished.
void BM_CanvasTenThousandTiles(benchmark::State& state) {
    HiddenContext gl;
    if (!gl.context) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, targetSize, targetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, targetSize, targetSize);
    {
        auto device = std::make_unique<hv::GLRenderDevice>();
        hv::Canvas2D& canvas = *device->canvas();
        for (auto _ : state) {
            device->beginCanvas(targetSize, targetSize);
            for (int i = 0; i < tileCount; ++i) {
                const float x = static_cast<float>(i % 100) * 5.0f;
                const float y = static_cast<float>(i / 100) * 5.0f;
                canvas.drawTile(nullptr, 1, true, x, y, 4, 4, 0, 0, 1, 1, {1, 0.5f, 0.25f, 1});
            }
            device->flushCanvas();
            glFinish();
        }
        state.SetItemsProcessed(state.iterations() * tileCount);
    }
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_CanvasTenThousandTiles)->Unit(benchmark::kMillisecond);

} // namespace
