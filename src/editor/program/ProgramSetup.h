#pragma once

#include "editor/program/EditorOptions.h"

#include <SDL.h>

#include <filesystem>

namespace hv::editor {

// The program's window and its OpenGL 3.3 core context.
struct ProgramWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// SDL video, the centred resizable window and its current context, the GL entry points, and the swap
// interval (no vertical sync under a frame limit). On failure prints its message and returns false with
// nothing torn down: the caller ends the program.
[[nodiscard]] bool openProgramWindow(const EditorOptions& options, ProgramWindow& out);

// Dear ImGui with no settings file, the dark style, the default font with the icons merged in, on its
// SDL2 and OpenGL3 back ends.
void setUpGui(const ProgramWindow& program);

// The GUI back ends and context, the context, the window, SDL: the teardown after the Editor is gone.
void shutDownGui();
void closeProgramWindow(const ProgramWindow& program);

// The program's own directory, as SDL finds it; empty when SDL knows no such directory.
std::filesystem::path programDirectory();

// "halvan" in the program's own directory, or the bare "halvan" when SDL knows no such directory.
std::filesystem::path gameProgramPath();

} // namespace hv::editor
