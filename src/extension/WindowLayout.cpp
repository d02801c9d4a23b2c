/*
 * Sizes and places the window tree in one pass from the top down, and answers the size queries
 * that pass relies on. Each visible window is placed in its parent, told of a changed
 * configuration, has its children sized and then laid out, and is reported ready last. Requests
 * made between passes mostly store values and raise flags, which the next pass acts on. X, Y,
 * Width and Height are the script-visible values; layoutX and layoutY are the resulting place
 * relative to the parent, with alignment and margins applied.
 */
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/VirtualScreen.h"
#include "extension/WindowResources.h"
#include "extension/WindowTree.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace o = offsets::Window;

namespace {

float layoutFloat(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<float>(window, offset);
}
void setLayoutFloat(UWindow& window, std::uint64_t offset, float value) {
    setScriptValueAt(window, offset, value);
}
// Written as a full 32-bit value of 1 or 0.
void setLayoutFlag(UWindow& window, std::uint64_t offset, bool value) {
    setScriptValueAt(window, offset, uint32_t{value ? 1u : 0u});
}

// Alignment codes of winHAlign and winVAlign.
enum LayoutAlign : uint8_t { alignStart = 0, alignCentre = 1, alignEnd = 2, alignFill = 3 };

// The width a filling child of the parent gets: the root's children fill the whole virtual screen.
float layoutFillWidth(const UWindow& parent, const UWindow& child) {
    // A parent 400 wide with margins 10 and 20 gives 370. Margins larger than the parent give 0,
    // and so does a NaN, because std::max keeps its first argument when the comparison fails.
    const float extent = &parent == guiState().root ? virtualScreenWidth() : layoutFloat(parent, o::Width);
    return std::max(0.0f, extent - layoutFloat(child, o::hMargin0) - layoutFloat(child, o::hMargin1));
}
// The root needs no special case here: layoutPlaceRoot already gives it the height of the virtual
// screen.
float layoutFillHeight(const UWindow& parent, const UWindow& child) {
    return std::max(0.0f, layoutFloat(parent, o::Height) - layoutFloat(child, o::vMargin0) -
                              layoutFloat(child, o::vMargin1));
}

// Where a window of `size` starts in a parent `extent` long; `offset` is its X or Y.
float layoutAlignedPosition(uint8_t align, float extent, float size, float startMargin, float endMargin,
                            float offset) {
    // For extent 400, size 100, margins 10 and 20 and offset 5: start gives 15, centre 150, end
    // 275 and fill 10. Centring ignores margins and offset, and at the end the offset moves the
    // window inwards. Unknown codes count as start.
    switch (align) {
    case alignCentre:
        return (extent - size) * 0.5f;
    case alignEnd:
        return extent - endMargin - size - offset;
    case alignFill:
        return startMargin;
    default:
        return startMargin + offset;
    }
}

// The root takes the largest 4:3 area of the screen, centred.
void layoutPlaceRoot(UWindow& root) {
    const GuiState& state = guiState();
    const float scale = guiScale();
    const float width = rootWindowWidth();
    const float height = virtualScreenHeight();
    // Only a changed size raises the flags, so a steady screen does not reconfigure the root on
    // every pass.
    if (layoutFloat(root, o::Width) != width || layoutFloat(root, o::Height) != height) {
        setLayoutFloat(root, o::X, 0.0f);
        setLayoutFloat(root, o::Y, 0.0f);
        setLayoutFloat(root, o::Width, width);
        setLayoutFloat(root, o::Height, height);
        setLayoutFlag(root, o::bConfigured, true);
        setLayoutFlag(root, o::bNeedsReconfigure, true);
    }
    // Rounded in screen pixels before going back to virtual units, so the root starts on a whole
    // pixel. With 481 pixels to spare and scale 2, 240.5 rounds to 241 and gives 120.5.
    root.layoutX = std::round((state.screenWidth - width * scale) * 0.5f) / scale;
    root.layoutY = std::round((state.screenHeight - height * scale) * 0.5f) / scale;
}

// Runs on every pass, so a filling window follows its parent's size without being asked. The size
// is settled first because centre and end alignment depend on it.
void layoutPlaceChild(UWindow& window, const UWindow& parent) {
    const uint8_t hAlign = scriptValueAt<uint8_t>(window, o::winHAlign);
    const uint8_t vAlign = scriptValueAt<uint8_t>(window, o::winVAlign);
    float width = layoutFloat(window, o::Width);
    float height = layoutFloat(window, o::Height);
    if (hAlign == alignFill) {
        setLayoutFloat(window, o::X, 0.0f);
        width = layoutFillWidth(parent, window);
    }
    if (vAlign == alignFill) {
        setLayoutFloat(window, o::Y, 0.0f);
        height = layoutFillHeight(parent, window);
    }
    // Marks the window only when filling really changed its size; layoutAt reads the mark right
    // after this call.
    if ((hAlign == alignFill || vAlign == alignFill) &&
        (width != layoutFloat(window, o::Width) || height != layoutFloat(window, o::Height))) {
        setLayoutFloat(window, o::Width, width);
        setLayoutFloat(window, o::Height, height);
        setLayoutFlag(window, o::bNeedsReconfigure, true);
    }
    // The root's children may reach sideways over the whole virtual screen around the 4:3 root.
    float bandStart = 0.0f;
    float bandSpan = layoutFloat(parent, o::Width);
    if (&parent == guiState().root) {
        // With a root 640 wide on a virtual screen of 853, 213 is spare: the band starts at -107
        // and spans 853, so a start-aligned child without margin or offset lies at -107. When the
        // screen is narrower than the root, the band stays the root's own width.
        const float spare = virtualScreenWidth() - bandSpan;
        if (spare >= 0.0f) {
            bandStart = -std::round(spare * 0.5f);
            bandSpan += spare;
        }
    }
    window.layoutX =
        bandStart + layoutAlignedPosition(hAlign, bandSpan, width, layoutFloat(window, o::hMargin0),
                                          layoutFloat(window, o::hMargin1), layoutFloat(window, o::X));
    window.layoutY = layoutAlignedPosition(vAlign, layoutFloat(parent, o::Height), height,
                                           layoutFloat(window, o::vMargin0), layoutFloat(window, o::vMargin1),
                                           layoutFloat(window, o::Y));
}

// Step 5 of the pass: a child asked to be queried, or one the parent's reconfiguration (or its first pass)
// reaches while nothing configured it, gets its preferred size.
void layoutSizeChild(UWindow& child, bool parentReconfigured) {
    const bool asked = scriptBoolAt(child, o::bNeedsQuery);
    // Cleared before the queries below, so a request that a handler raises during them stays for a
    // later pass.
    setLayoutFlag(child, o::bNeedsQuery, false);
    // A configured child keeps its size unless it asked for a query itself.
    if (!asked && (!(parentReconfigured || child.needsReady) || scriptBoolAt(child, o::bConfigured)))
        return;
    float width = 0.0f;
    float height = 0.0f;
    if (child.hardcodedWidthSet && child.hardcodedHeightSet) {
        width = layoutFloat(child, o::hardcodedWidth);
        height = layoutFloat(child, o::hardcodedHeight);
    } else if (child.hardcodedWidthSet) {
        // The hardcoded extent is fixed, and the other one is queried to go with it.
        width = layoutFloat(child, o::hardcodedWidth);
        height = UWindow::queryPreferredHeight(&child, width);
    } else if (child.hardcodedHeightSet) {
        height = layoutFloat(child, o::hardcodedHeight);
        width = UWindow::queryPreferredWidth(&child, height);
    } else {
        UWindow::queryPreferredSize(&child, width, height);
    }
    // A new child is written even at an unchanged size, so that its first pass configures it.
    if (width != layoutFloat(child, o::Width) || height != layoutFloat(child, o::Height) ||
        child.needsReady) {
        // bConfigured is not set here, so the parent's next reconfiguration measures the child
        // again.
        setLayoutFloat(child, o::Width, width);
        setLayoutFloat(child, o::Height, height);
        setLayoutFlag(child, o::bNeedsReconfigure, true);
    }
}

} // namespace

