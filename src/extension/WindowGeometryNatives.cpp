#include "extension/WindowNativeSupport.h"
#include "extension/WindowTree.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <cstddef>

// The window natives of size, position, alignment, layout requests and points.
namespace hv::extension {

namespace o = offsets::Window;

namespace {

using vm::readParameter;

float floatAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<float>(window, offset);
}

// The window is marked and its parents asked for a new layout.
void reconfigure(UWindow& window) {
    setBoolAt(window, o::bNeedsReconfigure, true);
    UWindow::askParentForReconfigure(&window);
}

// 1430: position, then the width and the height, each asking the parents.
void setConfiguration(UObject* object, Frame& frame, void*) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    const float width = readParameter<float>(frame);
    const float height = readParameter<float>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object)) {
        setScriptValueAt(*window, o::X, x);
        setScriptValueAt(*window, o::Y, y);
        UWindow::setHardcodedWidth(window, width);
        UWindow::setHardcodedHeight(window, height);
    }
}

// 1431
void setSize(UObject* object, Frame& frame, void*) {
    const float width = readParameter<float>(frame);
    const float height = readParameter<float>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object)) {
        UWindow::setHardcodedWidth(window, width);
        UWindow::setHardcodedHeight(window, height);
    }
}

// 1432: the position alone; the parent is not told.
void setPosition(UObject* object, Frame& frame, void*) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object)) {
        setScriptValueAt(*window, o::X, x);
        setScriptValueAt(*window, o::Y, y);
    }
}

// 1433 and 1434
template <void (*Set)(UWindow*, float)> void setHardcoded(UObject* object, Frame& frame, void*) {
    const float value = readParameter<float>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object))
        Set(window, value);
}

// 1435-1437: forgets the hardcoded width, height or both.
template <bool Width, bool Height> void resetHardcoded(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    if (!window)
        return;
    if (Width)
        window->hardcodedWidthSet = 0;
    if (Height)
        window->hardcodedHeightSet = 0;
    reconfigure(*window);
}

// Writes a margin pair: the first when given, with the second or, without it, the first again; only the
// second when only that is given.
void setMarginPair(UWindow& window, std::uint64_t first, std::uint64_t second, bool firstGiven, float firstValue,
                   bool secondGiven, float secondValue) {
    if (firstGiven) {
        setScriptValueAt(window, first, firstValue);
        setScriptValueAt(window, second, secondGiven ? secondValue : firstValue);
    } else if (secondGiven) {
        setScriptValueAt(window, second, secondValue);
    }
}

// 1438
void setAlignments(UObject* object, Frame& frame, void*) {
    const auto hAlign = readParameter<uint8_t>(frame);
    const auto vAlign = readParameter<uint8_t>(frame);
    float hMargin0 = 0.0f, vMargin0 = 0.0f, hMargin1 = 0.0f, vMargin1 = 0.0f;
    const bool hMargin0Given = readOptionalParameterGiven(frame, hMargin0);
    const bool vMargin0Given = readOptionalParameterGiven(frame, vMargin0);
    const bool hMargin1Given = readOptionalParameterGiven(frame, hMargin1);
    const bool vMargin1Given = readOptionalParameterGiven(frame, vMargin1);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    if (!window)
        return;
    setScriptValueAt(*window, o::winHAlign, hAlign);
    setScriptValueAt(*window, o::winVAlign, vAlign);
    setMarginPair(*window, o::hMargin0, o::hMargin1, hMargin0Given, hMargin0, hMargin1Given, hMargin1);
    setMarginPair(*window, o::vMargin0, o::vMargin1, vMargin0Given, vMargin0, vMargin1Given, vMargin1);
    reconfigure(*window);
}

// 1460: asks the parents only; the window's own mark is left as it is.
void askForReconfigure(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object))
        UWindow::askParentForReconfigure(window);
}

// 1461
void configure(UObject* object, Frame& frame, void*) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    const float width = readParameter<float>(frame);
    const float height = readParameter<float>(frame);
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object))
        UWindow::configure(window, x, y, width, height);
}

// 1462: marks the window for a new size query without telling the parent.
void markForQuery(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object)) {
        setBoolAt(*window, o::bNeedsQuery, true);
        setBoolAt(*window, o::bNeedsReconfigure, true);
    }
}

// 1463 and 1464: the preferred extent for the other one given.
template <float (*Query)(UWindow*, float)> void queryPreferred(UObject* object, Frame& frame, void* result) {
    const float other = readParameter<float>(frame);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    vm::storeResult(result, window ? Query(window, other) : 0.0f);
}

// 1465
void queryPreferredSize(UObject* object, Frame& frame, void*) {
    float* width = vm::readInPlace<float>(frame);
    float* height = vm::readInPlace<float>(frame);
    frame.endParameters();
    float w = 0.0f, h = 0.0f;
    if (UWindow* window = ownWindow<UWindow>(object))
        UWindow::queryPreferredSize(window, w, h);
    *width = w;
    *height = h;
}

