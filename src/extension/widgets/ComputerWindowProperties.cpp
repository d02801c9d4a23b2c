/*
 * Gives C++ code typed access to the terminal's script variables. Each accessor pairs the window
 * with an offset, so the value stays in the script object and is shared by the natives, the queue
 * and the tick. The last method plays the terminal's sounds.
 */
#include "extension/widgets/UComputerWindow.h"

#include "core/ScriptValues.h"
#include "extension/WindowSounds.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace c = offsets::ComputerWindow;

ScriptProperty<float> UComputerWindow::eventTimeInterval() {
    return {*this, c::eventTimeInterval};
}
// The time stamped on the next event to be queued, on the same clock as timeCurrent().
ScriptProperty<float> UComputerWindow::timeNextEvent() {
    return {*this, c::timeNextEvent};
}
// Set when an event is queued, not when it runs; tick() measures idleness from it.
ScriptProperty<float> UComputerWindow::timeLastEvent() {
    return {*this, c::timeLastEvent};
}
ScriptProperty<float> UComputerWindow::timeCurrent() {
    return {*this, c::timeCurrent};
}
ScriptProperty<float> UComputerWindow::fadeSpeed() {
    return {*this, c::fadeSpeed};
}
ScriptProperty<float> UComputerWindow::throttle() {
    return {*this, c::throttle};
}
// Counts the seconds left down to 0, whereas fadeOutStart() keeps the full duration.
ScriptProperty<float> UComputerWindow::fadeOutTimer() {
    return {*this, c::fadeOutTimer};
}
ScriptProperty<float> UComputerWindow::fadeOutStart() {
    return {*this, c::fadeOutStart};
}
ScriptProperty<int32_t> UComputerWindow::textCols() {
    return {*this, c::textCols};
}
ScriptProperty<int32_t> UComputerWindow::textRows() {
    return {*this, c::textRows};
}
ScriptProperty<UObject*> UComputerWindow::textFont() {
    return {*this, c::textFont};
}
ScriptProperty<int32_t> UComputerWindow::fontWidth() {
    return {*this, c::fontWidth};
}
ScriptProperty<int32_t> UComputerWindow::fontHeight() {
    return {*this, c::fontHeight};
}
ScriptProperty<Color> UComputerWindow::fontColor() {
    return {*this, c::FontColor};
}
ScriptProperty<UObject*> UComputerWindow::textSound() {
    return {*this, c::textSound};
}
ScriptProperty<UObject*> UComputerWindow::typingSound() {
    return {*this, c::typingSound};
}
ScriptProperty<uint32_t> UComputerWindow::wordWrap() {
    return {*this, c::bWordWrap};
}
ScriptProperty<uint32_t> UComputerWindow::lastLineWrapped() {
    return {*this, c::bLastLineWrapped};
}
ScriptProperty<float> UComputerWindow::cursorBlinkSpeed() {
    return {*this, c::cursorBlinkSpeed};
}
ScriptProperty<uint32_t> UComputerWindow::cursorVisible() {
    return {*this, c::bCursorVisible};
}
// Seconds left until the cursor toggles, not a point on the terminal's clock.
ScriptProperty<float> UComputerWindow::cursorNextEvent() {
    return {*this, c::cursorNextEvent};
}
ScriptProperty<int32_t> UComputerWindow::textX() {
    return {*this, c::TextX};
}
ScriptProperty<int32_t> UComputerWindow::textY() {
    return {*this, c::TextY};
}
// Can be 0 while an input is still open, since clearing the screen resets only this flag.
ScriptProperty<uint32_t> UComputerWindow::waitingForKey() {
    return {*this, c::bWaitingForKey};
}

// Callers pass their sound unchecked, so a terminal without one stays silent through this test.
// The volume is read anew for each sound.
void UComputerWindow::playComputerSound(UObject* sound) {
    if (sound)
        playWindowSound(this, sound, scriptValueAt<float>(*this, offsets::Window::SoundVolume), 1.0f);
}

} // namespace hv::extension
