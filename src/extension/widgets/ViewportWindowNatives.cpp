// The viewport window's natives 1940-1956 (1944, 1949 and 1952-1954 are not used). None asks for a new
// layout: the view is drawn afresh every frame.
#include "core/Vector.h"
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/ContainerWindowNatives.h"
#include "extension/widgets/UViewportWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace v = offsets::ViewportWindow;

namespace {

using vm::readParameter;

// 1940
void setOrigin(UObject* object, Frame& frame, void*) {
    // The parameters are read in the order the script passes them, and closed with endParameters
    // before the window is tested, so the frame moves past the call even when the object is no
    // viewport window.
    UObject* const origin = readOptionalParameter<UObject*>(frame, nullptr);
    const bool useEyeHeight = readOptionalParameter<bool>(frame, true);
    const bool enable = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (auto* viewport = ownWindow<UViewportWindow>(object)) {
        // Without an argument the origin becomes null, and the camera falls back to the window's
        // fixed Location and Rotation.
        setScriptValueAt(*viewport, v::originActor, origin);
        setBoolAt(*viewport, v::bUseEyeHeight, useEyeHeight);
        setBoolAt(*viewport, v::bEnableViewport, enable);
    }
}

// 1941: a fixed camera place; the origin actor is let go.
void setLocation(UObject* object, Frame& frame, void*) {
    const auto location = readParameter<Vector>(frame);
    const bool enable = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (auto* viewport = ownWindow<UViewportWindow>(object)) {
        setScriptValueAt(*viewport, v::Location, location);
        // camera() lets a usable origin actor override Location, so one left here would hide the
        // new place. The watch actor stays and still turns the view.
        setScriptValueAt(*viewport, v::originActor, static_cast<UObject*>(nullptr));
        setBoolAt(*viewport, v::bEnableViewport, enable);
    }
}

// 1942
void setWatchActor(UObject* object, Frame& frame, void*) {
    UObject* const watch = readOptionalParameter<UObject*>(frame, nullptr);
    const bool watchEyeHeight = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (auto* viewport = ownWindow<UViewportWindow>(object)) {
        // Null ends the turning: the camera keeps its origin actor's rotation, or the fixed one.
        setScriptValueAt(*viewport, v::watchActor, watch);
        setBoolAt(*viewport, v::bWatchEyeHeight, watchEyeHeight);
    }
}

// 1943, 1950, 1951: one property, zero when left out.
template <std::uint64_t const& Offset, class T> void setOrDefault(UObject* object, Frame& frame, void*) {
    // The offset is a template argument, so each property gets a function of its own with the
    // plain signature that registerNative takes.
    const T value = readOptionalParameter<T>(frame, T{});
    frame.endParameters();
    if (auto* viewport = ownWindow<UViewportWindow>(object))
        setScriptValueAt(*viewport, Offset, value);
}

// 1946: the field of view, 90 when left out.
void setFieldOfView(UObject* object, Frame& frame, void*) {
    // A value of 0 or less is stored as given; draw() then uses 90 in its place.
    const float fov = readOptionalParameter<float>(frame, 90.0f);
    frame.endParameters();
    if (auto* viewport = ownWindow<UViewportWindow>(object))
        setScriptValueAt(*viewport, v::FOV, fov);
}

} // namespace

// Each number must stay with a function that reads exactly that native's parameters, since the
// functions take them from the frame themselves.
void registerViewportWindowNatives() {
    registerNative(1940, &setOrigin);
    registerNative(1941, &setLocation);
    registerNative(1942, &setWatchActor);
    registerNative(1943, &setOrDefault<v::Rotation, Rotator>);
    registerNative(1945, &setFlagOrTrue<UViewportWindow, v::bEnableViewport>);
    registerNative(1946, &setFieldOfView);
    registerNative(1947, &setFlagOrTrue<UViewportWindow, v::bShowActor>);
    registerNative(1948, &setFlagOrTrue<UViewportWindow, v::bShowWeapons>);
    registerNative(1950, &setOrDefault<v::relLocation, Vector>);
    registerNative(1951, &setOrDefault<v::relRotation, Rotator>);
    registerNative(1955, &setTextureAndColour<UViewportWindow, v::DefaultTexture, v::DefaultColor>);
    registerNative(1956, &setFlagOrTrue<UViewportWindow, v::bClearZ>);
}

} // namespace hv::extension
