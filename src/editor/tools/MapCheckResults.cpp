// The map check of the open level, its report and the Results window.
#include "editor/tools/ToolWindows.h"

#include "editor/level/Document.h"

#include "core/UObject.h"

#include <imgui.h>

#include <cctype>
#include <cstdio>
#include <limits>

namespace hv::editor {

namespace {

const ImVec4 errorColour(1.0f, 0.45f, 0.40f, 1.0f);
const ImVec4 warningColour(1.0f, 0.85f, 0.40f, 1.0f);

// Leading white space skipped, then the decimal digits; text that starts otherwise reads as 0 and a
// number too large for the index stays too large.
size_t readIndex(const std::string& text) {
    // The casts to unsigned char are needed because isspace and isdigit are undefined for negative
    // char values, which bytes above 127 become where char is signed.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    size_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const size_t digit = static_cast<size_t>(text[at] - '0');
        // Tested before the multiplication, since an unsigned overflow would wrap silently to a
        // small, valid-looking index. With a 64-bit size_t, 1844674407370955161 followed by 5
        // still fits exactly, while the same digits followed by 6 return the maximum.
        if (value > (std::numeric_limits<size_t>::max() - digit) / 10)
            return std::numeric_limits<size_t>::max();
        value = value * 10 + digit;
    }
    // Whatever follows the digits is ignored, so "12 x" reads as 12.
    return value;
}

} // namespace

bool ToolWindows::runMapCheck() {
    // The check walks the level's actor list, so without a level it has nothing to look at.
    if (!document_.level())
        return false;
    // The old list is replaced as a whole, so an index that "result" took before this call may now
    // name another problem or none.
    mapCheckResults_ = mapChecker(*document_.level());
    size_t errors = 0;
    for (const MapCheckProblem& problem : mapCheckResults_) {
        // A problem without an actor concerns the whole level and is reported under the map's
        // name.
        const std::string subject = problem.actor ? problem.actor->name.str() : document_.mapName();
        std::fprintf(stderr, "MapCheck: %s: %s: %s\n", mapCheckSeverityName(problem.severity),
                     subject.c_str(), problem.message.c_str());
        if (problem.severity == MapCheckSeverity::Error)
            ++errors;
    }
    // Every severity other than Error counts as a warning: 5 problems with 2 errors give "2
    // errors, 3 warnings".
    const size_t warnings = mapCheckResults_.size() - errors;
    document_.setStatus("map check: " + std::to_string(errors) + " errors, " + std::to_string(warnings) +
                        " warnings");
    std::fprintf(stderr, "%s\n", document_.status().c_str());
    host_.setOpen(Window::Results, true);
    return true;
}

bool ToolWindows::showResult(const std::string& argument) {
    const size_t index = readIndex(argument);
    // The range test has to come first, because the second test indexes the list. A number too
    // large for the index arrives here as the maximum of size_t and fails the same test.
    if (index >= mapCheckResults_.size() || !mapCheckResults_[index].actor)
        return false;
    const MapCheckProblem& problem = mapCheckResults_[index];
    document_.selection().select(problem.actor);
    if (host_.focusSelection)
        host_.focusSelection();
    // Set after the selection and the focus call, so that the problem's message is the status this
    // method leaves behind.
    document_.setStatus(problem.actor->name.str() + ": " + problem.message);
    return true;
}

void ToolWindows::resultsWindow() {
    if (!host_.isOpen(Window::Results))
        return;
    ImGui::SetNextWindowPos(ImVec2(360, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(640, 280), ImGuiCond_FirstUseEver);
    if (beginWindow("Results", Window::Results)) {
        // The check runs before the count and the rows below are read, so the new results already
        // show in this frame.
        if (ImGui::Button("Validate Level"))
            runMapCheck();
        ImGui::SameLine();
        ImGui::Text("%zu problems", mapCheckResults_.size());
        constexpr ImGuiTableFlags tableFlags = ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg |
                                               ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_ScrollY;
        if (ImGui::BeginTable("results", 3, tableFlags)) {
            ImGui::TableSetupColumn("Type", ImGuiTableColumnFlags_WidthFixed, 60.0f);
            ImGui::TableSetupColumn("Actor", ImGuiTableColumnFlags_WidthFixed, 150.0f);
            ImGui::TableSetupColumn("Message", ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableHeadersRow();
            const UObject* primary = document_.selection().primary();
            // The list's size stands for "no row clicked", as no row can have that number.
            size_t clickedRow = mapCheckResults_.size();
            for (size_t row = 0; row < mapCheckResults_.size(); ++row) {
                const MapCheckProblem& problem = mapCheckResults_[row];
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // ImGui derives an item's identity from its label, and many rows share the same
                // severity label. The row number keeps them apart; without it a click could not be
                // told from one on another row.
                ImGui::PushID(static_cast<int>(row));
                const bool error = problem.severity == MapCheckSeverity::Error;
                ImGui::PushStyleColor(ImGuiCol_Text, error ? errorColour : warningColour);
                // The actor is tested first so that a problem of the whole level is not
                // highlighted when nothing is selected and both pointers are null.
                const bool selected = problem.actor && problem.actor == primary;
                // The selectable in the first column spans all three, so a click anywhere in the
                // row counts.
                const bool clicked = ImGui::Selectable(mapCheckSeverityName(problem.severity), selected,
                                                       ImGuiSelectableFlags_SpanAllColumns);
                ImGui::PopStyleColor();
                ImGui::PopID();
                if (clicked)
                    clickedRow = row;
                ImGui::TableNextColumn();
                // The string returned by str() lasts until the end of the full expression, so its
                // characters are still valid during the call.
                ImGui::TextUnformatted(problem.actor ? problem.actor->name.str().c_str() : "Level");
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(problem.message.c_str());
            }
            ImGui::EndTable();
            // Run after the rows, which the command must not change under them.
            if (clickedRow < mapCheckResults_.size())
                host_.command("result " + std::to_string(clickedRow));
        }
    }
    // ImGui wants End after every Begin, even one that returned false, whereas EndTable may only
    // follow a BeginTable that returned true.
    ImGui::End();
}

} // namespace hv::editor
