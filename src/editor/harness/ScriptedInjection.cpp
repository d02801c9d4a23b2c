// Feeds the scripted input events of a frame into the GUI's input queue, between the back ends' new
// frame and the GUI's own.
#include "editor/harness/Harness.h"

#include <imgui.h>

namespace hv::editor {

namespace {

// The modifier that a modifier key's event carries with it; 0 for every other key (the Super keys too).
ImGuiKeyChord modifierOf(int32_t key) {
    switch (key) {
    case ImGuiKey_LeftCtrl:
    case ImGuiKey_RightCtrl:
        return ImGuiMod_Ctrl;
    case ImGuiKey_LeftShift:
    case ImGuiKey_RightShift:
        return ImGuiMod_Shift;
    case ImGuiKey_LeftAlt:
    case ImGuiKey_RightAlt:
        return ImGuiMod_Alt;
    default:
        return 0;
    }
}

} // namespace

void Harness::injectInput(int frame) {
    ImGuiIO& io = ImGui::GetIO();
    for (const ScriptedInputEvent& queued : events_) {
        if (queued.frame != frame)
            continue;
        float x = queued.x;
        float y = queued.y;
        if (!queued.view.empty()) {
            // The regions are those the previous frame's layout registered.
            const PaneRegion* region = host_.paneRegion(queued.view);
            if (region == nullptr)
                continue;
            x = region->x + x * region->width;
            y = region->y + y * region->height;
        }
        switch (queued.kind) {
        case ScriptedInputEvent::MouseMove:
            io.AddMousePosEvent(x, y);
            pointer_[0] = x;
            pointer_[1] = y;
            pointerPlaced_ = true;
            break;
        case ScriptedInputEvent::MouseButton:
            io.AddMousePosEvent(x, y);
            io.AddMouseButtonEvent(queued.button, queued.down);
            break;
        case ScriptedInputEvent::Key:
            io.AddKeyEvent(static_cast<ImGuiKey>(queued.key), queued.down);
            if (ImGuiKeyChord modifier = modifierOf(queued.key))
                io.AddKeyEvent(static_cast<ImGuiKey>(modifier), queued.down);
            break;
        case ScriptedInputEvent::Wheel:
            io.AddMouseWheelEvent(0, y);
            break;
        case ScriptedInputEvent::Text:
            io.AddInputCharactersUTF8(queued.text.c_str());
            break;
        default:
            break;
        }
    }
    // From the first scripted move on, the pointer stays where the script put it.
    if (pointerPlaced_)
        io.AddMousePosEvent(pointer_[0], pointer_[1]);
}

} // namespace hv::editor
