#include "render/gl/GLWorldProgram.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// A hidden window with an OpenGL 3.3 core context; without a display the offscreen driver serves.
struct HeadlessContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    HeadlessContext() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The GL library stays loaded to the end of the process: unloading the driver would leave its
        // still-reachable allocations behind as leaks of an unknown module.
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window)
            context = SDL_GL_CreateContext(window);
    }
    ~HeadlessContext() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
    }
};

// One frame of 10,000 six-vertex lists (a quad each), every list streamed and drawn on its own.
void BM_StreamedQuadsPerFrame(benchmark::State& state) {
    HeadlessContext gl;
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
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StreamedQuadsPerFrame)->Unit(benchmark::kMillisecond);

} // namespace
