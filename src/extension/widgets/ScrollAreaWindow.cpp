// The scroll area window's parts and how the clip window and the scales follow each other.
#include "extension/widgets/UScrollAreaWindow.h"

#include "core/ScriptValues.h"
#include "extension/WindowNativeSupport.h"
#include "extension/WindowResources.h"
#include "extension/widgets/UButtonWindow.h"
#include "extension/widgets/UClipWindow.h"
#include "extension/widgets/UScaleWindow.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace a = offsets::ScrollAreaWindow;
namespace m = offsets::ScaleManagerWindow;
namespace s = offsets::ScaleWindow;
namespace b = offsets::ButtonWindow;
namespace clipSlots = offsets::ClipWindow;
namespace w = offsets::Window;

namespace {

// These two codes arrive in mouseButtonPressed as the button argument.
constexpr uint8_t wheelUp = 236;
constexpr uint8_t wheelDown = 237;

UObject* referenceAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<UObject*>(window, offset);
}
UScaleWindow* scaleAt(const UWindow& window, std::uint64_t offset) {
    return dynamic_cast<UScaleWindow*>(liveWindow(referenceAt(window, offset)));
}
UClipWindow* clipAt(const UWindow& window) {
    return dynamic_cast<UClipWindow*>(liveWindow(referenceAt(window, a::ClipWindow)));
}

// One scrollbar: a manager holding a button, a scale and a button, all shown.
struct Bar {
    // All members stay null when there is no manager, and scale is also null when the created
    // child is not a UScaleWindow, so users of a Bar check each pointer.
    UWindow* manager = nullptr;
    UWindow* dec = nullptr;
    UScaleWindow* scale = nullptr;
    UWindow* inc = nullptr;
};

// Creates the three children under the manager and then hands them to it through its slots, which
// is how the manager knows which child plays which part.
Bar makeBar(UWindow* manager, UClass* scaleClass, UClass* buttonClass, uint8_t orientation) {
    Bar bar{manager};
    if (!manager)
        return bar;
    bar.dec = UWindow::newChild(manager, buttonClass, true);
    bar.scale = dynamic_cast<UScaleWindow*>(UWindow::newChild(manager, scaleClass, true));
    bar.inc = UWindow::newChild(manager, buttonClass, true);
    setScriptValueAt(*manager, m::orientation, orientation);
    setScriptValueAt(*manager, m::decButton, static_cast<UObject*>(bar.dec));
    setScriptValueAt(*manager, m::incButton, static_cast<UObject*>(bar.inc));
    setScriptValueAt(*manager, m::Scale, static_cast<UObject*>(bar.scale));
    setBoolAt(*manager, m::bStretchScaleField, true);
    return bar;
}

// Span and positions start at 1 and 1 as a placeholder; clipAttributesChanged puts in the real
// figures once the clip reports them.
void setUpScale(UScaleWindow* scale, uint8_t orientation) {
    if (!scale)
        return;
    setScriptValueAt(*scale, s::orientation, orientation);
    setBoolAt(*scale, w::bIsSelectable, false);
    scale->setSpanAndPositions(1, 1);
    for (const std::uint64_t* flag :
         {&s::bSpanThumb, &s::bRepeatThumbTexture, &s::bStretchScale, &s::bRepeatScaleTexture})
        setBoolAt(*scale, *flag, true);
}

// Held arrow buttons repeat: first after half a second, then ten times a second.
void setUpButton(UWindow* button) {
    if (!button)
        return;
    // This holds for whatever window the class produced; the repeat settings below exist only on
    // real button windows, hence the cast before them.
    setBoolAt(*button, w::bIsSelectable, false);
    if (!dynamic_cast<UButtonWindow*>(button))
        return;
    setBoolAt(*button, b::bAutoRepeat, true);
    setScriptValueAt(*button, b::initialDelay, 0.5f);
    setScriptValueAt(*button, b::repeatRate, 0.1f);
}

} // namespace

