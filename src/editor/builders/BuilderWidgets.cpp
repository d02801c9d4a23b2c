/*
 * Formats numbers for command lines and lets ImGui edit a std::string path through a fixed buffer.
 */
#include "editor/builders/BuilderWidgets.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace hv::editor {

std::string fixedText(double value) {
    // The longest finite double prints 309 digits before the point.
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

bool pathField(const char* label, std::string& path, float width) {
    std::array<char, 256> buffer{};
    // The last byte of the zeroed buffer is held back as the terminator.
    const size_t length = std::min(path.size(), buffer.size() - 1);
    std::copy_n(path.begin(), length, buffer.begin());
    if (width > 0)
        ImGui::SetNextItemWidth(width);
    if (!ImGui::InputText(label, buffer.data(), buffer.size()))
        return false;
    // Reached only after an edit, so a longer path stays whole until the user types.
    path = buffer.data();
    return true;
}

} // namespace hv::editor
