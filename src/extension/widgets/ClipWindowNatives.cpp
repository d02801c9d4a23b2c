// The clip window's natives 1680-1691.
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/ContainerWindowNatives.h"
#include "extension/widgets/UClipWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace clipSlots = offsets::ClipWindow;

namespace {

using vm::readParameter;

int32_t intAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<int32_t>(window, offset);
}

// Stores a preferred unit count, at least 1; true when it changed.
bool setUnits(UClipWindow& clip, std::uint64_t offset, int32_t units) {
    // Counts of 0 or below become 1, so a script cannot store the -1 that means no preference this
    // way; the reset natives do that. The comparison uses the raised value: storing 0 over 1 is no
    // change.
    const int32_t value = std::max(1, units);
    const bool changed = intAt(clip, offset) != value;
    setScriptValueAt(clip, offset, value);
    return changed;
}

// 1680
void setChildPosition(UObject* object, Frame& frame, void*) {
    // Parameters are read in the order the script passes them, and the list is ended before the
    // object is checked, so the frame moves past the whole call even when the object is no clip
    // window. The other natives here keep the same order.
    const auto h = readParameter<int32_t>(frame);
    const auto v = readParameter<int32_t>(frame);
    frame.endParameters();
    if (auto* clip = ownWindow<UClipWindow>(object))
        clip->setChildPosition(h, v);
}

// 1681
void getChildPosition(UObject* object, Frame& frame, void*) {
    // These point at the caller's own variables, which are written after the parameter list ends.
    // They get 0 when there is no clip window, so they do not keep old values.
    int32_t* h = vm::readInPlace<int32_t>(frame);
    int32_t* v = vm::readInPlace<int32_t>(frame);
    frame.endParameters();
    const auto* clip = ownWindow<UClipWindow>(object);
    *h = clip ? intAt(*clip, clipSlots::childH) : 0;
    *v = clip ? intAt(*clip, clipSlots::childV) : 0;
}

// 1682
void setAreaSize(UObject* object, Frame& frame, void*) {
    const auto h = readParameter<int32_t>(frame);
    const auto v = readParameter<int32_t>(frame);
    frame.endParameters();
    auto* clip = ownWindow<UClipWindow>(object);
    if (!clip)
        return;
    // Each call has its own variable because both must run: joined directly by ||, a changed width
    // would skip storing the height.
    const bool hChanged = setUnits(*clip, clipSlots::prefHUnits, h);
    const bool vChanged = setUnits(*clip, clipSlots::prefVUnits, v);
    if (hChanged || vChanged)
        UWindow::askParentForReconfigure(clip);
}

// 1683 and 1684
template <std::uint64_t const& Offset> void setOneAreaSize(UObject* object, Frame& frame, void*) {
    // One body serves both axes; the template argument names the script value to write.
    const auto units = readParameter<int32_t>(frame);
    frame.endParameters();
    auto* clip = ownWindow<UClipWindow>(object);
    if (clip && setUnits(*clip, Offset, units))
        UWindow::askParentForReconfigure(clip);
}

// 1685: back to sizes from the child, unless both are already.
void resetAreaSize(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    auto* clip = ownWindow<UClipWindow>(object);
    // One set axis is enough to go on: with 5 and -1 both end up at -1 and the parent is asked
    // once.
    if (!clip || (intAt(*clip, clipSlots::prefHUnits) < 0 && intAt(*clip, clipSlots::prefVUnits) < 0))
        return;
    setScriptValueAt(*clip, clipSlots::prefHUnits, int32_t{-1});
    setScriptValueAt(*clip, clipSlots::prefVUnits, int32_t{-1});
    UWindow::askParentForReconfigure(clip);
}

// 1686 and 1687
template <std::uint64_t const& Offset> void resetOneAreaSize(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    auto* clip = ownWindow<UClipWindow>(object);
    // A negative count already means the child decides, so the parent is not asked to lay out
    // again for nothing.
    if (!clip || intAt(*clip, Offset) < 0)
        return;
    setScriptValueAt(*clip, Offset, int32_t{-1});
    UWindow::askParentForReconfigure(clip);
}

// 1688
void getAreaSizes(UObject* object, Frame& frame, void*) {
    // The order is area first, then child, horizontal before vertical. The counts are those stored
    // by the last placement; nothing is measured here, so a change still waiting for layout does
    // not show yet.
    int32_t* areaH = vm::readInPlace<int32_t>(frame);
    int32_t* areaV = vm::readInPlace<int32_t>(frame);
    int32_t* childH = vm::readInPlace<int32_t>(frame);
    int32_t* childV = vm::readInPlace<int32_t>(frame);
    frame.endParameters();
    const auto* clip = ownWindow<UClipWindow>(object);
    *areaH = clip ? intAt(*clip, clipSlots::areaHSize) : 0;
    *areaV = clip ? intAt(*clip, clipSlots::areaVSize) : 0;
    *childH = clip ? intAt(*clip, clipSlots::childHSize) : 0;
    *childV = clip ? intAt(*clip, clipSlots::childVSize) : 0;
}

// Sets a flag; true when it changed.
bool setChangedFlag(UWindow& window, std::uint64_t offset, bool value) {
    // The old value has to be read before the store, or the answer would be false each time.
    const bool changed = scriptBoolAt(window, offset) != value;
    setBoolAt(window, offset, value);
    return changed;
}

// 1689
void forceChildSize(UObject* object, Frame& frame, void*) {
    // Left-out arguments count as true, so a call with none forces both axes; to release them the
    // script must pass false.
    const bool forceWidth = readOptionalParameter<bool>(frame, true);
    const bool forceHeight = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    auto* clip = ownWindow<UClipWindow>(object);
    if (!clip)
        return;
    const bool widthChanged = setChangedFlag(*clip, clipSlots::bForceChildWidth, forceWidth);
    const bool heightChanged = setChangedFlag(*clip, clipSlots::bForceChildHeight, forceHeight);
    if (widthChanged || heightChanged)
        askParentsAndMark(*clip);
}

// 1690
void snapToUnits(UObject* object, Frame& frame, void*) {
    const bool snap = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    auto* clip = ownWindow<UClipWindow>(object);
    // The null test comes first because setChangedFlag writes through the pointer. An unchanged
    // flag causes no new layout.
    if (clip && setChangedFlag(*clip, clipSlots::bSnapToUnits, snap))
        askParentsAndMark(*clip);
}

// 1691
void getChild(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const auto* clip = ownWindow<UClipWindow>(object);
    // The cast makes the stored result a UObject pointer. It is null both for an object that is no
    // clip window and for a clip with no visible child.
    vm::storeResult(result, static_cast<UObject*>(clip ? clip->clippedChild() : nullptr));
}

} // namespace

// Each number must stay paired with its function, since the parameters read from the frame depend
// on it. Horizontal comes before vertical in the pairs 1683, 1684 and 1686, 1687.
void registerClipWindowNatives() {
    registerNative(1680, &setChildPosition);
    registerNative(1681, &getChildPosition);
    registerNative(1682, &setAreaSize);
    registerNative(1683, &setOneAreaSize<clipSlots::prefHUnits>);
    registerNative(1684, &setOneAreaSize<clipSlots::prefVUnits>);
    registerNative(1685, &resetAreaSize);
    registerNative(1686, &resetOneAreaSize<clipSlots::prefHUnits>);
    registerNative(1687, &resetOneAreaSize<clipSlots::prefVUnits>);
    registerNative(1688, &getAreaSizes);
    registerNative(1689, &forceChildSize);
    registerNative(1690, &snapToUnits);
    registerNative(1691, &getChild);
}

} // namespace hv::extension
