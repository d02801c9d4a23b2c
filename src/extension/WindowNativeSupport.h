#pragma once

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "extension/NativeRules.h"
#include "extension/UWindow.h"
#include "extension/WindowResources.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>
#include <type_traits>

// What the window natives share: each reads all of its parameters, ends the list, then tests its object.
// A native acts on its own window even when that window is destroyed; windows reached through parameters
// count only while live.
namespace hv::extension {

inline void setBoolAt(UObject& object, std::uint64_t offset, bool value) {
    setScriptValueAt(object, offset, uint32_t{value ? 1u : 0u});
}

// Stores a value of a script property: a bool as a 32-bit 0 or 1.
template <class T> void setPropertyAt(UObject& object, std::uint64_t offset, const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        setBoolAt(object, offset, value);
    else
        setScriptValueAt(object, offset, value);
}

// A container's own layout changed: its parents are asked for a new layout, then it is marked to lay out
// its children again.
inline void askParentsAndMark(UWindow& window) {
    UWindow::askParentForReconfigure(&window);
    setBoolAt(window, offsets::Window::bNeedsReconfigure, true);
}

// The object as the native's own object of class W: a window (or modal or root window), deleted or not.
template <class W> W* ownWindow(UObject* object) {
    return dynamic_cast<W*>(object);
}

// A native setting one script property of its W from its one parameter.
template <class W, std::uint64_t const& Offset, class T> void setProperty(UObject* object, Frame& frame, void*) {
    const T value = vm::readParameter<T>(frame);
    frame.endParameters();
    if (W* window = ownWindow<W>(object))
        setPropertyAt(*window, Offset, value);
}

// A native setting one bool property of its W from an optional parameter, true when left out.
template <class W, std::uint64_t const& Offset> void setFlagOrTrue(UObject* object, Frame& frame, void*) {
    const bool value = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (W* window = ownWindow<W>(object))
        setBoolAt(*window, Offset, value);
}

// A native giving one script property of its W; zero, false or None when the object is no W.
template <class W, std::uint64_t const& Offset, class T> void getProperty(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const W* window = ownWindow<W>(object);
    if constexpr (std::is_same_v<T, bool>)
        vm::storeResult(result, window && scriptBoolAt(*window, Offset));
    else
        vm::storeResult(result, window ? scriptValueAt<T>(*window, Offset) : T{});
}

// A native setting a texture and a colour property of its W from two optional parameters, each only when
// given.
template <class W, std::uint64_t const& TextureOffset, std::uint64_t const& ColourOffset>
void setTextureAndColour(UObject* object, Frame& frame, void*) {
    UObject* texture = nullptr;
    Color colour;
    const bool textureGiven = readOptionalParameterGiven(frame, texture);
    const bool colourGiven = readOptionalParameterGiven(frame, colour);
    frame.endParameters();
    W* window = ownWindow<W>(object);
    if (!window)
        return;
    if (textureGiven)
        setScriptValueAt(*window, TextureOffset, texture);
    if (colourGiven)
        setScriptValueAt(*window, ColourOffset, colour);
}

// The registrars of the window native families; registerWindowNatives calls them all.
void registerWindowTreeNatives();
void registerWindowStateNatives();
void registerWindowGeometryNatives();
void registerWindowAppearanceNatives();
void registerWindowFocusNatives();
void registerWindowInputNatives();
void registerWindowSoundNatives();
void registerWindowActorListNatives();
void registerRootWindowNatives();

} // namespace hv::extension
