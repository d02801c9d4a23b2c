/*
 * Connects the host program to the window system: it takes the host's screen, canvas, time, input
 * and hooks, stores them in the shared GuiState and passes events on to the root window. Functions
 * that need the root get it through guiRootWindow, which drops a root marked deleted, and do
 * without when there is none. Input answers tell the host whether the GUI claims the event, which
 * a shown modal window does even if no window handled it. Positions are pixels on the host's side
 * and scaled units inside the windows.
 */
#include "extension/GuiHost.h"

#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/ModalWindows.h"
#include "extension/UWindow.h"
#include "extension/VirtualScreen.h"
#include "extension/WindowDrawing.h"
#include "package/resources/Canvas2D.h"
#include "vm/offsets/Offsets.h"

#include <string>
#include <utility>

namespace hv::extension {

namespace r = offsets::RootWindow;

namespace {

constexpr uint8_t horizontalAxis = 228;
constexpr uint8_t verticalAxis = 229;

bool isMouseKey(uint8_t key) {
    return key == 1 || key == 2 || key == 4 || key == 236 || key == 237;
}

bool isWheelKey(uint8_t key) {
    return key == 236 || key == 237;
}

bool guiActive(URootWindow* root) {
    return hasVisibleModal(root);
}

} // namespace

void setGuiScreenSize(float width, float height) {
    guiState().screenWidth = width;
    guiState().screenHeight = height;
}

void setGuiCanvas(Canvas2D* canvas) {
    guiState().hostCanvas = canvas;
    // A null canvas leaves the last screen size in force.
    if (canvas)
        setGuiScreenSize(canvas->width(), canvas->height());
}

URootWindow* guiRootWindow() {
    GuiState& state = guiState();
    if (state.root && state.root->pendingKill)
        state.root = nullptr;
    return state.root;
}

void tickGui(float seconds) {
    // The clock advances even while there is no root.
    guiState().clock += static_cast<double>(seconds);
    if (URootWindow* root = guiRootWindow())
        root->tick(seconds);
}

void renderGui(Canvas2D& canvas) {
    renderRootWindow(canvas);
}

bool guiMouseButton(uint8_t key, bool pressed) {
    // The key table is updated before the root is looked up, so it stays right for a root made
    // later.
    guiState().keyDown[key] = pressed ? 1 : 0;
    URootWindow* root = guiRootWindow();
    if (!root)
        return false;
    if (!isWheelKey(key))
        return root->mouseButton(key, pressed);
    // A wheel notch is a whole click; the wheel's own release sends nothing.
    if (!pressed)
        return guiActive(root);
    const bool answered = root->mouseButton(key, true);
    root->mouseButton(key, false);
    return answered;
}

bool guiInputEvent(uint8_t key, uint8_t action, float delta) {
    URootWindow* root = guiRootWindow();
    if (action == 4) {
        // Axis events never touch the key table. Sideways movement counts only while the cursor is
        // shown; at scale 2 a delta of 10 moves it 5 units.
        if (!root)
            return false;
        if (key == horizontalAxis && guiShowsCursor(root))
            root->mouseMoved(root->mouseX() + delta / guiScale(), root->mouseY());
        else if (key == verticalAxis)
            // Upward axis values move the mouse up.
            root->mouseMovedBy(0.0f, -delta);
        return guiActive(root);
    }
    GuiState& state = guiState();
    // Read before the update below, since a release is judged by whether the press was recorded.
    const bool wasDown = state.keyDown[key] != 0;
    const bool pressed = action == 1 || action == 2;
    if (action == 1) {
        state.keyDown[key] = 1;
    } else if (action == 3) {
        state.keyDown[key] = 0;
        // A release without a recorded press goes to no window. This happens to a key held while
        // the first modal window opened, because UModalWindow::visibilityChanged clears it.
        if (!wasDown)
            return root && guiActive(root);
    }
    if (isMouseKey(key)) {
        // Held mouse buttons do not repeat as clicks.
        if (action == 2)
            return root && guiActive(root);
        return guiMouseButton(key, pressed);
    }
    // Keys reach windows only while a modal window is counted as shown, though their state has
    // already been recorded above.
    if (!root || state.visibleModalCount < 1)
        return false;
    return root->keyEvent(key, pressed, action == 2);
}

bool guiCharInput(int32_t code) {
    URootWindow* root = guiRootWindow();
    if (!root || guiState().visibleModalCount <= 0)
        return false;
    // Only the low byte survives: code 321 (0x141) arrives as 'A' (0x41).
    return root->charTyped(std::string(1, static_cast<char>(code & 0xff)));
}

bool guiMousePosition(float& x, float& y) {
    URootWindow* root = guiRootWindow();
    if (!root)
        return false;
    const float scale = guiScale();
    // The root keeps the mouse relative to its own origin: 100 with layoutX 20 at scale 2 is pixel
    // 240, and guiMouseMove turns 240 back into 100.
    x = (root->mouseX() + root->layoutX) * scale;
    y = (root->mouseY() + root->layoutY) * scale;
    return true;
}

bool guiWantsCursor() {
    URootWindow* root = guiRootWindow();
    return root && guiShowsCursor(root);
}

void shutdownGui() {
    GuiState& state = guiState();
    if (URootWindow* root = guiRootWindow())
        UWindow::destroyWindow(root);
    // Cleared after the destruction, so that anything the dying windows changed in this state is
    // wiped too. The clock, screen size, canvas and hooks stay.
    state.root = nullptr;
    state.keyDown.fill(0);
    state.visibleModalCount = 0;
}

void guiMouseMove(float x, float y) {
    URootWindow* root = guiRootWindow();
    if (!root || !guiShowsCursor(root))
        return;
    const float scale = guiScale();
    root->mouseMoved(x / scale - root->layoutX, y / scale - root->layoutY);
}

void setViewportRenderHook(decltype(GuiState::viewportHook) hook) {
    guiState().viewportHook = std::move(hook);
}

void setDrawActorHook(decltype(GuiState::drawActorHook) hook) {
    guiState().drawActorHook = std::move(hook);
}

void setProjectHook(decltype(GuiState::projectHook) hook) {
    guiState().projectHook = std::move(hook);
}

void setPlaySoundHook(decltype(GuiState::playSoundHook) hook) {
    guiState().playSoundHook = std::move(hook);
}

} // namespace hv::extension
