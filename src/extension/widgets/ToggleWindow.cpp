/*
 * Adds a lasting on/off state to the button. The base button handles the mouse first, then a
 * toggle that is on presses itself in again, so its look follows the state. Activation flips the
 * state through setToggle, which adds a sound and a notice to setToggleQuietly.
 */
#include "extension/widgets/UButtonWindow.h"

#include "core/ScriptValues.h"
#include "extension/WindowBubble.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace b = offsets::ButtonWindow;

void UToggleWindow::mouseMoved(float x, float y) {
    UButtonWindow::mouseMoved(x, y);
    // An on toggle keeps its pressed look wherever the mouse goes.
    if (toggleState && !pendingKill)
        setPressed(true);
}

bool UToggleWindow::mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount) {
    // The state is read after the base call, so a flip made during it counts, and pendingKill
    // covers a window ended meanwhile.
    const bool answer = UButtonWindow::mouseButtonReleased(x, y, button, clickCount);
    if (toggleState && !pendingKill)
        setPressed(true);
    return answer;
}

void UToggleWindow::activate(uint8_t key) {
    setScriptValueAt(*this, b::lastInputKey, key);
    playSound(scriptValueAt<UObject*>(*this, b::clickSound));
    setToggle(!toggleState);
}

void UToggleWindow::setToggleQuietly(bool on) {
    toggleState = on;
    setPressed(on);
}

void UToggleWindow::setToggle(bool on) {
    if (on == toggleState)
        return;
    // State and look change before the sound and the notice, so a toggleChanged handler already
    // sees the new state.
    setToggleQuietly(on);
    namespace t = offsets::ToggleWindow;
    playSound(scriptValueAt<UObject*>(*this, on ? t::enableSound : t::disableSound));
    bubbleUp(this, [&](UWindow& window) { return window.toggleChanged(this, on); });
}

} // namespace hv::extension
