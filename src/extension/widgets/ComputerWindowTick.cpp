/*
 * Moves the terminal forward on each tick: pause state, the start event, cursor blink, the event
 * clock with its queue, and the fades. It also answers for the window's start-up, visibility and
 * preferred size. Showing the window only requests the ComputerStart event, which a later tick
 * sends. Script handlers run in the middle of a tick and may delete the window, so pendingKill is
 * tested again after them.
 */
#include "core/ScriptValues.h"
#include "extension/WindowBubble.h"
#include "extension/WindowEvents.h"
#include "extension/widgets/UComputerWindow.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <string>

namespace hv::extension {

namespace c = offsets::ComputerWindow;

namespace {

// The game counts as paused while the level of the window's player pawn names a pauser.
bool gamePaused(const UWindow& window) {
    UObject* pawn = window.playerPawn();
    if (!pawn)
        return false;
    UObject* level = scriptValueAt<UObject*>(*pawn, offsets::Actor::Level);
    // The block is checked to hold a string at this offset before the cast below reads one.
    if (!level || !blockHolds<std::string>(*level, offsets::LevelInfo::Pauser))
        return false;
    return !reinterpret_cast<const std::string*>(level->propertyBlock + offsets::LevelInfo::Pauser)->empty();
}

bool flag(const UObject& object, std::uint64_t offset) {
    return scriptBoolAt(object, offset);
}
void setFlag(UObject& object, std::uint64_t offset, bool value) {
    setScriptValueAt(object, offset, uint32_t{value});
}

} // namespace

bool sendEventUpChain(UWindow* window, Name function) {
    return bubbleUp(window, [function](UWindow& w) { return sendEvent(&w, function); });
}

void UComputerWindow::tick(float seconds) {
    const bool deleted = pendingKill != 0;
    if (flag(*this, c::bIgnoreTick)) {
        if (!deleted)
            UWindow::tick(seconds);
        return;
    }
    // The first tick only clears its flag, so its seconds never reach the terminal's clock.
    if (flag(*this, c::bFirstTick)) {
        setFlag(*this, c::bFirstTick, false);
        if (!deleted)
            UWindow::tick(seconds);
        return;
    }
    if (!flag(*this, c::bIgnoreGamePaused)) {
        const bool paused = gamePaused(*this);
        // Written only on a change, so a script's own pause lasts while the game's state stays the
        // same.
        if (paused != flag(*this, c::bGamePaused)) {
            // A resuming game also ends a pause the script asked for meanwhile.
            setFlag(*this, c::bGamePaused, paused);
            setFlag(*this, c::bPauseProcessing, paused);
        }
    }
    if (flag(*this, c::bInvokeComputerStart)) {
        // Both flags change before the event: a handler that hides and shows the window again does
        // not request a second start.
        setFlag(*this, c::bInvokeComputerStart, false);
        setFlag(*this, c::bComputerStartInvoked, true);
        sendEventUpChain(this, Name("ComputerStart"));
    }
    if (pendingKill)
        return;
    if (flag(*this, c::bGamePaused)) {
        UWindow::tick(seconds);
        return;
    }

    if (cursorBlinkSpeed() > 0.0f) {
        cursorNextEvent() = cursorNextEvent() - seconds;
        if (cursorNextEvent() < 0.0f) {
            // Adding the period keeps the overshoot: with 0.1 left, a tick of 0.15 and a period of
            // 0.5, the next toggle is 0.45 away.
            cursorNextEvent() = cursorNextEvent() + cursorBlinkSpeed();
            cursorVisible() = cursorVisible() ? 0u : 1u;
        }
    }

    if (!flag(*this, c::bPauseProcessing)) {
        // The throttle scales only this clock: at 2, a tick of 0.05 counts as 0.1. The blink and
        // the fades use the plain seconds.
        timeCurrent() = timeCurrent() + seconds * throttle();
        // Idle for more than an interval: the next print starts one interval from now.
        if (timeCurrent() - timeLastEvent() > eventTimeInterval())
            timeNextEvent() = timeCurrent() + eventTimeInterval();
        processEvents();
        tickFadeOut(seconds);
    }

    // Outside the test above, so characters go on fading while processing is paused.
    if (fadeSpeed() > 0.0f)
        for (ComputerEvent& item : displayItems)
            item.time = std::max(item.time - seconds, 0.0f);

    if (!pendingKill)
        UWindow::tick(seconds);
}

void UComputerWindow::tickFadeOut(float seconds) {
    if (!(fadeOutTimer() > 0.0f))
        return;
    // Clamped to exactly 0, which the next test relies on; the event therefore goes out once per
    // fade.
    fadeOutTimer() = std::max(fadeOutTimer() - seconds, 0.0f);
    if (fadeOutTimer() != 0.0f)
        return;
    // Every ancestor hears of it, whatever the ones below answered.
    UWindow* window = this;
    // pendingKill is read on every round because a handler may delete this window.
    for (int depth = 0; window && depth <= maxTreeDepth && !pendingKill; ++depth) {
        sendEvent(window, Name("ComputerFadeOutCompleted"));
        window = window->parentWindow();
    }
}

void UComputerWindow::initWindow() {
    UWindow::initWindow();
    cursorNextEvent() = cursorBlinkSpeed().get();
}

void UComputerWindow::visibilityChanged(bool shown) {
    UWindow::visibilityChanged(shown);
    if (shown && !flag(*this, c::bComputerStartInvoked))
        setFlag(*this, c::bInvokeComputerStart, true);
}

void UComputerWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                                   float& height) {
    // Multiplied in 64 bits and then limited to the int range; 80 columns of 8 give 640.
    if (!widthGiven)
        width = static_cast<float>(saturatedInt(int64_t{textCols()} * fontWidth()));
    if (!heightGiven)
        height = static_cast<float>(saturatedInt(int64_t{textRows()} * fontHeight()));
}

} // namespace hv::extension
