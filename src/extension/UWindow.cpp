#include "extension/UWindow.h"

#include "extension/WindowEvents.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

namespace hv::extension {

namespace o = offsets::Window;

namespace {

// Each event name is interned once, on first use.
#define HV_EVENT_NAME(text)                                                                                  \
    [] {                                                                                                     \
        static const Name name(text);                                                                        \
        return name;                                                                                         \
    }()

struct Color {
    uint8_t r, g, b, a;
};

} // namespace

void UWindow::initWindow() {
    setScriptValueAt(*this, o::TextColor, Color{0, 255, 0, 255});
    setScriptValueAt(*this, o::tileColor, Color{255, 255, 255, 255});
    setScriptValueAt(*this, o::textVSpacing, 1.0f);
    setScriptValueAt(*this, o::bSpecialText, uint32_t{1});
    setScriptValueAt(*this, o::backgroundStyle, uint8_t{1});
    baselineOffset = 2.0f;
    underlineHeight = 1.0f;
    sendEvent(this, HV_EVENT_NAME("InitWindow"));
}

void UWindow::destroyWindowEvent() { sendEvent(this, HV_EVENT_NAME("DestroyWindow")); }
void UWindow::windowReady() { sendEvent(this, HV_EVENT_NAME("WindowReady")); }

void UWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) {
    vm::ScriptCall call;
    call.prepareEvent(this, HV_EVENT_NAME("ParentRequestedPreferredSize"));
    if (!call.isValid())
        return;
    call.pushBool(widthGiven).pushFloat(width).pushBool(heightGiven).pushFloat(height);
    call.invoke();
    if (const void* value = call.parameterAddress(1))
        std::memcpy(&width, value, sizeof width);
    if (const void* value = call.parameterAddress(3))
        std::memcpy(&height, value, sizeof height);
}

void UWindow::parentRequestedGranularity(float& horizontal, float& vertical) {
    vm::ScriptCall call;
    call.prepareEvent(this, HV_EVENT_NAME("ParentRequestedGranularity"));
    if (!call.isValid())
        return;
    call.pushFloat(horizontal).pushFloat(vertical);
    call.invoke();
    if (const void* value = call.parameterAddress(0))
        std::memcpy(&horizontal, value, sizeof horizontal);
    if (const void* value = call.parameterAddress(1))
        std::memcpy(&vertical, value, sizeof vertical);
}

bool UWindow::childRequestedReconfiguration(UObject* child) {
    return sendEvent(this, HV_EVENT_NAME("ChildRequestedReconfiguration"), child);
}

void UWindow::childRequestedShowArea(UObject* child, float x, float y, float width, float height) {
    static const Name event("ChildRequestedShowArea");
    // Passed up level by level while no window handles it; the chain is bounded like every walk.
    UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth) {
        if (vm::findEventFunction(window, event)) {
            sendEvent(window, event, child, x, y, width, height);
            return;
        }
        x += scriptValueAt<float>(*window, o::X);
        y += scriptValueAt<float>(*window, o::Y);
        child = window;
        window = window->parentWindow();
    }
}

void UWindow::childRequestedVisibilityChange(UObject* child, bool visible) {
    sendEvent(this, HV_EVENT_NAME("ChildRequestedVisibilityChange"), child, visible);
}

void UWindow::configurationChanged() { sendEvent(this, HV_EVENT_NAME("ConfigurationChanged")); }
void UWindow::visibilityChanged(bool shown) { sendEvent(this, HV_EVENT_NAME("VisibilityChanged"), shown); }
void UWindow::sensitivityChanged(bool sensitive) {
    sendEvent(this, HV_EVENT_NAME("SensitivityChanged"), sensitive);
}
void UWindow::mouseMoved(float x, float y) { sendEvent(this, HV_EVENT_NAME("MouseMoved"), x, y); }
void UWindow::mouseEnteredWindow() { sendEvent(this, HV_EVENT_NAME("MouseEnteredWindow")); }
void UWindow::mouseLeftWindow() { sendEvent(this, HV_EVENT_NAME("MouseLeftWindow")); }

