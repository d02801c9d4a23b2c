/*
 * Chooses the mouse cursor and draws it after the window tree. Windows from the one under the
 * mouse upward are first asked through a script event; if none supplies a texture, the nearest
 * default cursor set on that same path is used. The root then corrects the hot spot, and draws the
 * shadow and the cursor at the mouse position less that spot.
 */
#include "core/ScriptValues.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/ModalWindows.h"
#include "extension/UWindow.h"
#include "extension/WindowEvents.h"
#include "extension/WindowResources.h"
#include "extension/gc/UGC.h"
#include "vm/calls/ScriptCall.h"
#include "vm/offsets/Offsets.h"

#include <cstring>

namespace hv::extension {

namespace w = offsets::Window;
namespace r = offsets::RootWindow;

namespace {

// The parameter's value when it is there and as large as the type; else the value stays.
template <class T> void readBack(const vm::ScriptCall& call, uint64_t index, T& value) {
    // The handler's own declaration decides how many parameters exist and how large they are, so
    // both are checked before copying; a smaller one would be read past its end.
    const auto* function = call.function();
    if (index >= function->parameters.size() ||
        function->parameters[index]->elementSize() < int64_t{sizeof(T)})
        return;
    if (const void* at = call.parameterAddress(index))
        std::memcpy(&value, at, sizeof value);
}

// What draws the cursor and where its point lies on it.
struct Cursor {
    UObject* texture = nullptr;
    UObject* shadow = nullptr;
    // -1 lies off any texture, so a handler that leaves it alone gets the cursor centred by
    // correctedHotSpot.
    float hotX = -1.0f;
    float hotY = -1.0f;
    Color color{255, 255, 255, 255};
};

// A hot spot off the texture moves to its middle.
float correctedHotSpot(float hot, float size) {
    // For size 32 the valid range is 0 up to but not including 32; -1 or 32 gives 16 - 1 = 15.
    if (hot < 0.0f || hot >= size)
        return static_cast<float>(static_cast<int>(size * 0.5f)) - 1.0f;
    return hot;
}

// `x` and `y` must be relative to `underMouse`. The event pass runs over the whole path before any
// default is looked at, so an ancestor's answer beats a default cursor on the window itself.
Cursor findCursor(UWindow* underMouse, float x, float y) {
    Cursor cursor;
    int depth = 0;
    for (UWindow* window = underMouse; window && depth < maxTreeDepth;
         window = window->parentWindow(), ++depth) {
        cursor.texture = UWindow::requestCursor(window, underMouse, x, y, cursor.hotX, cursor.hotY,
                                                cursor.color, cursor.shadow);
        if (cursor.texture)
            return cursor;
        // Moves the point into the parent's coordinates before the parent is asked.
        x += window->layoutX;
        y += window->layoutY;
    }
    cursor = {};
    depth = 0;
    for (UWindow* window = underMouse; window && depth < maxTreeDepth;
         window = window->parentWindow(), ++depth) {
        UObject* texture = scriptValueAt<UObject*>(*window, w::defaultCursor);
        if (!texture)
            continue;
        cursor.texture = texture;
        cursor.shadow = scriptValueAt<UObject*>(*window, w::defaultCursorShadow);
        cursor.hotX = scriptValueAt<float>(*window, w::defaultHotX);
        cursor.hotY = scriptValueAt<float>(*window, w::defaultHotY);
        const Color color = scriptValueAt<Color>(*window, w::defaultCursorColor);
        // Black means unset: the cursor stays white.
        if (color.r || color.g || color.b)
            cursor.color = color;
        break;
    }
    return cursor;
}

} // namespace

// Returns the texture the handler chose, or null. The hot spot, colour and shadow go in as current
// values and are replaced only when a texture comes back, so a refusal leaves the caller's
// defaults intact for the next ancestor.
UObject* UWindow::requestCursor(UWindow* receiver, UWindow* underMouse, float x, float y, float& hotX,
                                float& hotY, Color& color, UObject*& shadow) {
    vm::ScriptCall call;
    call.prepareEvent(receiver, Name("CursorRequested"));
    // Indexes up to 6 are used below, hence at least seven parameters.
    if (!call.isValid() || call.function()->parameters.size() < 7 || !call.returnValue())
        return nullptr;
    call.pushObject(underMouse).pushFloat(x).pushFloat(y).pushFloat(hotX).pushFloat(hotY);
    if (call.nextParameter() && call.function()->parameters[5]->elementSize() >= int64_t{sizeof color})
        if (void* at = call.parameterAddress(5))
            std::memcpy(at, &color, sizeof color);
    call.pushObject(shadow);
    call.invoke();
    // The return value must hold an object reference; a shorter one is no texture.
    UObject* texture = nullptr;
    if (call.function()->returnProperty->elementSize() >= int64_t{sizeof texture})
        std::memcpy(&texture, call.returnValue(), sizeof texture);
    if (!texture)
        return nullptr;
    // The indexes follow the push order: 0 to 2 are the window, x and y, so the values a handler
    // may change start at 3.
    readBack(call, 3, hotX);
    readBack(call, 4, hotY);
    readBack(call, 5, color);
    readBack(call, 6, shadow);
    return texture;
}

void URootWindow::postDrawWindow(UObject* gcObject) {
    UWindow::postDrawWindow(gcObject);
    auto* gc = dynamic_cast<UGC*>(gcObject);
    // No cursor is drawn while the root itself is the top modal window.
    if (!gc || topModalWindow(this) == this || !scriptBoolAt(*this, r::bCursorVisible))
        return;
    float x = 0.0f;
    float y = 0.0f;
    UWindow* underMouse = windowUnderMouse(x, y);
    Cursor cursor = findCursor(underMouse, x, y);
    if (!cursor.texture)
        return;
    cursor.hotX = correctedHotSpot(cursor.hotX, textureWidth(cursor.texture));
    cursor.hotY = correctedHotSpot(cursor.hotY, textureHeight(cursor.texture));
    // Drops whatever state earlier drawing left in the context before the icons are placed in the
    // root's coordinates.
    gc->resetFromWindow(this, layoutX, layoutY);
    // With the mouse at 100 and a hot spot of 15 the icon starts at 85, putting the spot exactly
    // under the mouse. The shadow shares this position, and is drawn first so that the cursor
    // covers it.
    const float at[2] = {scriptValueAt<float>(*this, r::MouseX) - cursor.hotX,
                         scriptValueAt<float>(*this, r::MouseY) - cursor.hotY};
    if (cursor.shadow) {
        gc->setStyle(4);
        setScriptValueAt(*gc, offsets::GC::tileColor, Color{255, 255, 255, 255});
        gc->drawIcon(cursor.shadow, at[0], at[1]);
    }
    gc->setStyle(2);
    setScriptValueAt(*gc, offsets::GC::tileColor, cursor.color);
    gc->drawIcon(cursor.texture, at[0], at[1]);
}

} // namespace hv::extension
