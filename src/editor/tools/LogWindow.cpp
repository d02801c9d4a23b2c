// The Log window: the captured standard error and a command line for editor commands.
#include "editor/tools/ToolWindows.h"

#include "editor/level/Document.h"
#include "editor/tools/LogCapture.h"

#include <imgui.h>

namespace hv::editor {

bool ToolWindows::submitCommandLine() {
    const std::string line = commandLine_.data();
    if (line.empty())
        return false;
    log_.append("> " + line);
    commandLine_[0] = '\0';
    const bool succeeded = host_.command(line);
    log_.append(succeeded ? document_.status() : "failed: " + document_.status());
    return true;
}

void ToolWindows::logWindow() {
    if (!host_.isOpen(Window::Log))
        return;
    ImGui::SetNextWindowPos(ImVec2(360, 120), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(640, 300), ImGuiCond_FirstUseEver);
    if (beginWindow("Log", Window::Log)) {
        if (ImGui::Button("Clear"))
            log_.clear();
        ImGui::SameLine();
        ImGui::Checkbox("Scroll to end", &logScrollToEnd_);
        // One copy a frame, taken under the capture's lock, so the reader thread is held up only that long.
        const std::vector<std::string> lines = log_.lines();
        const float commandHeight = ImGui::GetFrameHeightWithSpacing();
        if (ImGui::BeginChild("lines", ImVec2(0, -commandHeight), ImGuiChildFlags_Border,
                              ImGuiWindowFlags_HorizontalScrollbar)) {
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(lines.size()));
            while (clipper.Step())
                for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row)
                    ImGui::TextUnformatted(lines[static_cast<size_t>(row)].c_str());
            // Follows new lines only while the view is at the bottom; a view scrolled up stays put.
            if (logScrollToEnd_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f)
                ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
        ImGui::SetNextItemWidth(-1.0f);
        if (ImGui::InputTextWithHint("##command", "Editor command", commandLine_.data(), commandLine_.size(),
                                     ImGuiInputTextFlags_EnterReturnsTrue) &&
            submitCommandLine())
            ImGui::SetKeyboardFocusHere(-1); // the next command can be typed at once
    }
    ImGui::End();
}

} // namespace hv::editor
