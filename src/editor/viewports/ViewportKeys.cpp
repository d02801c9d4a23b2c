// The editor's global keyboard shortcuts.
#include "editor/viewports/ViewportKeys.h"

#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

#include <imgui.h>

#include <cstdio>

namespace hv::editor {

namespace {

struct CtrlShortcut {
    ImGuiKey key;
    const char* command;
};

constexpr CtrlShortcut ctrlShortcuts[] = {
    {ImGuiKey_Z, "undo"}, {ImGuiKey_Y, "redo"},  {ImGuiKey_S, "save"},  {ImGuiKey_D, "duplicate"},
    {ImGuiKey_C, "copy"}, {ImGuiKey_X, "cut"},   {ImGuiKey_V, "paste"}, {ImGuiKey_A, "selectall"},
};

// Both keys together cancel to 0; one alone gives -16 or 16.
float keyStep(bool minus, bool plus) {
    return (plus ? 16.0f : 0.0f) - (minus ? 16.0f : 0.0f);
}

} // namespace

// Builds one command from all the keys, so a diagonal is a single move: left with page up gives
// "move -16 0 16". Up lowers y, which matches the Top view, where Y grows downwards. The result is
// empty when nothing is pressed or opposite keys cancel.
std::string moveKeysCommand(const MoveKeys& keys) {
    const float x = keyStep(keys.left, keys.right);
    const float y = keyStep(keys.up, keys.down);
    const float z = keyStep(keys.pageDown, keys.pageUp);
    if (x == 0.0f && y == 0.0f && z == 0.0f)
        return {};
    char line[96];
    std::snprintf(line, sizeof line, "move %g %g %g", x, y, z);
    return line;
}

// Commands run at once, through the host's command call (the frame loop's, which tests may record).
void Viewports::keyboardShortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    // While a text field takes the keyboard, letters, arrows and Delete belong to it.
    if (io.WantTextInput)
        return;
    const bool ctrl = io.KeyCtrl;
    if (ctrl)
        for (const CtrlShortcut& shortcut : ctrlShortcuts)
            if (ImGui::IsKeyPressed(shortcut.key, false))
                host_.command(shortcut.command);
    // Leaves here so that Ctrl with Delete, an arrow or a bracket does not also trigger the plain
    // shortcuts.
    if (ctrl)
        return;
    if (ImGui::IsKeyPressed(ImGuiKey_Delete, false))
        host_.command("delete");
    // Tested after the delete command, which may have removed the primary selection that moving
    // and rotating need.
    if (document_.selection().primary() == nullptr)
        return;
    MoveKeys keys;
    // Repeat is on for moves and rotations, so holding the key keeps stepping; delete and the Ctrl
    // commands fire once per press.
    keys.left = ImGui::IsKeyPressed(ImGuiKey_LeftArrow, true);
    keys.right = ImGui::IsKeyPressed(ImGuiKey_RightArrow, true);
    keys.up = ImGui::IsKeyPressed(ImGuiKey_UpArrow, true);
    keys.down = ImGui::IsKeyPressed(ImGuiKey_DownArrow, true);
    keys.pageUp = ImGui::IsKeyPressed(ImGuiKey_PageUp, true);
    keys.pageDown = ImGui::IsKeyPressed(ImGuiKey_PageDown, true);
    const std::string move = moveKeysCommand(keys);
    if (!move.empty())
        host_.command(move);
    // A command above may have emptied the selection.
    if (document_.selection().primary() != nullptr && ImGui::IsKeyPressed(ImGuiKey_LeftBracket, true))
        host_.command("rotate 0 -2048 0");
    // Asked again because the rotate command just above may have run in between.
    if (document_.selection().primary() != nullptr && ImGui::IsKeyPressed(ImGuiKey_RightBracket, true))
        host_.command("rotate 0 2048 0");
}

} // namespace hv::editor