bool UWindow::rawMouseButtonPressed(float x, float y, uint8_t button, uint8_t state) {
    return sendEvent(this, HV_EVENT_NAME("RawMouseButtonPressed"), x, y, button, state);
}
bool UWindow::mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) {
    return sendEvent(this, HV_EVENT_NAME("MouseButtonPressed"), x, y, button, clickCount);
}
bool UWindow::mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount) {
    return sendEvent(this, HV_EVENT_NAME("MouseButtonReleased"), x, y, button, clickCount);
}
bool UWindow::rawKeyPressed(uint8_t key, uint8_t state, bool repeat) {
    return sendEvent(this, HV_EVENT_NAME("RawKeyPressed"), key, state, repeat);
}
bool UWindow::keyPressed(const std::string& text) { return sendEvent(this, HV_EVENT_NAME("KeyPressed"), text); }
bool UWindow::virtualKeyPressed(uint8_t key, bool repeat) {
    return sendEvent(this, HV_EVENT_NAME("VirtualKeyPressed"), key, repeat);
}
bool UWindow::acceleratorKeyPressed(const std::string& key) {
    return sendEvent(this, HV_EVENT_NAME("AcceleratorKeyPressed"), key);
}
void UWindow::focusEnteredWindow() { sendEvent(this, HV_EVENT_NAME("FocusEnteredWindow")); }
void UWindow::focusLeftWindow() { sendEvent(this, HV_EVENT_NAME("FocusLeftWindow")); }
void UWindow::focusEnteredDescendant(UObject* window) {
    sendEvent(this, HV_EVENT_NAME("FocusEnteredDescendant"), window);
}
void UWindow::focusLeftDescendant(UObject* window) {
    sendEvent(this, HV_EVENT_NAME("FocusLeftDescendant"), window);
}
bool UWindow::buttonActivated(UObject* button) {
    return sendEvent(this, HV_EVENT_NAME("ButtonActivated"), button);
}
bool UWindow::toggleChanged(UObject* toggle, bool state) {
    return sendEvent(this, HV_EVENT_NAME("ToggleChanged"), toggle, state);
}
bool UWindow::boxOptionSelected(UObject* box, int32_t option) {
    return sendEvent(this, HV_EVENT_NAME("BoxOptionSelected"), box, option);
}
bool UWindow::scalePositionChanged(UObject* scale, int32_t tick, float value, bool final) {
    return sendEvent(this, HV_EVENT_NAME("ScalePositionChanged"), scale, tick, value, final);
}
bool UWindow::scaleRangeChanged(UObject* scale, int32_t from, int32_t to, float fromValue, float toValue,
                                bool final) {
    return sendEvent(this, HV_EVENT_NAME("ScaleRangeChanged"), scale, from, to, fromValue, toValue, final);
}
bool UWindow::scaleAttributesChanged(UObject* scale, int32_t a, int32_t b, int32_t c) {
    return sendEvent(this, HV_EVENT_NAME("ScaleAttributesChanged"), scale, a, b, c);
}
bool UWindow::clipAttributesChanged(UObject* clip, int32_t a, int32_t b, int32_t c, int32_t d) {
    return sendEvent(this, HV_EVENT_NAME("ClipAttributesChanged"), clip, a, b, c, d);
}
bool UWindow::clipPositionChanged(UObject* clip, int32_t x, int32_t y) {
    return sendEvent(this, HV_EVENT_NAME("ClipPositionChanged"), clip, x, y);
}
bool UWindow::listRowActivated(UObject* list, int32_t row) {
    return sendEvent(this, HV_EVENT_NAME("ListRowActivated"), list, row);
}
bool UWindow::listSelectionChanged(UObject* list, int32_t count, int32_t focusRow) {
    return sendEvent(this, HV_EVENT_NAME("ListSelectionChanged"), list, count, focusRow);
}
bool UWindow::textChanged(UObject* window, bool modified) {
    return sendEvent(this, HV_EVENT_NAME("TextChanged"), window, modified);
}
bool UWindow::editActivated(UObject* edit, bool modified) {
    return sendEvent(this, HV_EVENT_NAME("EditActivated"), edit, modified);
}
void UWindow::draw(UObject* gc) {
    sendEvent(this, HV_EVENT_NAME("DrawWindow"), gc);
}
void UWindow::postDrawWindow(UObject* gc) {
    sendEvent(this, HV_EVENT_NAME("PostDrawWindow"), gc);
}
void UWindow::childAdded(UObject* child) { sendEvent(this, HV_EVENT_NAME("ChildAdded"), child); }
void UWindow::childRemoved(UObject* child) { sendEvent(this, HV_EVENT_NAME("ChildRemoved"), child); }
void UWindow::descendantAdded(UObject* descendant) {
    sendEvent(this, HV_EVENT_NAME("DescendantAdded"), descendant);
}
void UWindow::descendantRemoved(UObject* descendant) {
    sendEvent(this, HV_EVENT_NAME("DescendantRemoved"), descendant);
}
void UWindow::tick(float seconds) {
    if (scriptBoolAt(*this, o::bTickEnabled))
        sendEvent(this, HV_EVENT_NAME("Tick"), seconds);
}

void UModalWindow::initWindow() {
    setScriptValueAt(*this, offsets::ModalWindow::focusMode, uint8_t{2});
    UWindow::initWindow();
}

} // namespace hv::extension
