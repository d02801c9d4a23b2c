#include "editor/program/ProgramSetup.h"

#include "editor/widgets/IconFont.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl2.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>

namespace hv::editor {

namespace {

// Every shared library loaded now stays loaded to the end of the process. The GL driver would otherwise
// be unloaded when SDL shuts down, and what it still holds in its globals would be reported as leaked.
void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace

bool openProgramWindow(const EditorOptions& options, ProgramWindow& out) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    out.window = SDL_CreateWindow("Halvane QuarnelEd", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!out.window) {
        std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
        return false;
    }
    out.context = SDL_GL_CreateContext(out.window);
    // libepoxy resolves the entry points on first use; what it can report is the version it sees.
    if (!out.context || epoxy_gl_version() < 33) {
        std::fprintf(stderr, "failed to create OpenGL 3.3 context\n");
        return false;
    }
    SDL_GL_SetSwapInterval(options.frames > 0 ? 0 : 1);
    keepLoadedLibraries();
    return true;
}

void setUpGui(const ProgramWindow& program) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    io.Fonts->AddFontDefault();
    mergeIconFont(*io.Fonts);
    ImGui_ImplSDL2_InitForOpenGL(program.window, program.context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

void shutDownGui() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void closeProgramWindow(const ProgramWindow& program) {
    SDL_GL_DeleteContext(program.context);
    SDL_DestroyWindow(program.window);
    SDL_Quit();
}

std::filesystem::path programDirectory() {
    char* base = SDL_GetBasePath();
    if (!base)
        return {};
    std::filesystem::path path(base);
    SDL_free(base);
    return path;
}

std::filesystem::path gameProgramPath() {
    const std::filesystem::path directory = programDirectory();
    return directory.empty() ? std::filesystem::path("halvan") : directory / "halvan";
}

} // namespace hv::editor
