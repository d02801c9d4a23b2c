/*
 * Turns native window operations into script events, looked up by name on the window itself. Most
 * operations only forward their arguments through sendEvent and, where they return a bool, hand
 * back the script's answer. The two size queries build the call by hand instead, because they must
 * read changed parameters back afterwards. A show-area request is the one operation here that
 * climbs the parent chain on its own. Initialisation sets native defaults before its event, and
 * subclasses that override it build on the base version.
 */
#include "extension/UWindow.h"

#include "core/ScriptValues.h"
#include "extension/WindowEvents.h"
#include "extension/WindowResources.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace o = offsets::Window;

void UWindow::initWindow() {
    // The defaults go in before InitWindow is sent, so a script handler sees them and may replace
    // them; set afterwards, they would overwrite the script's choices.
    setScriptValueAt(*this, o::TextColor, Color{0, 255, 0, 255});
    setScriptValueAt(*this, o::tileColor, Color{255, 255, 255, 255});
    setScriptValueAt(*this, o::textVSpacing, 1.0f);
    // The explicit types matter, as a plain 1 would be passed as an int: the flag is given as a
    // 32-bit value and the style as a single byte.
    setScriptValueAt(*this, o::bSpecialText, uint32_t{1});
    setScriptValueAt(*this, o::backgroundStyle, uint8_t{1});
    // Both fields start at 0 in the class, so an override of initWindow that leaves out the base
    // call also loses these values.
    baselineOffset = 2.0f;
    underlineHeight = 1.0f;
    sendEvent(this, Name("InitWindow"));
}

// Sends the event and nothing else; taking the window apart is left to destroyWindow.
void UWindow::destroyWindowEvent() {
    sendEvent(this, Name("DestroyWindow"));
}
// Leaves needsReady as it is, so clearing that flag is up to the caller.
void UWindow::windowReady() {
    sendEvent(this, Name("WindowReady"));
}

// The sizes are both input and output: the script receives the caller's values and may change them
// in its parameters. If the call cannot be prepared, the function returns early and both keep
// their values.
void UWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) {
    vm::ScriptCall call;
    call.prepareEvent(this, Name("ParentRequestedPreferredSize"));
    if (!call.isValid())
        return;
    // The push order fixes the indices used below: 0 widthGiven, 1 width, 2 heightGiven, 3 height.
    // A parameter added or moved here shifts the numbers read back.
    call.pushBool(widthGiven).pushFloat(width).pushBool(heightGiven).pushFloat(height);
    call.invoke();
    // Reading back is possible only after invoke, when the script has run; a null address leaves
    // the caller's value alone.
    if (const void* value = call.parameterAddress(1))
        std::memcpy(&width, value, sizeof width);
    if (const void* value = call.parameterAddress(3))
        std::memcpy(&height, value, sizeof height);
}

// Works like the preferred-size query, but with no flags between the values, so they are read back
// from 0 and 1.
void UWindow::parentRequestedGranularity(float& horizontal, float& vertical) {
    vm::ScriptCall call;
    call.prepareEvent(this, Name("ParentRequestedGranularity"));
    if (!call.isValid())
        return;
    call.pushFloat(horizontal).pushFloat(vertical);
    call.invoke();
    if (const void* value = call.parameterAddress(0))
        std::memcpy(&horizontal, value, sizeof horizontal);
    if (const void* value = call.parameterAddress(1))
        std::memcpy(&vertical, value, sizeof vertical);
}

// Asks this window alone; the climb through the ancestors is done by askParentForReconfigure,
// which stops at the first true.
bool UWindow::childRequestedReconfiguration(UObject* child) {
    return sendEvent(this, Name("ChildRequestedReconfiguration"), child);
}

void UWindow::childRequestedShowArea(UObject* child, float x, float y, float width, float height) {
    const Name event("ChildRequestedShowArea");
    // Passed up level by level while no window handles it; the chain is bounded like every walk.
    UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth) {
        // The function is looked up first because a false from sendEvent could mean either no
        // handler or a handler that declined. Once a handler exists the climb ends, whatever it
        // answers.
        if (vm::findEventFunction(window, event)) {
            sendEvent(window, event, child, x, y, width, height);
            return;
        }
        // Adding the window's own position turns the area into its parent's coordinates. With x =
        // 5, this window at X = 10 and its parent at X = 20, a handler in the grandparent receives
        // 5 + 10 + 20 = 35.
        x += scriptValueAt<float>(*window, o::X);
        y += scriptValueAt<float>(*window, o::Y);
        // The next receiver must be given its own direct child, not the window that first asked,
        // because the coordinates are now relative to that receiver.
        child = window;
        window = window->parentWindow();
    }
}

void UWindow::childRequestedVisibilityChange(UObject* child, bool visible) {
    sendEvent(this, Name("ChildRequestedVisibilityChange"), child, visible);
}

void UWindow::configurationChanged() {
    sendEvent(this, Name("ConfigurationChanged"));
}
void UWindow::visibilityChanged(bool shown) {
    sendEvent(this, Name("VisibilityChanged"), shown);
}
void UWindow::sensitivityChanged(bool sensitive) {
    sendEvent(this, Name("SensitivityChanged"), sensitive);
}
// URootWindow overrides this with its input routing, so sending a root its own event takes the
// qualified call UWindow::mouseMoved.
void UWindow::mouseMoved(float x, float y) {
    sendEvent(this, Name("MouseMoved"), x, y);
}
void UWindow::mouseEnteredWindow() {
    sendEvent(this, Name("MouseEnteredWindow"));
}
void UWindow::mouseLeftWindow() {
    sendEvent(this, Name("MouseLeftWindow"));
}

