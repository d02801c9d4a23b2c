// The border window's natives 1530-1534 and the radio box's 1820.
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/ContainerWindowNatives.h"
#include "extension/widgets/UBorderWindow.h"
#include "extension/widgets/UButtonWindow.h"
#include "extension/widgets/URadioBoxWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <array>
#include <cstddef>

namespace hv::extension {

namespace borderSlots = offsets::BorderWindow;

namespace {

// Reads `Count` optional parameters of type T and stores each given one in the border property of the
// table from `First` on; the border, or null when the object is none.
template <class T, std::size_t First, std::size_t Count>
UBorderWindow* setGiven(UObject* object, Frame& frame) {
    std::array<T, Count> values{};
    std::array<bool, Count> given{};
    for (std::size_t i = 0; i < Count; ++i)
        given[i] = readOptionalParameterGiven(frame, values[i]);
    frame.endParameters();
    auto* border = ownWindow<UBorderWindow>(object);
    if (!border)
        return nullptr;
    const auto& refs = UBorderWindow::borderPropertyRefs();
    for (std::size_t i = 0; i < Count; ++i)
        if (given[i])
            setScriptValueAt(*border, *refs[First + i], values[i]);
    return border;
}

// 1530: the nine pieces; the margins follow them when the border says so.
void setBorders(UObject* object, Frame& frame, void*) {
    UBorderWindow* border = setGiven<UObject*, 0, 9>(object, frame);
    if (!border)
        return;
    if (scriptBoolAt(*border, borderSlots::bMarginsFromBorder))
        border->marginsFromBorder();
    UWindow::askParentForReconfigure(border);
}

// 1531
void setChildMargins(UObject* object, Frame& frame, void*) {
    UBorderWindow* border = setGiven<float, 14, 4>(object, frame);
    if (!border)
        return;
    askParentsAndMark(*border);
}

// 1534
void setMoveCursors(UObject* object, Frame& frame, void*) {
    setGiven<UObject*, 9, 5>(object, frame);
}

// 1820
void getSelectedToggle(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    auto* box = ownWindow<URadioBoxWindow>(object);
    vm::storeResult(result, static_cast<UObject*>(box ? box->selectedToggle() : nullptr));
}

} // namespace

void registerBorderWindowNatives() {
    registerNative(1530, &setBorders);
    registerNative(1531, &setChildMargins);
    registerNative(1532, &setFlagOrTrue<UBorderWindow, borderSlots::bMarginsFromBorder>);
    registerNative(1533, &setFlagOrTrue<UBorderWindow, borderSlots::bResizeable>);
    registerNative(1534, &setMoveCursors);
    registerNative(1820, &getSelectedToggle);
}

} // namespace hv::extension
