// The list natives on the drawing settings, and the registrar of every list native.
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/UListWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace l = offsets::ListWindow;

namespace {

using vm::readParameter;

void setCellInsets(UObject* object, Frame& frame, void*) {
    // Both values are read before the list is looked up, so the frame advances even without one.
    const auto x = readParameter<float>(frame);
    const auto y = readParameter<float>(frame);
    frame.endParameters();
    auto* list = ownWindow<UListWindow>(object);
    if (!list)
        return;
    list->cellInsetX = x;
    list->cellInsetY = y;
    // The insets are part of the list's layout, so the parent is asked to reconfigure it after
    // both are stored.
    UWindow::askParentForReconfigure(list);
}

void cellInsets(UObject* object, Frame& frame, void*) {
    // Both variables are written even without a list, and then receive 0.
    float* outX = vm::readInPlace<float>(frame);
    float* outY = vm::readInPlace<float>(frame);
    frame.endParameters();
    const auto* list = ownWindow<UListWindow>(object);
    *outX = list ? list->cellInsetX : 0.0f;
    *outY = list ? list->cellInsetY : 0.0f;
}

void setSelectedTextColor(UObject* object, Frame& frame, void*) {
    const auto colour = readParameter<Color>(frame);
    frame.endParameters();
    // A colour has no effect on size, so no reconfiguration is requested here.
    if (auto* list = ownWindow<UListWindow>(object))
        list->selectedTextColor = colour;
}

} // namespace

void registerListDrawingNatives() {
    // Settings held as script properties are reached by offset through the shared templates. The
    // insets and the selected text colour are members of the list class, which is why they have
    // functions of their own above.
    registerNative(1792, &setFlagOrTrue<UListWindow, l::bAutoExpandColumns>);
    registerNative(1793, &getProperty<UListWindow, l::bAutoExpandColumns, bool>);
    registerNative(1800, &setCellInsets);
    registerNative(1801, &cellInsets);
    registerNative(1804, &setSelectedTextColor);
    registerNative(1805, &setProperty<UListWindow, l::highlightTexture, UObject*>);
    registerNative(1806, &setProperty<UListWindow, l::highlightColor, Color>);
    registerNative(1807, &setProperty<UListWindow, l::focusTexture, UObject*>);
    registerNative(1808, &setProperty<UListWindow, l::focusColor, Color>);
    registerNative(1809, &setProperty<UListWindow, l::focusThickness, float>);
}

// One call that covers the row, selection and drawing groups, so a new group of list natives has
// to be added here to be registered with them.
void registerListWindowNatives() {
    registerListRowNatives();
    registerListSelectionNatives();
    registerListDrawingNatives();
}

} // namespace hv::extension
