/*
 * Lets script read and change whether a window is visible, sensitive and selectable. Each native
 * reads its parameters and ends the list before it looks at the object, so the frame is consumed
 * even when the object is no window. Visibility and sensitivity changes go on to the static
 * UWindow methods, which notify the window and have the root check its focus; selectability is
 * written here directly. The two flag queries walk up the parent links.
 */
#include "extension/WindowNativeSupport.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

// The window natives of visibility, sensitivity and selectability.
namespace hv::extension {

namespace o = offsets::Window;

namespace {

using vm::readParameter;

// 1413: asks the parent to show (or hide) the window; 1414 (Fixed, false) to hide it.
template <bool Fixed, bool Value> void requestVisibility(UObject* object, Frame& frame, void*) {
    // With Fixed the conditional never reaches the read, so 1414 takes nothing from the frame and
    // passes Value; 1413 reads its optional bool.
    const bool visible = Fixed ? Value : readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object))
        UWindow::requestVisibility(window, visible);
}

// 1467: shows or hides without asking the parent.
void setVisibility(UObject* object, Frame& frame, void*) {
    const bool visible = readParameter<bool>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object))
        UWindow::setVisibility(window, visible);
}

// 1415 and 1419: the window's own flag and, with recurse, every ancestor's.
template <std::uint64_t const& Flag> void flagWithAncestors(UObject* object, Frame& frame, void* result) {
    const bool recurse = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    const UWindow* window = ownWindow<UWindow>(object);
    bool set = window && scriptBoolAt(*window, Flag);
    // The walk ends at the first ancestor whose flag is clear: a set window under a set parent
    // under a clear grandparent answers false with recurse and true without. At most maxTreeDepth
    // ancestors are looked at, so a loop in the parent links ends.
    if (set && recurse) {
        const UWindow* ancestor = window->parentWindow();
        for (int depth = 0; set && ancestor && depth < maxTreeDepth; ++depth, ancestor = ancestor->parentWindow())
            set = scriptBoolAt(*ancestor, Flag);
    }
    vm::storeResult(result, set);
}

void applySensitivity(UObject* object, bool sensitive) {
    if (UWindow* window = ownWindow<UWindow>(object))
        UWindow::setSensitivity(window, sensitive);
}

// 1416
void setSensitivity(UObject* object, Frame& frame, void*) {
    const bool sensitive = readParameter<bool>(frame);
    frame.endParameters();
    applySensitivity(object, sensitive);
}

// 1417: true when left out.
void enable(UObject* object, Frame& frame, void*) {
    const bool sensitive = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    applySensitivity(object, sensitive);
}

// 1418
void disable(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    applySensitivity(object, false);
}

// 1420: a change of selectability makes the root check its focus; no event.
void setSelectability(UObject* object, Frame& frame, void*) {
    const bool selectable = readParameter<bool>(frame);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    if (!window || window->isSelectable() == selectable)
        return;
    // Written before the focus check, so the root judges the window by its new value.
    setBoolAt(*window, o::bIsSelectable, selectable);
    if (URootWindow* root = window->rootWindow())
        root->validateFocus();
}

} // namespace

void registerWindowStateNatives() {
    registerNative(1413, &requestVisibility<false, true>);
    registerNative(1414, &requestVisibility<true, false>);
    registerNative(1415, &flagWithAncestors<o::bIsVisible>);
    registerNative(1416, &setSensitivity);
    registerNative(1417, &enable);
    registerNative(1418, &disable);
    registerNative(1419, &flagWithAncestors<o::bIsSensitive>);
    registerNative(1420, &setSelectability);
    registerNative(1467, &setVisibility);
}

} // namespace hv::extension
