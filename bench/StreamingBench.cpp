/*
 * Measures many small streamed draw calls in a hidden OpenGL context. The context must exist
 * before the programs object is made, and a machine without one reports an error instead of a
 * time.
 */
#include "HiddenGLContext.h"

#include "render/gl/GLWorldProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// One frame of 10,000 six-vertex lists (a quad each), every list streamed and drawn on its own.
void BM_StreamedQuadsPerFrame(benchmark::State& state) {
    HiddenGLContext gl(64);
    if (!gl.context) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    hv::GLWorldProgram programs;
    programs.flags(0);
    std::vector<hv::WorldVertex> quad(6);
    for (size_t i = 0; i < quad.size(); ++i) {
        quad[i].position[0] = static_cast<float>(i % 2);
        quad[i].position[1] = static_cast<float>(i / 3);
        quad[i].color[3] = 1.0f;
    }
    for (auto _ : state) {
        for (int list = 0; list < 10000; ++list)
            programs.drawStreamed(quad, GL_TRIANGLES);
        // Waits for OpenGL to complete the frame's commands, so the time covers their execution
        // and not just their submission.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StreamedQuadsPerFrame)->Unit(benchmark::kMillisecond);

} // namespace
