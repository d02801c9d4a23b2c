#pragma once

// The program's window, GL context and GUI on the hidden display, for tests that make an Editor. Every GL
// error fails the test.
#include "editor/program/EditorOptions.h"
#include "editor/program/ProgramSetup.h"

#include "render/support/GLDebugOutput.h"
#include "render/support/GLDriverPin.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace hv::editor {

class HiddenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The GL driver stays loaded to the end of the process, so that its allocations are not leaks.
        ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
        ASSERT_TRUE(openProgramWindow(options, program));
        ASSERT_TRUE(hv::test::failTestOnGLErrors());
        hv::test::keepThreadLocalLibrariesLoaded();
        setUpGui(program);
    }

    void TearDown() override {
        if (ImGui::GetCurrentContext())
            shutDownGui();
        if (program.context)
            SDL_GL_DeleteContext(program.context);
        if (program.window)
            SDL_DestroyWindow(program.window);
    }

    EditorOptions options = smallWindow();
    ProgramWindow program;

private:
    static EditorOptions smallWindow() {
        EditorOptions small;
        small.width = 64;
        small.height = 48;
        return small;
    }
};

} // namespace hv::editor