// Like the other input events, this reaches one window only. The result tells the caller whether
// the script answered, which decides if the input is offered further.
bool UWindow::rawMouseButtonPressed(float x, float y, uint8_t button, uint8_t state) {
    return sendEvent(this, Name("RawMouseButtonPressed"), x, y, button, state);
}
bool UWindow::mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) {
    return sendEvent(this, Name("MouseButtonPressed"), x, y, button, clickCount);
}
bool UWindow::mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount) {
    return sendEvent(this, Name("MouseButtonReleased"), x, y, button, clickCount);
}
bool UWindow::rawKeyPressed(uint8_t key, uint8_t state, bool repeat) {
    return sendEvent(this, Name("RawKeyPressed"), key, state, repeat);
}
bool UWindow::keyPressed(const std::string& text) {
    return sendEvent(this, Name("KeyPressed"), text);
}
bool UWindow::virtualKeyPressed(uint8_t key, bool repeat) {
    return sendEvent(this, Name("VirtualKeyPressed"), key, repeat);
}
bool UWindow::acceleratorKeyPressed(const std::string& key) {
    return sendEvent(this, Name("AcceleratorKeyPressed"), key);
}
void UWindow::focusEnteredWindow() {
    sendEvent(this, Name("FocusEnteredWindow"));
}
void UWindow::focusLeftWindow() {
    sendEvent(this, Name("FocusLeftWindow"));
}
void UWindow::focusEnteredDescendant(UObject* window) {
    sendEvent(this, Name("FocusEnteredDescendant"), window);
}
void UWindow::focusLeftDescendant(UObject* window) {
    sendEvent(this, Name("FocusLeftDescendant"), window);
}
bool UWindow::buttonActivated(UObject* button) {
    return sendEvent(this, Name("ButtonActivated"), button);
}
bool UWindow::toggleChanged(UObject* toggle, bool state) {
    return sendEvent(this, Name("ToggleChanged"), toggle, state);
}
bool UWindow::boxOptionSelected(UObject* box, int32_t option) {
    return sendEvent(this, Name("BoxOptionSelected"), box, option);
}
bool UWindow::scalePositionChanged(UObject* scale, int32_t tick, float value, bool final) {
    return sendEvent(this, Name("ScalePositionChanged"), scale, tick, value, final);
}
bool UWindow::scaleRangeChanged(UObject* scale, int32_t from, int32_t to, float fromValue, float toValue,
                                bool final) {
    return sendEvent(this, Name("ScaleRangeChanged"), scale, from, to, fromValue, toValue, final);
}
// The three numbers pass through in the given order, so caller and script function must agree on
// it.
bool UWindow::scaleAttributesChanged(UObject* scale, int32_t a, int32_t b, int32_t c) {
    return sendEvent(this, Name("ScaleAttributesChanged"), scale, a, b, c);
}
bool UWindow::clipAttributesChanged(UObject* clip, int32_t a, int32_t b, int32_t c, int32_t d) {
    return sendEvent(this, Name("ClipAttributesChanged"), clip, a, b, c, d);
}
bool UWindow::clipPositionChanged(UObject* clip, int32_t x, int32_t y) {
    return sendEvent(this, Name("ClipPositionChanged"), clip, x, y);
}
bool UWindow::listRowActivated(UObject* list, int32_t row) {
    return sendEvent(this, Name("ListRowActivated"), list, row);
}
bool UWindow::listSelectionChanged(UObject* list, int32_t count, int32_t focusRow) {
    return sendEvent(this, Name("ListSelectionChanged"), list, count, focusRow);
}
bool UWindow::textChanged(UObject* window, bool modified) {
    return sendEvent(this, Name("TextChanged"), window, modified);
}
bool UWindow::editActivated(UObject* edit, bool modified) {
    return sendEvent(this, Name("EditActivated"), edit, modified);
}
// The background comes first so that whatever the script draws in DrawWindow lands on top of it.
void UWindow::draw(UObject* gc) {
    drawBackground(gc);
    sendDrawWindow(gc);
}
// Kept apart from draw so that a widget with its own drawing order can send the event without
// painting the background again.
void UWindow::sendDrawWindow(UObject* gc) {
    sendEvent(this, Name("DrawWindow"), gc);
}
void UWindow::postDrawWindow(UObject* gc) {
    sendEvent(this, Name("PostDrawWindow"), gc);
}
void UWindow::childAdded(UObject* child) {
    sendEvent(this, Name("ChildAdded"), child);
}
void UWindow::childRemoved(UObject* child) {
    sendEvent(this, Name("ChildRemoved"), child);
}
void UWindow::descendantAdded(UObject* descendant) {
    sendEvent(this, Name("DescendantAdded"), descendant);
}
void UWindow::descendantRemoved(UObject* descendant) {
    sendEvent(this, Name("DescendantRemoved"), descendant);
}

// The mode is stored before the base call because that call sends InitWindow; stored after it, the
// 2 would undo a focusMode chosen by the script.
void UModalWindow::initWindow() {
    setScriptValueAt(*this, offsets::ModalWindow::focusMode, uint8_t{2});
    UWindow::initWindow();
}

} // namespace hv::extension
