#pragma once

#include "core/Name.h"
#include "core/UObject.h"
#include "extension/ScriptProperty.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace hv::extension {

class URootWindow;
class UModalWindow;
struct Color;

// One window timer: the script function it calls, its period and what it passes.
struct WindowTimer {
    Name function;
    float interval = 0.0f; // seconds
    uint8_t loop = 0;
    int32_t clientData = 0;
    float remaining = 0.0f; // seconds left; the interval when the timer is added
};

// Longest parent chain any walk follows. The links are script properties, so a script can make them
// cyclic or absurdly deep; every walk up the tree stops here.
inline constexpr int maxTreeDepth = 1000;

// A window of the "Extension" package. Its state is held in script properties of its class, reached
// through the bound offsets; the native part holds what only native code needs. Each of the event
// operations sends the script event of its name; without a script function for it nothing runs,
// bool results are false and in/out values keep what the caller put in.
class UWindow : public UObject {
public:
    // --- Native part ---
    uint8_t needsReady = 1; // WindowReady is still to be sent
    uint8_t hardcodedWidthSet = 0;
    uint8_t hardcodedHeightSet = 0;
    float baselineOffset = 0.0f;
    float underlineHeight = 0.0f;
    float layoutX = 0.0f; // relative to the parent's origin (the root's: to the screen), virtual units
    float layoutY = 0.0f;
    std::map<int32_t, WindowTimer> timers;
    int32_t nextTimerId = 1;

