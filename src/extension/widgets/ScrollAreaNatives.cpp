// The scroll area window's natives 1700-1703.
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/ContainerWindowNatives.h"
#include "extension/widgets/UScrollAreaWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace a = offsets::ScrollAreaWindow;

namespace {

using vm::readParameter;

UScrollAreaWindow* areaOf(UObject* object) {
    return ownWindow<UScrollAreaWindow>(object);
}

// A layout change: the parents are asked and the area lays its parts out again.
void reconfigure(UScrollAreaWindow& area) {
    // The parent is asked because the preferred size may differ now; the area's own flag is set as
    // well, since its parts must move even if its outer size stays the same.
    UWindow::askParentForReconfigure(&area);
    setBoolAt(area, offsets::Window::bNeedsReconfigure, true);
}

// Stores a float; true when it changed.
bool setChangedFloat(UScrollAreaWindow& area, std::uint64_t offset, float value) {
    // The comparison has to come before the store, or it would compare the new value with itself.
    const bool changed = scriptValueAt<float>(area, offset) != value;
    setScriptValueAt(area, offset, value);
    return changed;
}

// 1700
void enableScrolling(UObject* object, Frame& frame, void*) {
    // Left-out arguments mean true, so a bare call turns on both directions, unlike initWindow,
    // which starts with vertical scrolling only.
    const bool horizontal = readOptionalParameter<bool>(frame, true);
    const bool vertical = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (UScrollAreaWindow* area = areaOf(object))
        area->enableScrolling(horizontal, vertical);
}

// 1701
void setScrollbarDistance(UObject* object, Frame& frame, void*) {
    const auto distance = readParameter<float>(frame);
    // The parameters are read and closed before the object is checked, so the script frame moves
    // past the call even when the object is no scroll area.
    frame.endParameters();
    UScrollAreaWindow* area = areaOf(object);
    if (area && setChangedFloat(*area, a::scrollbarDistance, distance))
        reconfigure(*area);
}

// 1702
void setAreaMargins(UObject* object, Frame& frame, void*) {
    const auto width = readParameter<float>(frame);
    const auto height = readParameter<float>(frame);
    frame.endParameters();
    UScrollAreaWindow* area = areaOf(object);
    if (!area)
        return;
    // Both results are stored first on purpose: with the calls placed inside the || a changed
    // width would skip storing the height.
    const bool widthChanged = setChangedFloat(*area, a::marginWidth, width);
    const bool heightChanged = setChangedFloat(*area, a::marginHeight, height);
    if (widthChanged || heightChanged)
        reconfigure(*area);
}

// 1703
void hideScrollbars(UObject* object, Frame& frame, void*) {
    const bool hide = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UScrollAreaWindow* area = areaOf(object);
    // Setting the same value again causes no new layout.
    if (!area || scriptBoolAt(*area, a::bHideScrollbars) == hide)
        return;
    setBoolAt(*area, a::bHideScrollbars, hide);
    reconfigure(*area);
}

} // namespace

// The numbers are what scripts call by, so each must stay tied to its function and to the
// parameter order that function reads.
void registerScrollAreaWindowNatives() {
    registerNative(1700, &enableScrolling);
    registerNative(1701, &setScrollbarDistance);
    registerNative(1702, &setAreaMargins);
    registerNative(1703, &hideScrollbars);
}

} // namespace hv::extension
