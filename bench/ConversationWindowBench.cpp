// One frame of the Conversation Editor over a conversation of many events, in a GUI context without a
// renderer: the event table is clipped to the rows in view, so the frame should stay well under 16 ms.
#include "editor/conversations/ConversationEditor.h"
#include "editor/level/Document.h"

#include "conversation/ConEdits.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

namespace {

void BM_ConversationWindowFrame(benchmark::State& state) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.Fonts->Build();
    io.DisplaySize = ImVec2(1600, 900);
    io.DeltaTime = 1.0f / 60.0f;
    {
        hv::editor::Document document;
        bool open = false;
        hv::editor::ConversationEditor part(document, {.defer = [](std::string) {},
                                                       .isOpen = [&open] { return open; },
                                                       .setOpen = [&open](bool to) { open = to; }});
        part.davIzozCommand("new");
        hv::compiler::ConConversation& conversation = part.state().conFile.conversations[0];
        for (int64_t i = 0; i < state.range(0); ++i) {
            hv::compiler::ConEvent event = hv::compiler::makeConEvent(0);
            event.speakerName = "Speaker" + std::to_string(i % 40);
            event.speech = "Line " + std::to_string(i) + " of a conversation that goes on for a while";
            conversation.events.push_back(event);
        }
        part.davIzozCommand("select 0 5");
        part.davIzozCommand("preview");
        const auto frame = [&] {
            ImGui::NewFrame();
            part.conversationEditorWindow();
            ImGui::EndFrame();
        };
        frame(); // the window's first placement
        for (auto _ : state)
            frame();
        state.counters["events"] = static_cast<double>(state.range(0));
    }
    ImGui::DestroyContext();
}
BENCHMARK(BM_ConversationWindowFrame)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