void UWindow::layout(UWindow* window) {
    if (window)
        layoutAt(window, 0);
}

// The window must not be null. A hidden one is skipped with its whole subtree, and its marks wait
// until it is shown.
void UWindow::layoutAt(UWindow* window, int depth) {
    if (!window->isVisible())
        return;
    // A window without a parent is placed as the root.
    if (UWindow* parent = window->parentWindow())
        layoutPlaceChild(*window, *parent);
    else
        layoutPlaceRoot(*window);
    // Read after placement, which may raise the flag, and cleared before the handler, so that a
    // request made inside configurationChanged survives to the next pass. The local copy still
    // tells the children that this window was reconfigured.
    const bool reconfigured = scriptBoolAt(*window, o::bNeedsReconfigure);
    if (reconfigured) {
        setLayoutFlag(*window, o::bNeedsReconfigure, false);
        window->configurationChanged();
    }
    // Handlers may relink or destroy children: each walk reads the next sibling before the step.
    UWindow* child = window->firstChildWindow();
    // The count ends the walk even if the sibling links form a loop.
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        UWindow* next = child->nextSiblingWindow();
        if (!child->pendingKill)
            layoutSizeChild(*child, reconfigured);
        child = next;
    }
    // All children are sized before the first is laid out. The list is read afresh, since the
    // sizing handlers may have changed it. At the depth limit children are sized but not entered.
    child = depth < maxTreeDepth ? window->firstChildWindow() : nullptr;
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        UWindow* next = child->nextSiblingWindow();
        if (!child->pendingKill)
            layoutAt(child, depth + 1);
        child = next;
    }
    // Comes after the children, so descendants are ready before their parent. The flag must last
    // until here because layoutSizeChild uses it to recognise a new child; clearing it before the
    // call keeps the event from repeating.
    if (window->needsReady && !window->pendingKill) {
        window->needsReady = 0;
        window->windowReady();
    }
}