    // --- Event operations, in slot order ---
    // Sets the native defaults, then sends the event.
    virtual void initWindow();
    virtual void destroyWindowEvent();
    virtual void windowReady();
    virtual void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height);
    virtual void parentRequestedGranularity(float& horizontal, float& vertical);
    virtual bool childRequestedReconfiguration(UObject* child);
    // Without a handler the request goes to the parent, moved into this window's place in it.
    virtual void childRequestedShowArea(UObject* child, float x, float y, float width, float height);
    virtual void childRequestedVisibilityChange(UObject* child, bool visible);
    virtual void configurationChanged();
    virtual void visibilityChanged(bool shown);
    virtual void sensitivityChanged(bool sensitive);
    virtual void mouseMoved(float x, float y);
    virtual void mouseEnteredWindow();
    virtual void mouseLeftWindow();
    virtual bool rawMouseButtonPressed(float x, float y, uint8_t button, uint8_t state);
    virtual bool mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount);
    virtual bool mouseButtonReleased(float x, float y, uint8_t button, int32_t clickCount);
    virtual bool rawKeyPressed(uint8_t key, uint8_t state, bool repeat);
    virtual bool keyPressed(const std::string& text);
    virtual bool virtualKeyPressed(uint8_t key, bool repeat);
    virtual bool acceleratorKeyPressed(const std::string& key);
    virtual void focusEnteredWindow();
    virtual void focusLeftWindow();
    virtual void focusEnteredDescendant(UObject* window);
    virtual void focusLeftDescendant(UObject* window);
    virtual bool buttonActivated(UObject* button);
    virtual bool toggleChanged(UObject* toggle, bool state);
    virtual bool boxOptionSelected(UObject* box, int32_t option);
    virtual bool scalePositionChanged(UObject* scale, int32_t tick, float value, bool final);
    virtual bool scaleRangeChanged(UObject* scale, int32_t from, int32_t to, float fromValue, float toValue,
                                   bool final);
    virtual bool scaleAttributesChanged(UObject* scale, int32_t a, int32_t b, int32_t c);
    virtual bool clipAttributesChanged(UObject* clip, int32_t a, int32_t b, int32_t c, int32_t d);
    virtual bool clipPositionChanged(UObject* clip, int32_t x, int32_t y);
    virtual bool listRowActivated(UObject* list, int32_t row);
    virtual bool listSelectionChanged(UObject* list, int32_t count, int32_t focusRow);
    virtual bool textChanged(UObject* window, bool modified);
    virtual bool editActivated(UObject* edit, bool modified);
    // drawBackground, then "DrawWindow". Widgets that draw themselves call both in their own order.
    virtual void draw(UObject* gc);
    virtual void postDrawWindow(UObject* gc);
    virtual void childAdded(UObject* child);
    virtual void childRemoved(UObject* child);
    virtual void descendantAdded(UObject* descendant);
    virtual void descendantRemoved(UObject* descendant);
    // The event while bTickEnabled is set, then the due timers, then the children (WindowTick.cpp).
    virtual void tick(float seconds);

    // --- Accessors ---
    UWindow* parentWindow() const;
    UWindow* firstChildWindow() const;
    UWindow* lastChildWindow() const;
    UWindow* nextSiblingWindow() const;
    UWindow* prevSiblingWindow() const;
    bool isVisible() const;
    bool isSensitive() const;
    bool isSelectable() const;
    // X, Y, Width and Height: references through a window, their values through a const one.
    ScriptProperty<float> x();
    ScriptProperty<float> y();
    ScriptProperty<float> width();
    ScriptProperty<float> height();
    float x() const;
    float y() const;
    float width() const;
    float height() const;
    // It and every ancestor have bIsVisible set.
    bool isEffectivelyVisible() const;
    void setFonts(UObject* font);
    // Sum of layoutX and layoutY over the window and its ancestors: its place on the screen.
    void absolutePosition(float& outX, float& outY) const;
    // The topmost ancestor-or-self when it is a root window, else null.
    URootWindow* rootWindow() const;
    // parentPawn of the root, or null.
    UObject* playerPawn() const;
    // The nearest modal window among the window and its ancestors.
    UModalWindow* modalWindow() const;
    // Mouse capture at the root of the window's tree: while grabbed, the window gets all mouse input.
    void grabMouse();
    // Ends the capture when this window holds it.
    void ungrabMouse();
    // URootWindow::setFocusWindow at the root of this window's tree; false without a root.
    bool setFocusWindow(UWindow* window);
    // Plays the sound at the window's SoundVolume (1.0 when that is 0 or less), pitch 1.0.
    void playSound(UObject* sound);
    // SoundVolume, or 1.0 when that is 0 or less.
    float soundVolume() const;

    // --- The tree (WindowTree.cpp) ---
    static UWindow* newChild(UWindow* parent, UClass* cls, bool show);
    static void destroyWindow(UWindow* window);
    static void linkAsLastChild(UWindow* window, UWindow* parent);
    static void linkAsFirstChild(UWindow* window, UWindow* parent);
    static void unlinkFromParent(UWindow* window);
    static void setVisibility(UWindow* window, bool visible);
    static void requestVisibility(UWindow* window, bool visible);
    static void setSensitivity(UWindow* window, bool sensitive);
    // Marks each ancestor for reconfiguration and asks it, from the parent up, until one answers true.
    static void askParentForReconfigure(UWindow* window);

    // --- Drawing (WindowDrawing.cpp, WindowCursor.cpp) ---
    // Draws the window and its shown subtree through the root GC; px, py is the parent's absolute origin.
    static void drawTree(UWindow* window, float px, float py);
    // The Background texture, stretched or tiled over the window (the root's over the whole screen).
    void drawBackground(UObject* gc);
    void sendDrawWindow(UObject* gc);
    // "CursorRequested" on the receiver; the texture it answers with, hot spot, colour and shadow read back.
    // Null when it has no such function or its function does not fit.
    static UObject* requestCursor(UWindow* receiver, UWindow* underMouse, float x, float y, float& hotX,
                                  float& hotY, Color& color, UObject*& shadow);

    // --- Layout (WindowLayout.cpp) ---
    // Sizes and places the window and its visible subtree.
    static void layout(UWindow* window);
    // Explicit placement by the parent; the next layout pass sends ConfigurationChanged.
    static void configure(UWindow* window, float x, float y, float width, float height);
    static void queryPreferredSize(UWindow* window, float& width, float& height);
    static float queryPreferredWidth(UWindow* window, float height);
    static float queryPreferredHeight(UWindow* window, float width);
    // The size steps the window wants, each at least 1.
    static void queryGranularity(UWindow* window, float& horizontal, float& vertical);
    static void askParentToShowArea(UWindow* window, float x, float y, float width, float height);
    static void setHardcodedWidth(UWindow* window, float width);
    static void setHardcodedHeight(UWindow* window, float height);

