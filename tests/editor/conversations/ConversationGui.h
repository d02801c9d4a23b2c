#pragma once

// A GUI context without a renderer or back end: fonts built, input queued as events before each frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

namespace hv::editor::test {

class ConversationGui : public ::testing::Test {
protected:
    struct Rect {
        ImVec2 Min;
        ImVec2 Max;
    };

    void SetUp() override {
        ImGui::CreateContext();
        io = &ImGui::GetIO();
        io->IniFilename = nullptr;
        io->Fonts->Build();
        io->DisplaySize = ImVec2(1600, 900);
        io->DeltaTime = 1.0f / 60.0f;
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame of the body inside a window over the display; `last` gets the rectangle of the last item.
    void frame(const std::function<void()>& body) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 880));
        ImGui::Begin("rows", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        body();
        last = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
        ImGui::End();
        ImGui::EndFrame();
    }
    // Press and release of the left button at the point, after a frame to get there.
    void click(ImVec2 at, const std::function<void()>& body) {
        io->AddMousePosEvent(at.x, at.y);
        frame(body);
        io->AddMouseButtonEvent(0, true);
        frame(body);
        io->AddMouseButtonEvent(0, false);
        frame(body);
    }
    void key(ImGuiKey which, const std::function<void()>& body) {
        io->AddKeyEvent(which, true);
        frame(body);
        io->AddKeyEvent(which, false);
        frame(body);
    }
    void type(const std::string& text, const std::function<void()>& body) {
        for (const char c : text) {
            io->AddInputCharacter(static_cast<unsigned char>(c));
            frame(body);
        }
    }
    static ImVec2 centre(const Rect& rect) {
        return {(rect.Min.x + rect.Max.x) / 2, (rect.Min.y + rect.Max.y) / 2};
    }

    ImGuiIO* io = nullptr;
    Rect last;
};

} // namespace hv::editor::test
