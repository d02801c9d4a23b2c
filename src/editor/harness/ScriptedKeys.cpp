/*
 * Helpers without state for scripted input: key name lookup, a grid test and window title
 * matching.
 */
#include "editor/commands/CommandText.h"
#include "editor/harness/ScriptedInput.h"

#include <imgui.h>

#include <cmath>

namespace hv::editor {

int32_t keyFromName(const std::string& name) {
    const std::string wanted = toLower(name);
    for (int32_t key = ImGuiKey_NamedKey_BEGIN; key < ImGuiKey_COUNT; ++key) {
        if (toLower(ImGui::GetKeyName(static_cast<ImGuiKey>(key))) == wanted)
            return key;
    }
    return 0;
}

bool isOnGrid(float grid, const Vector& v) {
    for (float c : {v.x, v.y, v.z}) {
        // Written as a negated "less than" so that NaN fails too, as a grid of 0 gives.
        if (!(std::fabs(c - std::roundf(c / grid) * grid) < 0.01f))
            return false;
    }
    return true;
}

bool windowTitleMatches(std::string_view name, std::string_view wanted) {
    if (name == wanted)
        return true;
    const std::string_view title = name.substr(0, name.find("##"));
    if (!title.starts_with(wanted))
        return false;
    const std::string_view after = title.substr(wanted.size());
    // "Log" answers for "Log - a.txt" and "Log [2]", but not for "Logger".
    return after.empty() || after.starts_with(" - ") || after.starts_with(" [");
}

} // namespace hv::editor