// 1466: the window's answer as it leaves it, unclamped; 1.0 each without a window.
void queryGranularity(UObject* object, Frame& frame, void*) {
    float* horizontal = vm::readInPlace<float>(frame);
    float* vertical = vm::readInPlace<float>(frame);
    frame.endParameters();
    float h = 1.0f, v = 1.0f;
    if (UWindow* window = ownWindow<UWindow>(object))
        window->parentRequestedGranularity(h, v);
    *horizontal = h;
    *vertical = v;
}

// 1468: asks the parent to show an area of the window, the whole window by default.
void askToShowArea(UObject* object, Frame& frame, void*) {
    const float x = readOptionalParameter<float>(frame, 0.0f);
    const float y = readOptionalParameter<float>(frame, 0.0f);
    float width = 0.0f, height = 0.0f;
    const bool widthGiven = readOptionalParameterGiven(frame, width);
    const bool heightGiven = readOptionalParameterGiven(frame, height);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    UWindow* parent = window ? window->parentWindow() : nullptr;
    if (!parent)
        return;
    parent->childRequestedShowArea(window, x, y, widthGiven ? width : floatAt(*window, o::Width),
                                   heightGiven ? height : floatAt(*window, o::Height));
}

// 1449: a point from one window's coordinates into another's; uses no object. A window that is None, no
// window or destroyed stands for the virtual screen.
void convertPoint(UObject*, Frame& frame, void*) {
    UObject* from = readParameter<UObject*>(frame);
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    UObject* to = readParameter<UObject*>(frame);
    float* toX = vm::readInPlace<float>(frame);
    float* toY = vm::readInPlace<float>(frame);
    frame.endParameters();
    convertCoordinates(liveWindow(from), liveWindow(to), x, y, *toX, *toY);
}

bool contains(const UWindow& window, float left, float top, float x, float y) {
    return left <= x && x < left + floatAt(window, o::Width) && top <= y && y < top + floatAt(window, o::Height);
}

// 1471: half-open in the window's own coordinates.
void isPointInWindow(UObject* object, Frame& frame, void* result) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    frame.endParameters();
    const UWindow* window = ownWindow<UWindow>(object);
    vm::storeResult(result, window && contains(*window, 0.0f, 0.0f, x, y));
}

// 1472: the deepest shown window under the point, searched from the root down, topmost child first. The
// root is never tested itself: a point outside every window gives the root.
void findWindowAt(UObject* object, Frame& frame, void* result) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    float* localX = vm::readInPlace<float>(frame);
    float* localY = vm::readInPlace<float>(frame);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    if (!window) {
        vm::storeResult(result, static_cast<UObject*>(nullptr));
        return;
    }
    UWindow* current = window->rootWindow();
    if (!current)
        current = window;
    float ownX, ownY, topX, topY;
    window->absolutePosition(ownX, ownY);
    current->absolutePosition(topX, topY);
    float px = x + ownX - topX;
    float py = y + ownY - topY;
    for (int depth = 0; depth < maxTreeDepth; ++depth) {
        UWindow* hit = nullptr;
        UWindow* child = current->lastChildWindow();
        for (std::size_t count = 0; child && count < maxSiblings(); ++count, child = child->prevSiblingWindow()) {
            if (child->isVisible() && contains(*child, child->layoutX, child->layoutY, px, py)) {
                hit = child;
                break;
            }
        }
        if (!hit)
            break;
        px -= hit->layoutX;
        py -= hit->layoutY;
        current = hit;
    }
    *localX = px;
    *localY = py;
    vm::storeResult(result, static_cast<UObject*>(current));
}

} // namespace

void registerWindowGeometryNatives() {
    registerNative(1430, &setConfiguration);
    registerNative(1431, &setSize);
    registerNative(1432, &setPosition);
    registerNative(1433, &setHardcoded<&UWindow::setHardcodedWidth>);
    registerNative(1434, &setHardcoded<&UWindow::setHardcodedHeight>);
    registerNative(1435, &resetHardcoded<true, true>);
    registerNative(1436, &resetHardcoded<true, false>);
    registerNative(1437, &resetHardcoded<false, true>);
    registerNative(1438, &setAlignments);
    registerNative(1449, &convertPoint);
    registerNative(1460, &askForReconfigure);
    registerNative(1461, &configure);
    registerNative(1462, &markForQuery);
    registerNative(1463, &queryPreferred<&UWindow::queryPreferredWidth>);
    registerNative(1464, &queryPreferred<&UWindow::queryPreferredHeight>);
    registerNative(1465, &queryPreferredSize);
    registerNative(1466, &queryGranularity);
    registerNative(1468, &askToShowArea);
    registerNative(1471, &isPointInWindow);
    registerNative(1472, &findWindowAt);
}

} // namespace hv::extension