// Builds the whole tree: a clip and two managers, each with its scale and buttons. The managers
// are created hidden and enableScrolling decides which one appears. The slots must be filled
// before that call, because it finds the managers and the clip through them.
void UScrollAreaWindow::initWindow() {
    UClass* clipClass = loadClassByName("Extension.ClipWindow");
    UClass* managerClass = loadClassByName("Extension.ScaleManagerWindow");
    UClass* scaleClass = loadClassByName("Extension.ScaleWindow");
    UClass* buttonClass = loadClassByName("Extension.ButtonWindow");
    for (const std::uint64_t* margin : {&a::marginWidth, &a::marginHeight, &a::scrollbarDistance})
        setScriptValueAt(*this, *margin, 3.0f);
    // Bars hide by default, and both last-show flags start false, so the first layout tries the
    // full area before giving up room to a bar.
    setBoolAt(*this, a::bHideScrollbars, true);
    setBoolAt(*this, a::bHLastShow, false);
    setBoolAt(*this, a::bVLastShow, false);

    UWindow* hManager = newChild(this, managerClass, false);
    UWindow* vManager = newChild(this, managerClass, false);
    UWindow* clip = newChild(this, clipClass, true);
    const Bar h = makeBar(hManager, scaleClass, buttonClass, 0);
    const Bar v = makeBar(vManager, scaleClass, buttonClass, 1);
    setScriptValueAt(*this, a::ClipWindow, static_cast<UObject*>(clip));
    setScriptValueAt(*this, a::hScaleMgr, static_cast<UObject*>(hManager));
    setScriptValueAt(*this, a::vScaleMgr, static_cast<UObject*>(vManager));
    setScriptValueAt(*this, a::hScale, static_cast<UObject*>(h.scale));
    setScriptValueAt(*this, a::vScale, static_cast<UObject*>(v.scale));
    setScriptValueAt(*this, a::LeftButton, static_cast<UObject*>(h.dec));
    setScriptValueAt(*this, a::RightButton, static_cast<UObject*>(h.inc));
    setScriptValueAt(*this, a::UpButton, static_cast<UObject*>(v.dec));
    setScriptValueAt(*this, a::DownButton, static_cast<UObject*>(v.inc));

    setUpScale(h.scale, 0);
    setUpScale(v.scale, 1);
    for (UWindow* button : {h.dec, h.inc, v.dec, v.inc})
        setUpButton(button);
    // Vertical scrolling only: the horizontal manager stays hidden and the clip's child is forced
    // to the clip's width.
    enableScrolling(false, true);
    setBoolAt(*this, w::bIsSelectable, false);
    UWindow::initWindow();
}

// Enabling a direction makes its manager visible and so available to layoutScrollArea; whether the
// bar takes any room still depends on overflow while hiding is on.
void UScrollAreaWindow::enableScrolling(bool horizontal, bool vertical) {
    if (UWindow* manager = liveWindow(referenceAt(*this, a::hScaleMgr)))
        requestVisibility(manager, horizontal);
    if (UWindow* manager = liveWindow(referenceAt(*this, a::vScaleMgr)))
        requestVisibility(manager, vertical);
    UClipWindow* clip = clipAt(*this);
    if (!clip)
        return;
    // The force flags are the opposite of the scroll directions: a direction that cannot scroll
    // has the child fitted to the clip. The old values are compared before being overwritten so
    // that only a real change asks for a new layout.
    const bool widthChanged = scriptBoolAt(*clip, clipSlots::bForceChildWidth) != !horizontal;
    const bool heightChanged = scriptBoolAt(*clip, clipSlots::bForceChildHeight) != !vertical;
    setBoolAt(*clip, clipSlots::bForceChildWidth, !horizontal);
    setBoolAt(*clip, clipSlots::bForceChildHeight, !vertical);
    if (widthChanged || heightChanged) {
        askParentForReconfigure(clip);
        setBoolAt(*clip, w::bNeedsReconfigure, true);
    }
}

void UScrollAreaWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                                     float& height) {
    layoutScrollArea(widthGiven, width, heightGiven, height, false);
}

