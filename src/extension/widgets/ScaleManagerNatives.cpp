// The scale manager's natives 1660-1668, and the registrar of the scale windows' natives.
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/ScaleWidgetNatives.h"
#include "extension/widgets/UScaleManagerWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace m = offsets::ScaleManagerWindow;

namespace {

using vm::readParameter;

// Null means the object offers no manager to work on; each native then returns without storing
// anything.
UScaleManagerWindow* managerOf(UObject* object) {
    return ownWindow<UScaleManagerWindow>(object);
}

// Flags the manager's own layout as out of date. This is separate from askParentForReconfigure,
// which addresses the parent, and some natives need both.
void markItself(UScaleManagerWindow& manager) {
    setBoolAt(manager, offsets::Window::bNeedsReconfigure, true);
}

// 1660
void setButtons(UObject* object, Frame& frame, void*) {
    // As in the other natives here, the parameters are read in declaration order and closed off
    // before the manager is checked. An early return ahead of that would leave the script frame in
    // the middle of the argument list.
    auto* dec = readParameter<UObject*>(frame);
    auto* inc = readParameter<UObject*>(frame);
    frame.endParameters();
    UScaleManagerWindow* manager = managerOf(object);
    if (!manager)
        return;
    setScriptValueAt(*manager, m::decButton, dec);
    setScriptValueAt(*manager, m::incButton, inc);
    UWindow::askParentForReconfigure(manager);
    markItself(*manager);
}

// 1661
void setValueField(UObject* object, Frame& frame, void*) {
    auto* field = readParameter<UObject*>(frame);
    frame.endParameters();
    UScaleManagerWindow* manager = managerOf(object);
    if (!manager)
        return;
    setScriptValueAt(*manager, m::valueField, field);
    // Runs after the store, so the update works with the new field and not the previous one.
    manager->updateValueField();
    UWindow::askParentForReconfigure(manager);
    markItself(*manager);
}

// 1662
void setScale(UObject* object, Frame& frame, void*) {
    auto* scale = readParameter<UObject*>(frame);
    frame.endParameters();
    UScaleManagerWindow* manager = managerOf(object);
    if (!manager)
        return;
    setScriptValueAt(*manager, m::Scale, scale);
    // The new scale must be in place first here too, since the value field is refreshed for the
    // scale now set.
    manager->updateValueField();
    markItself(*manager);
}

// 1663
void setOrientation(UObject* object, Frame& frame, void*) {
    const auto orientation = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (UScaleManagerWindow* manager = managerOf(object)) {
        setScriptValueAt(*manager, m::orientation, orientation);
        markItself(*manager);
    }
}

// 1664 and 1665
template <std::uint64_t const& Flag> void setStretch(UObject* object, Frame& frame, void*) {
    // One body serves both stretch natives; the template argument picks which flag's offset is
    // written. Leaving the argument out means true, so a bare call switches stretching on.
    const bool stretch = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (UScaleManagerWindow* manager = managerOf(object)) {
        setBoolAt(*manager, Flag, stretch);
        markItself(*manager);
    }
}

// 1666
void setMargins(UObject* object, Frame& frame, void*) {
    float width = 0.0f;
    float height = 0.0f;
    // Both optional parameters are consumed before either is used, and each reports whether the
    // script passed it. The 0 defaults are therefore never stored for an omitted one: a call
    // giving only a height of 4 sets marginHeight to 4 and keeps marginWidth.
    const bool widthGiven = readOptionalParameterGiven(frame, width);
    const bool heightGiven = readOptionalParameterGiven(frame, height);
    frame.endParameters();
    UScaleManagerWindow* manager = managerOf(object);
    if (!manager)
        return;
    if (widthGiven)
        setScriptValueAt(*manager, m::marginWidth, width);
    if (heightGiven)
        setScriptValueAt(*manager, m::marginHeight, height);
    markItself(*manager);
}

// 1667
void setSpacing(UObject* object, Frame& frame, void*) {
    float spacing = 0.0f;
    const bool given = readOptionalParameterGiven(frame, spacing);
    frame.endParameters();
    UScaleManagerWindow* manager = managerOf(object);
    if (!manager)
        return;
    // An omitted spacing keeps the stored value, while an explicit 0 is written. The manager is
    // marked in both cases.
    if (given)
        setScriptValueAt(*manager, m::Spacing, spacing);
    markItself(*manager);
}

// 1668
void setChildAlignments(UObject* object, Frame& frame, void*) {
    // The horizontal alignment comes first in the argument list, so swapping these two reads would
    // swap the axes.
    const auto horizontal = readParameter<uint8_t>(frame);
    const auto vertical = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (UScaleManagerWindow* manager = managerOf(object)) {
        setScriptValueAt(*manager, m::childHAlign, horizontal);
        setScriptValueAt(*manager, m::childVAlign, vertical);
    }
}

} // namespace

// Binds each number to its handler; the numbers must agree with the script declarations that call
// them. 1664 and 1665 are two instances of setStretch that differ only in the flag they write.
void registerScaleManagerNatives() {
    registerNative(1660, &setButtons);
    registerNative(1661, &setValueField);
    registerNative(1662, &setScale);
    registerNative(1663, &setOrientation);
    registerNative(1664, &setStretch<m::bStretchScaleField>);
    registerNative(1665, &setStretch<m::bStretchValueField>);
    registerNative(1666, &setMargins);
    registerNative(1667, &setSpacing);
    registerNative(1668, &setChildAlignments);
}

// A single entry point for both groups, so a caller need not also call
// registerScaleManagerNatives.
void registerScaleWindowNatives() {
    registerScaleWindowOwnNatives();
    registerScaleManagerNatives();
}

} // namespace hv::extension
