/*
 * Drives ImGui without a window or renderer, so that tests can click and type into property
 * widgets. Input is queued on the io object, and the frame drawn next takes it up; click, key and
 * type are therefore pairs of queued events and calls to frame with the same body. SetUp has to
 * run first, as it creates the context that io points into.
 */
#include "PropertyGuiFixture.h"

#include "core/UClass.h"

namespace hv::editor::test {

void PropertyGuiFixture::SetUp() {
    LevelFixture::SetUp();
    ASSERT_TRUE(editor->newMap("T"));
    ImGui::CreateContext();
    io = &ImGui::GetIO();
    // No ini file, so window positions are neither read from nor left for another run.
    io->IniFilename = nullptr;
    // With no renderer to do it, the font atlas has to be built here before the first NewFrame.
    io->Fonts->Build();
    io->DisplaySize = ImVec2(900, 700);
    io->DeltaTime = 1.0f / 60.0f;
}

void PropertyGuiFixture::TearDown() {
    // SetUp can stop at its ASSERT before the context exists, and TearDown still runs then.
    if (ImGui::GetCurrentContext())
        ImGui::DestroyContext();
    LevelFixture::TearDown();
}

void PropertyGuiFixture::frame(const std::function<void()>& body, bool table) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io->DisplaySize);
    ImGui::Begin("rows", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    if (!table) {
        body();
    } else if (ImGui::BeginTable("table", 2)) {
        ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthFixed, 140.0f);
        ImGui::TableSetupColumn("Value", ImGuiTableColumnFlags_WidthStretch);
        body();
        ImGui::EndTable();
    }
    ImGui::End();
    ImGui::EndFrame();
}

void PropertyGuiFixture::click(ImVec2 at, const std::function<void()>& body, bool table) {
    // The pointer gets a frame of its own, so the item under it is already hovered when the button
    // goes down.
    io->AddMousePosEvent(at.x, at.y);
    frame(body, table);
    io->AddMouseButtonEvent(0, true);
    frame(body, table);
    io->AddMouseButtonEvent(0, false);
    frame(body, table);
}

void PropertyGuiFixture::key(ImGuiKey pressed, const std::function<void()>& body, bool table) {
    io->AddKeyEvent(pressed, true);
    frame(body, table);
    io->AddKeyEvent(pressed, false);
    frame(body, table);
}

void PropertyGuiFixture::type(const std::string& text, const std::function<void()>& body, bool table) {
    io->AddInputCharactersUTF8(text.c_str());
    frame(body, table);
}

UObject* PropertyGuiFixture::actorOfClass(const char* className) const {
    for (UObject* actor : editor->document().actors())
        if (actor && actor->objectClass && actor->objectClass->name == Name(className))
            return actor;
    return nullptr;
}

} // namespace hv::editor::test
