/*
 * Times the drawing of a batch of canvas tiles by the GL device, from beginCanvas through
 * flushCanvas to the end of the GPU's work. The context comes first, then a texture-backed
 * framebuffer as the target, then the device that draws into it. They are released in the reverse
 * order.
 */
#include "HiddenGLContext.h"

#include "render/gl/GLRenderDevice.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int targetSize = 512;
constexpr int tileCount = 10000;

// 10,000 untextured tiles in one batch, flushed into an offscreen target and finished.
void BM_CanvasTenThousandTiles(benchmark::State& state) {
    HiddenGLContext gl(16);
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
        // The enclosing block destroys the device before its target is deleted and while gl still
        // holds the context.
        auto device = std::make_unique<hv::GLRenderDevice>();
        hv::Canvas2D& canvas = *device->canvas();
        for (auto _ : state) {
            device->beginCanvas(targetSize, targetSize);
            for (int i = 0; i < tileCount; ++i) {
                // Tiles 4 wide on a pitch of 5 never overlap: i = 9999 gives x = y = 495, ending
                // at 499 inside the target.
                const float x = static_cast<float>(i % 100) * 5.0f;
                const float y = static_cast<float>(i / 100) * 5.0f;
                canvas.drawTile(nullptr, 1, true, x, y, 4, 4, 0, 0, 1, 1, {1, 0.5f, 0.25f, 1});
            }
            device->flushCanvas();
            // GL may run commands after the calls return, so without this wait the loop would time
            // little more than submitting them.
            glFinish();
        }
        state.SetItemsProcessed(state.iterations() * tileCount);
    }
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_CanvasTenThousandTiles)->Unit(benchmark::kMillisecond);

} // namespace
