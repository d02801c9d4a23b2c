#include "core/ScriptValues.h"
#include "extension/ModalWindows.h"
#include "extension/UWindow.h"
#include "extension/WindowEvents.h"
#include "extension/WindowTree.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <vector>

namespace hv::extension {

namespace {

// Timers whose interval is no longer than this fire once, loop or not.
constexpr float shortestLoop = 0.0001f;

// How deep the tick of the current tree has gone: child ticks are virtual, so the depth travels here. Every
// tick that deepens it gives the step back on its way out, so it is 0 whenever no tick runs: there is
// nothing here for the layer's reset to put back.
int tickDepth = 0;

struct Deeper {
    Deeper() { ++tickDepth; }
    ~Deeper() { --tickDepth; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
};

// Counts every timer down and fires the due ones in id order; false when a timer's function destroyed the
// window.
bool fireTimers(UWindow& window, float seconds) {
    std::vector<int32_t> due;
    for (auto& [id, timer] : window.timers) {
        timer.remaining -= seconds;
        if (timer.remaining <= 0.0f)
            due.push_back(id);
    }
    for (int32_t id : due) {
        const auto at = window.timers.find(id);
        if (at == window.timers.end())
            continue;
        const WindowTimer timer = at->second;
        if (timer.loop && timer.interval > shortestLoop) {
            // At most one firing a tick: a long tick leaves the timer due again on the next.
            at->second.remaining = std::max(0.0f, at->second.remaining + timer.interval);
        } else {
            window.timers.erase(at);
        }
        vm::ScriptCall call;
        call.prepareEvent(&window, timer.function);
        if (call.isValid()) {
            call.pushInt(timer.clientData);
            call.invoke();
        }
        if (window.pendingKill)
            return false;
    }
    return true;
}

} // namespace

void UWindow::tick(float seconds) {
    if (scriptBoolAt(*this, offsets::Window::bTickEnabled))
        sendEvent(this, Name("Tick"), seconds);
    if (pendingKill || !fireTimers(*this, seconds) || tickDepth >= maxTreeDepth)
        return;
    const Deeper deeper;
    // Hidden children tick too; the next sibling is read first, since handlers may relink the child.
    UWindow* child = firstChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        UWindow* next = child->nextSiblingWindow();
        if (!child->pendingKill)
            child->tick(seconds);
        child = next;
    }
}

void URootWindow::tick(float seconds) {
    if (!focusWindow()) {
        auto* top = dynamic_cast<UModalWindow*>(topModalWindow(this));
        if (top && scriptValueAt<uint8_t>(*top, offsets::ModalWindow::focusMode) <= 2) {
            layout(this);
            UWindow* preferred = liveWindow(scriptValueAt<UObject*>(*top, offsets::ModalWindow::preferredFocus));
            if (preferred && canAcceptFocus(this, preferred, true))
                setFocusWindow(preferred);
            if (!focusWindow())
                focusFirst(3);
        }
    }
    UWindow::tick(seconds);
}

} // namespace hv::extension
