/*
 * Turns mouse and key input into button presses and activations. A press marks the button as held,
 * grabs the mouse and starts the repeat countdown; later moves switch the pressed state as the
 * pointer leaves or comes back. A release, a key or tick can then end in activate, which records
 * the key, plays the click sound and bubbles the event. The flags, sounds and rates live in script
 * values. Calls into handlers may leave the button deleted, so pendingKill is read again after
 * them.
 */
#include "extension/widgets/UButtonWindow.h"

#include "core/ScriptValues.h"
#include "extension/ButtonActivation.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace b = offsets::ButtonWindow;
namespace w = offsets::Window;

namespace {

// Auto-repeat faster than this is taken as a mistake and slowed to 0.1 seconds.
constexpr float fastestRepeat = 0.01f;
constexpr float fallbackRepeat = 0.1f;

void setBool(UObject& object, std::uint64_t offset, bool value) {
    setScriptValueAt(object, offset, uint32_t{value ? 1u : 0u});
}

} // namespace

void UButtonWindow::initWindow() {
    setBool(*this, w::bIsSelectable, true);
    UTextWindow::initWindow();
}

bool UButtonWindow::isPressed() const {
    return scriptBoolAt(*this, b::bButtonPressed);
}

void UButtonWindow::setPressed(bool pressed) {
    setBool(*this, b::bButtonPressed, pressed);
}

bool UButtonWindow::isFocused() const {
    const URootWindow* root = rootWindow();
    return root && root->focusWindow() == this;
}

bool UButtonWindow::contains(float x, float y) const {
    return x >= 0.0f && x < width() && y >= 0.0f && y < height();
}

// The result adds 1 for pressed, 2 for focused and 4 for insensitive, and drops focus when
// insensitive, so it stays within 0 to 5. A focused, pressed button gives 3; made insensitive, it
// gives 5.
int UButtonWindow::buttonState() const {
    const bool sensitive = isSensitive();
    const bool focused = isFocused();
    const auto* toggle = dynamic_cast<const UToggleWindow*>(this);
    // A toggle held down counts as pressed even while its toggleState is off; otherwise
    // toggleState decides.
    if (toggle && isPressed())
        return !sensitive ? 5 : focused ? 3 : 1;
    const int pressed = (toggle ? toggle->toggleState : isPressed()) ? 1 : 0;
    return !sensitive ? pressed + 4 : focused ? pressed + 2 : pressed;
}

UObject* UButtonWindow::stateTexture(int state) const {
    if (state < 0 || state >= stateCount)
        return textures[0];
    if (textures[static_cast<size_t>(state)])
        return textures[static_cast<size_t>(state)];
    // The low bit keeps pressed apart from unpressed: with no texture for state 5, textures[1] is
    // tried and then textures[0].
    if (textures[static_cast<size_t>(state & 1)])
        return textures[static_cast<size_t>(state & 1)];
    return textures[0];
}

void UButtonWindow::mouseMoved(float x, float y) {
    if (scriptBoolAt(*this, b::bMousePressed))
        setPressed(contains(x, y));
    UWindow::mouseMoved(x, y);
}

bool UButtonWindow::mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) {
    // The script sees every press first, but cannot stop it.
    const bool answer = UWindow::mouseButtonPressed(x, y, button, clickCount);
    if (pendingKill)
        return true;
    const bool pressesButton =
        button == buttonKeys::leftMouse ||
        (button == buttonKeys::rightMouse && scriptBoolAt(*this, b::bEnableRightMouseClick));
    if (!pressesButton)
        return answer;
    if (isSelectable()) {
        setFocusWindow(this);
        if (pendingKill)
            return true;
    }
    setBool(*this, b::bMousePressed, true);
    setPressed(true);
    setScriptValueAt(*this, b::lastInputKey, button);
    playSound(scriptValueAt<UObject*>(*this, b::pressSound));
    repeatCountdown = scriptValueAt<float>(*this, b::initialDelay);
    grabMouse();
    return true;
}

bool UButtonWindow::mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount) {
    const bool wasPressed = scriptBoolAt(*this, b::bMousePressed);
    if (wasPressed) {
        ungrabMouse();
        // Both flags are cleared before activate, so handlers it reaches find the button already
        // up.
        setBool(*this, b::bMousePressed, false);
        setPressed(false);
        // With auto-repeat on, a release does not activate; tick does so while the button is held.
        if (contains(x, y) && !scriptBoolAt(*this, b::bAutoRepeat))
            activate(button);
    }
    if (pendingKill)
        return true;
    const bool answer = UWindow::mouseButtonReleased(x, y, button, clickCount);
    return answer || wasPressed;
}

bool UButtonWindow::virtualKeyPressed(uint8_t key, bool repeat) {
    if (UWindow::virtualKeyPressed(key, repeat))
        return true;
    if (pendingKill)
        return false;
    // Key repeats are left out, so holding Enter down activates once.
    if ((key == buttonKeys::enter || key == buttonKeys::space) && !repeat && isFocused() && isSensitive()) {
        activate(key);
        return true;
    }
    return false;
}

void UButtonWindow::tick(float seconds) {
    if (scriptBoolAt(*this, b::bMousePressed) && scriptBoolAt(*this, b::bAutoRepeat) && isPressed()) {
        repeatCountdown -= seconds;
        if (repeatCountdown <= 0.0f) {
            const float rate = scriptValueAt<float>(*this, b::repeatRate);
            // Adding to the countdown, not replacing it, carries the overshoot over: 0.02 left, a
            // tick of 0.05 and a rate of 0.5 leave 0.47. One tick activates at most once, however
            // long it was.
            repeatCountdown += rate > fastestRepeat ? rate : fallbackRepeat;
            activate(scriptValueAt<uint8_t>(*this, b::lastInputKey));
        }
    }
    if (!pendingKill)
        UWindow::tick(seconds);
}

void UButtonWindow::activate(uint8_t key) {
    setScriptValueAt(*this, b::lastInputKey, key);
    playSound(scriptValueAt<UObject*>(*this, b::clickSound));
    bubbleButtonActivated(this, this);
}

} // namespace hv::extension
