#pragma once

#include <SDL.h>

#include <cstdlib>

// A hidden window with an OpenGL 3.3 core context for the GL benchmarks; without a display the offscreen
// driver serves. The GL library stays loaded to the end of the process: unloading the driver would leave
// its still-reachable allocations behind as leaks of an unknown module.
struct HiddenGLContext {
    explicit HiddenGLContext(int size) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bench", 0, 0, size, size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window)
            context = SDL_GL_CreateContext(window);
    }
    ~HiddenGLContext() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
    }
    HiddenGLContext(const HiddenGLContext&) = delete;
    HiddenGLContext& operator=(const HiddenGLContext&) = delete;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
