// The scale window's mouse and keys: thumb drags, jumps, paging, the wheel and the arrow, Home and End keys.
#include "extension/widgets/UScaleWindow.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace s = offsets::ScaleWindow;

namespace {

// Turns mouse and key input into position changes. A press on the thumb, or elsewhere on the bar
// outside span mode, starts a drag that holds the mouse until a button is released; in span mode a
// press beside the thumb pages instead. The base window handles presses and keys first, and an
// answer of true from it ends the matter.
constexpr uint8_t leftButton = 1;
constexpr uint8_t wheelUp = 236;
constexpr uint8_t wheelDown = 237;
constexpr uint8_t keyEnd = 35;
constexpr uint8_t keyHome = 36;
constexpr uint8_t keyLeft = 37;
constexpr uint8_t keyUp = 38;
constexpr uint8_t keyRight = 39;
constexpr uint8_t keyDown = 40;

} // namespace

void UScaleWindow::mouseMoved(float x, float y) {
    if (scriptBoolAt(*this, s::bDraggingThumb)) {
        // Moves during a drag are reported as not final. A handler may end the window, so
        // pendingKill is tested before the base is called.
        setPositionFromUser(positionFromMouse(x, y), false, true);
        if (pendingKill)
            return;
    }
    UWindow::mouseMoved(x, y);
}

bool UScaleWindow::mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) {
    const bool answer = UWindow::mouseButtonPressed(x, y, button, clickCount);
    if (answer)
        return true;
    if (pendingKill)
        return answer;
    if (button == wheelUp || button == wheelDown) {
        stepPosition(button == wheelUp ? scaleStep::stepBack : scaleStep::stepForward);
        return true;
    }
    if (button != leftButton)
        return answer;
    const float m = isVertical() ? y : x;
    const float start = thumbStart();
    const float length = thumbLength();
    if (start <= m && m < start + length) {
        setScriptValueAt(*this, s::bDraggingThumb, uint32_t{1});
        // Remembers how far from the thumb's middle it was gripped: with start 20, length 10 and a
        // press at 27 this is 2.
        dragOffset = m - start - 0.5f * length;
        grabMouse();
        playSound(scriptValueAt<UObject*>(*this, s::clickSound));
    } else if (spanMode()) {
        stepPosition(m < start ? scaleStep::pageBack : scaleStep::pageForward);
    } else {
        setScriptValueAt(*this, s::bDraggingThumb, uint32_t{1});
        // A jump has no grip offset. It must be cleared before the mouse is turned into a
        // position, or one from an earlier drag could linger.
        dragOffset = 0.0f;
        grabMouse();
        setPositionFromUser(positionFromMouse(x, y), false, true);
    }
    return true;
}

bool UScaleWindow::mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount) {
    if (!scriptBoolAt(*this, s::bDraggingThumb))
        return UWindow::mouseButtonReleased(x, y, button, clickCount);
    // The drag ends before the handlers run, so they no longer see it as active. The position is
    // unchanged here, and the final flag is what gets it reported.
    setScriptValueAt(*this, s::bDraggingThumb, uint32_t{0});
    ungrabMouse();
    setPositionFromUser(position(), true, true);
    if (!pendingKill)
        playSound(scriptValueAt<UObject*>(*this, s::setSound));
    return true;
}

bool UScaleWindow::virtualKeyPressed(uint8_t key, bool repeat) {
    if (UWindow::virtualKeyPressed(key, repeat))
        return true;
    if (pendingKill)
        return false;
    // Only the arrow pair along the scale's axis is taken; the other pair is answered false. Home
    // and End work for both.
    const bool horizontal = scriptValueAt<uint8_t>(*this, s::orientation) == 0;
    uint8_t kind = 0;
    if (key == (horizontal ? keyLeft : keyUp))
        kind = scaleStep::stepBack;
    else if (key == (horizontal ? keyRight : keyDown))
        kind = scaleStep::stepForward;
    else if (key == keyHome)
        kind = scaleStep::first;
    else if (key == keyEnd)
        kind = scaleStep::last;
    else
        return false;
    stepPosition(kind);
    return true;
}

} // namespace hv::extension
