// The conversation editor's row widgets.
#include "editor/conversations/RowWidgets.h"

#include "conversation/ConEdits.h"

#include <imgui.h>

namespace hv::editor {

// Wraps ImGui controls as labelled rows that edit the caller's value in place and return whether
// it changed. Rows with a single control go through editRow(), whose identifier scope lets them
// all call their control "##value"; rows in the same scope therefore need different labels. Text
// controls write straight into the std::string's buffer, and ImGui calls back to resize the string
// when the length changes.
int stringResizeCallback(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackResize)
        return 0;
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<size_t>(data->BufTextLen));
    // The resize may have moved the buffer, so ImGui must be given the new address or it would go
    // on writing to the old one.
    data->Buf = text->data();
    return 0;
}

bool inputString(const char* id, std::string& text) {
    // The size ImGui takes includes the terminating zero, which capacity() does not count: a
    // capacity of 15 is passed as 16.
    return ImGui::InputText(id, text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                            stringResizeCallback, &text);
}

bool inputMultiline(const char* id, std::string& text, float width, float height) {
    return ImGui::InputTextMultiline(id, text.data(), text.capacity() + 1, ImVec2(width, height),
                                     ImGuiInputTextFlags_CallbackResize, stringResizeCallback, &text);
}

bool editRow(const char* label, const std::function<bool()>& control) {
    ImGui::TextUnformatted(label);
    ImGui::PushID(label);
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed = control();
    ImGui::PopID();
    return changed;
}

bool editInt(const char* label, int32_t& value) {
    // The buttons step by 1, or by 100 with Ctrl held.
    return editRow(label, [&] { return ImGui::InputInt("##value", &value, 1, 100); });
}

bool editFloat(const char* label, float& value) {
    // A step of zero leaves out the plus and minus buttons.
    return editRow(label, [&] { return ImGui::InputFloat("##value", &value, 0.0f, 0.0f, "%.3f"); });
}

bool editCombo(const char* label, int32_t& value, const char* const* items, int32_t count) {
    return editRow(label, [&] {
        const char* shown = value >= 0 && value < count ? items[value] : "";
        bool changed = false;
        if (ImGui::BeginCombo("##value", shown)) {
            for (int32_t i = 0; i < count; ++i) {
                // Picking the item already shown also counts as a change.
                if (ImGui::Selectable(items[i], i == value)) {
                    value = i;
                    changed = true;
                }
            }
            ImGui::EndCombo();
        }
        return changed;
    });
}

bool editString(const char* label, std::string& text) {
    return editRow(label, [&] { return inputString("##value", text); });
}

bool editMultiline(const char* label, std::string& text, float lines) {
    return editRow(label, [&] {
        // Notes asks for 2 lines, so with a 13-pixel line height the box is 2 * 13 + 8 = 34 pixels
        // high.
        return inputMultiline("##value", text, -FLT_MIN, lines * ImGui::GetTextLineHeight() + 8.0f);
    });
}

bool editStringWithPicks(const char* label, std::string& text, const Suggestions& suggestions) {
    ImGui::PushID(label);
    ImGui::TextUnformatted(label);
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    // Leaves room for the arrow button, which is as wide as a frame is high: of 400 pixels, a
    // height of 20 and a spacing of 4 leave 376.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - ImGui::GetFrameHeight() - spacing);
    bool changed = inputString("##value", text);
    ImGui::SameLine(0.0f, spacing);
    if (ImGui::BeginCombo("##picks", nullptr,
                          ImGuiComboFlags_NoPreview | ImGuiComboFlags_HeightLarge |
                              ImGuiComboFlags_PopupAlignLeft)) {
        for (const std::string& pick : suggestions()) {
            if (ImGui::Selectable(pick.c_str(), pick == text)) {
                text = pick;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
    return changed;
}

bool editStringWithPicks(const char* label, std::string& text, const std::vector<std::string>& suggestions) {
    // Capturing by reference is enough, because the function is called before this call returns.
    return editStringWithPicks(label, text, [&] { return suggestions; });
}

const char* conEventTypeItem(int index) {
    return compiler::conEventTypeName(index);
}

} // namespace hv::editor