// A hardcoded extent beats the argument, and filling beats both: for width 200, hardcoded 120 and
// a fill width of 370, the result is 370, or 120 without fill. Filling also drops the position on
// that axis. layoutX and layoutY follow only in the next pass.
void UWindow::configure(UWindow* window, float x, float y, float width, float height) {
    if (window->hardcodedWidthSet)
        width = layoutFloat(*window, o::hardcodedWidth);
    if (window->hardcodedHeightSet)
        height = layoutFloat(*window, o::hardcodedHeight);
    if (const UWindow* parent = window->parentWindow()) {
        if (scriptValueAt<uint8_t>(*window, o::winHAlign) == alignFill) {
            width = layoutFillWidth(*parent, *window);
            x = 0.0f;
        }
        if (scriptValueAt<uint8_t>(*window, o::winVAlign) == alignFill) {
            height = layoutFillHeight(*parent, *window);
            y = 0.0f;
        }
    }
    setLayoutFloat(*window, o::X, x);
    setLayoutFloat(*window, o::Y, y);
    setLayoutFloat(*window, o::Width, width);
    setLayoutFloat(*window, o::Height, height);
    // bConfigured keeps the parent's sizing step from replacing this size, and clearing
    // bNeedsQuery drops a pending query that would do so regardless.
    setLayoutFlag(*window, o::bConfigured, true);
    setLayoutFlag(*window, o::bNeedsQuery, false);
    setLayoutFlag(*window, o::bNeedsReconfigure, true);
}