// Any child's request only marks the area; the parts are placed again when configurationChanged
// runs.
bool UScrollAreaWindow::childRequestedReconfiguration(UObject*) {
    setBoolAt(*this, w::bNeedsReconfigure, true);
    return false;
}

// The final size counts as given on both axes. The locals are needed because layoutScrollArea
// takes references, but placement does not write to them.
void UScrollAreaWindow::configurationChanged() {
    float width = this->width();
    float height = this->height();
    layoutScrollArea(true, width, true, height, true);
}

bool UScrollAreaWindow::mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) {
    // The base handler runs first and may end in this window being destroyed, which is why
    // pendingKill is tested before any part is touched.
    const bool answer = UWindow::mouseButtonPressed(x, y, button, clickCount);
    if (button != wheelUp && button != wheelDown)
        return answer;
    if (pendingKill)
        return true;
    // The wheel moves the vertical scale only. The event counts as handled even when that scale is
    // missing or not visible.
    UScaleWindow* scale = scaleAt(*this, a::vScale);
    if (scale && scale->isEffectivelyVisible())
        scale->stepPosition(button == wheelUp ? scaleStep::stepBack : scaleStep::stepForward);
    return true;
}

// Carries a scale's movement over to the clip; clipPositionChanged carries the clip's movement
// back to the scales.
bool UScrollAreaWindow::scaleRangeChanged(UObject* scale, int32_t from, int32_t to, float fromValue,
                                          float toValue, bool final) {
    bool answer = UWindow::scaleRangeChanged(scale, from, to, fromValue, toValue, final);
    UClipWindow* clip = pendingKill ? nullptr : clipAt(*this);
    if (!clip || !scale)
        return answer;
    // setChildPosition takes both coordinates, so the current pair is read first and only the axis
    // of the moved scale is replaced. If the child is at (40, 10) and the vertical scale moves to
    // 25, the clip gets (40, 25).
    int32_t h = scriptValueAt<int32_t>(*clip, clipSlots::childH);
    int32_t v = scriptValueAt<int32_t>(*clip, clipSlots::childV);
    if (scale == referenceAt(*this, a::hScale)) {
        h = from;
        answer = true;
    } else if (scale == referenceAt(*this, a::vScale)) {
        v = from;
        answer = true;
    }
    clip->setChildPosition(h, v);
    return answer;
}

bool UScrollAreaWindow::clipAttributesChanged(UObject* clip, int32_t areaH, int32_t areaV, int32_t unitsH,
                                              int32_t unitsV) {
    const bool answer = UWindow::clipAttributesChanged(clip, areaH, areaV, unitsH, unitsV);
    // The null test matters: an empty ClipWindow slot would otherwise compare equal to a null
    // clip.
    if (pendingKill || !clip || clip != referenceAt(*this, a::ClipWindow))
        return answer;
    // The visible area becomes the scale's span and the child's units its positions. An empty
    // child reports 0 units, which is raised to 1 so that the scale keeps at least one position.
    if (UScaleWindow* scale = scaleAt(*this, a::hScale))
        scale->setSpanAndPositions(areaH, std::max(1, unitsH));
    if (UScaleWindow* scale = scaleAt(*this, a::vScale))
        scale->setSpanAndPositions(areaV, std::max(1, unitsV));
    return true;
}

bool UScrollAreaWindow::clipPositionChanged(UObject* clip, int32_t h, int32_t v) {
    const bool answer = UWindow::clipPositionChanged(clip, h, v);
    if (pendingKill || !clip || clip != referenceAt(*this, a::ClipWindow))
        return answer;
    // Both scales are updated even if only one coordinate moved, and also when a bar is currently
    // hidden, so it is already in the right place when it appears.
    if (UScaleWindow* scale = scaleAt(*this, a::hScale))
        scale->setTickPosition(h, false, true);
    if (UScaleWindow* scale = scaleAt(*this, a::vScale))
        scale->setTickPosition(v, false, true);
    return true;
}

} // namespace hv::extension