private:
    // destroyWindow of a window `depth` levels below the one first destroyed.
    static void destroyWindowAt(UWindow* window, int depth);
    // The layout pass of a window `depth` levels below the one it started at.
    static void layoutAt(UWindow* window, int depth);
};

// Marks a tab group: its members form one tab order.
class UTabGroupWindow : public UWindow {};

class UModalWindow : public UTabGroupWindow {
public:
    // focusMode 2 first, then the window's defaults and the event.
    void initWindow() override;
    // The event, then the count of shown modal windows under a root (ModalWindows.cpp).
    void visibilityChanged(bool shown) override;
    // The event; unanswered, an Alt-held key of the top modal goes to its accelerator window.
    bool keyPressed(const std::string& text) override;
};

class URootWindow : public UModalWindow {
public:
    // --- Focus (WindowFocus.cpp) ---
    // FocusWindow when it is a live window.
    UWindow* focusWindow() const;
    // Moves the focus to the window's nearest selectable ancestor-or-self, or clears it for null; false when
    // that window cannot take it.
    bool setFocusWindow(UWindow* window);
    // Direction 0 previous and 1 next in row-major tab order, 2 and 3 the same column-major; the focus after.
    UWindow* moveTabFocus(int direction);
    // The first focusable member of the next (or previous) tab group of the top modal; the focus after.
    UWindow* focusFirst(int direction);
    // After visibility or sensitivity changed: a focus window that can no longer hold the focus passes it on.
    void validateFocus();
    // A GUI without a focus is laid out and given one first, unless its top modal's focusMode is above 2.
    void tick(float seconds) override;
    // The event, then the mouse cursor while a modal window is shown (WindowCursor.cpp).
    void postDrawWindow(UObject* gc) override;
    // Clears FocusWindow, grabbedWindow, lastMouseWindow and lastClickWindow where they hold the window.
    void forgetWindow(const UWindow* window);
    // The window that gets mouse input (a live grab first), with the mouse in its coordinates.
    UWindow* windowUnderMouse(float& localX, float& localY);

    // MouseX and MouseY: references through a root, their values through a const one.
    ScriptProperty<float> mouseX();
    ScriptProperty<float> mouseY();
    float mouseX() const;
    float mouseY() const;

    // --- Input routing (MouseInput.cpp, KeyInput.cpp) ---
    // The mouse moved to (x, y) in root coordinates: leave and enter events, focus that follows the mouse,
    // then MouseMoved to the window under it. The root's own MouseMoved event is UWindow::mouseMoved.
    void mouseMoved(float x, float y) override;
    // mouseMoved by a change given in pixels, while the GUI shows the cursor; true when the GUI is active.
    bool mouseMovedBy(float changeX, float changeY);
    // A mouse button went down or up: multi-click counting, then the raw event and the bubbling one.
    // True when a window answered, else whether a modal window is shown.
    bool mouseButton(uint8_t button, bool pressed);
    // A key went down (first or repeated) or up, from the focus window upward.
    bool keyEvent(uint8_t key, bool pressed, bool repeat);
    // Typed text, from the focus window upward.
    bool charTyped(const std::string& text);

    double lastClickTime = -1.0; // GUI clock at the last mouse-button press
    uint8_t lastClickButton = 0;
    UWindow* lastClickWindow = nullptr;
    int32_t multiClickCount = 0;
};

// The object as a window; null when it is none, not a window, or deleted.
UWindow* liveWindow(UObject* object);
// The object as a window when it is one, deleted or not.
UWindow* anyWindow(UObject* object);

// The point (x, y) of `from` in the coordinates of `to`, through both absolute positions; a missing window
// stands at 0, 0.
void convertCoordinates(const UWindow* from, const UWindow* to, float x, float y, float& outX, float& outY);

// The root's five default move cursors, in the order DefaultMoveCursor, defaultHorizontalMoveCursor,
// defaultVerticalMoveCursor, defaultTopLeftMoveCursor, defaultTopRightMoveCursor.
std::array<ScriptProperty<UObject*>, 5> moveCursorRefs(URootWindow& root);

} // namespace hv::extension