// The background's size is the starting answer, which the window may change. The flags passed
// along tell it which extents are fixed. With both extents hardcoded the window is not asked at
// all.
void UWindow::queryPreferredSize(UWindow* window, float& width, float& height) {
    const float fixedWidth = layoutFloat(*window, o::hardcodedWidth);
    const float fixedHeight = layoutFloat(*window, o::hardcodedHeight);
    if (window->hardcodedWidthSet && window->hardcodedHeightSet) {
        width = fixedWidth;
        height = fixedHeight;
    } else {
        UObject* background = scriptValueAt<UObject*>(*window, o::Background);
        width = window->hardcodedWidthSet ? fixedWidth : textureWidth(background);
        height = window->hardcodedHeightSet ? fixedHeight : textureHeight(background);
        window->parentRequestedPreferredSize(window->hardcodedWidthSet, width, window->hardcodedHeightSet,
                                             height);
        // The handler can write to both extents, so the hardcoded ones are put back.
        if (window->hardcodedWidthSet)
            width = fixedWidth;
        if (window->hardcodedHeightSet)
            height = fixedHeight;
    }
    setLayoutFloat(*window, o::lastQueryWidth, width);
    setLayoutFloat(*window, o::lastQueryHeight, height);
}

// The height is passed as fixed, and a change the handler makes to it stays in the local copy. A
// hardcoded width is returned without asking the window, whatever the height. Only lastQueryWidth
// is recorded.
float UWindow::queryPreferredWidth(UWindow* window, float height) {
    float width = layoutFloat(*window, o::hardcodedWidth);
    if (!window->hardcodedWidthSet) {
        width = textureWidth(scriptValueAt<UObject*>(*window, o::Background));
        window->parentRequestedPreferredSize(false, width, true, height);
    }
    setLayoutFloat(*window, o::lastQueryWidth, width);
    return width;
}

// The mirror case: the width is fixed and the height is asked for, starting from the background's
// height.
float UWindow::queryPreferredHeight(UWindow* window, float width) {
    float height = layoutFloat(*window, o::hardcodedHeight);
    if (!window->hardcodedHeightSet) {
        height = textureHeight(scriptValueAt<UObject*>(*window, o::Background));
        window->parentRequestedPreferredSize(true, width, false, height);
    }
    setLayoutFloat(*window, o::lastQueryHeight, height);
    return height;
}

// The window may leave the starting 1 as it is. Answers below 1 are raised, so 0.5 becomes 1 while
// 8 stays 8.
void UWindow::queryGranularity(UWindow* window, float& horizontal, float& vertical) {
    horizontal = 1.0f;
    vertical = 1.0f;
    window->parentRequestedGranularity(horizontal, vertical);
    // Written so that NaN comes out as 1 as well.
    horizontal = horizontal >= 1.0f ? horizontal : 1.0f;
    vertical = vertical >= 1.0f ? vertical : 1.0f;
}

// Without a parent nothing happens. The area is in the window's own coordinates.
void UWindow::askParentToShowArea(UWindow* window, float x, float y, float width, float height) {
    if (UWindow* parent = window->parentWindow())
        parent->childRequestedShowArea(window, x, y, width, height);
}

// Stores the value and the mark that makes it count, but leaves Width alone: that changes when the
// window is next sized or configured. The parent is asked as well, since its own layout may depend
// on this size.
void UWindow::setHardcodedWidth(UWindow* window, float width) {
    setLayoutFloat(*window, o::hardcodedWidth, width);
    window->hardcodedWidthSet = 1;
    setLayoutFlag(*window, o::bNeedsReconfigure, true);
    askParentForReconfigure(window);
}

// Independent of the width: with only the height hardcoded, the width is still queried to go with
// it.
void UWindow::setHardcodedHeight(UWindow* window, float height) {
    setLayoutFloat(*window, o::hardcodedHeight, height);
    window->hardcodedHeightSet = 1;
    setLayoutFlag(*window, o::bNeedsReconfigure, true);
    askParentForReconfigure(window);
}

} // namespace hv::extension
