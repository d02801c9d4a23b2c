/*
 * Lays out a window tree from the top down. For a visible window, layoutAt first fixes its place
 * against its parent, then delivers a pending configuration change, sizes its children, descends
 * into them and finally reports the window ready. Other calls steer the pass through flags kept in
 * the window: configure and the hardcoded setters raise bNeedsReconfigure, which the pass clears
 * as it acts on it. Preferred sizes are found by asking the window through its virtual handlers. X
 * and Y hold a window's offsets, while layoutX and layoutY hold the resulting position relative to
 * its parent.
 */
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/VirtualScreen.h"
#include "extension/WindowResources.h"
#include "extension/WindowTree.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace o = offsets::Window;

namespace {

float floatAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<float>(window, offset);
}
void setFloat(UWindow& window, std::uint64_t offset, float value) {
    setScriptValueAt(window, offset, value);
}
void setFlag(UWindow& window, std::uint64_t offset, bool value) {
    setScriptValueAt(window, offset, uint32_t{value ? 1u : 0u});
}

// Alignment codes of winHAlign and winVAlign.
enum Align : uint8_t { alignStart = 0, alignCentre = 1, alignEnd = 2, alignFill = 3 };

// The width a filling child of the parent gets: the root's children fill the whole virtual screen.
float fillWidth(const UWindow& parent, const UWindow& child) {
    const float extent = &parent == guiState().root ? virtualScreenWidth() : floatAt(parent, o::Width);
    return std::max(0.0f, extent - floatAt(child, o::hMargin0) - floatAt(child, o::hMargin1));
}
// The root needs no case of its own here, since placeRoot already gives it the full virtual screen
// height.
float fillHeight(const UWindow& parent, const UWindow& child) {
    return std::max(0.0f, floatAt(parent, o::Height) - floatAt(child, o::vMargin0) - floatAt(child, o::vMargin1));
}

// Where a window of `size` starts in a parent `extent` long; `offset` is its X or Y.
float alignedPosition(uint8_t align, float extent, float size, float startMargin, float endMargin, float offset) {
    // With extent 200, size 50, end margin 10 and offset 5, the end case gives 135: a positive
    // offset moves the window inwards, away from the far edge. Centring gives 75 and takes neither
    // margins nor offset into account. A code outside the enum is treated as start.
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
void placeRoot(UWindow& root) {
    const GuiState& state = guiState();
    const float scale = guiScale();
    const float width = rootWindowWidth();
    const float height = virtualScreenHeight();
    // Written on a change of size alone, so an unchanged screen does not raise bNeedsReconfigure
    // on each pass.
    if (floatAt(root, o::Width) != width || floatAt(root, o::Height) != height) {
        setFloat(root, o::X, 0.0f);
        setFloat(root, o::Y, 0.0f);
        setFloat(root, o::Width, width);
        setFloat(root, o::Height, height);
        setFlag(root, o::bConfigured, true);
        setFlag(root, o::bNeedsReconfigure, true);
    }
    // The rounding happens in screen pixels, before the division by the scale, so the root starts
    // on a whole pixel. A screen 1921 wide with a root of 640 at scale 2 leaves 641; half of that,
    // 320.5, rounds to 321 and becomes 160.5 in window units.
    root.layoutX = std::round((state.screenWidth - width * scale) * 0.5f) / scale;
    root.layoutY = std::round((state.screenHeight - height * scale) * 0.5f) / scale;
}

// Reads the parent's current Width and Height, so the parent has to be placed before its children;
// layoutAt keeps that order.
void placeChild(UWindow& window, const UWindow& parent) {
    const uint8_t hAlign = scriptValueAt<uint8_t>(window, o::winHAlign);
    const uint8_t vAlign = scriptValueAt<uint8_t>(window, o::winVAlign);
    float width = floatAt(window, o::Width);
    float height = floatAt(window, o::Height);
    if (hAlign == alignFill) {
        setFloat(window, o::X, 0.0f);
        width = fillWidth(parent, window);
    }
    if (vAlign == alignFill) {
        setFloat(window, o::Y, 0.0f);
        height = fillHeight(parent, window);
    }
    // On an axis that does not fill, the local size still equals the stored one, so the comparison
    // picks up changes of the filled axis. Without it a filling window would be reconfigured on
    // each pass.
    if ((hAlign == alignFill || vAlign == alignFill) &&
        (width != floatAt(window, o::Width) || height != floatAt(window, o::Height))) {
        setFloat(window, o::Width, width);
        setFloat(window, o::Height, height);
        setFlag(window, o::bNeedsReconfigure, true);
    }
    // The root's children may reach sideways over the whole virtual screen around the 4:3 root.
    float bandStart = 0.0f;
    float bandSpan = floatAt(parent, o::Width);
    if (&parent == guiState().root) {
        // With a root 640 wide in a virtual screen of 854, spare is 214, so the band starts at
        // -107 and spans 854. A start-aligned child without margin or offset then lands at -107,
        // the left edge of the screen. With a negative spare the band stays that of the root.
        const float spare = virtualScreenWidth() - bandSpan;
        if (spare >= 0.0f) {
            bandStart = -std::round(spare * 0.5f);
            bandSpan += spare;
        }
    }
    window.layoutX = bandStart + alignedPosition(hAlign, bandSpan, width, floatAt(window, o::hMargin0),
                                                 floatAt(window, o::hMargin1), floatAt(window, o::X));
    window.layoutY = alignedPosition(vAlign, floatAt(parent, o::Height), height, floatAt(window, o::vMargin0),
                                     floatAt(window, o::vMargin1), floatAt(window, o::Y));
}

// Step 5 of the pass: a child asked to be queried, or one the parent's reconfiguration (or its first pass)
// reaches while nothing configured it, gets its preferred size.
void sizeChild(UWindow& child, bool parentReconfigured) {
    // The request is cleared before the child is queried, so one raised by a handler during the
    // query is kept for a later pass.
    const bool asked = scriptBoolAt(child, o::bNeedsQuery);
    setFlag(child, o::bNeedsQuery, false);
    if (!asked && (!(parentReconfigured || child.needsReady) || scriptBoolAt(child, o::bConfigured)))
        return;
    float width = 0.0f;
    float height = 0.0f;
    // With both sizes fixed the child is not asked at all, and its last query values stay as they
    // were.
    if (child.hardcodedWidthSet && child.hardcodedHeightSet) {
        width = floatAt(child, o::hardcodedWidth);
        height = floatAt(child, o::hardcodedHeight);
    } else if (child.hardcodedWidthSet) {
        width = floatAt(child, o::hardcodedWidth);
        height = UWindow::queryPreferredHeight(&child, width);
    } else if (child.hardcodedHeightSet) {
        height = floatAt(child, o::hardcodedHeight);
        width = UWindow::queryPreferredWidth(&child, height);
    } else {
        UWindow::queryPreferredSize(&child, width, height);
    }
    // A new child is written even at an unchanged size, so that its first pass configures it.
    if (width != floatAt(child, o::Width) || height != floatAt(child, o::Height) || child.needsReady) {
        setFloat(child, o::Width, width);
        setFloat(child, o::Height, height);
        // layoutAt descends after this walk, so a visible child normally handles the flag in the
        // same pass. A hidden child keeps it until it is shown.
        setFlag(child, o::bNeedsReconfigure, true);
    }
}

} // namespace

void UWindow::layout(UWindow* window) {
    if (window)
        layoutAt(window, 0);
}

void UWindow::layoutAt(UWindow* window, int depth) {
    if (!window->isVisible())
        return;
    if (UWindow* parent = window->parentWindow())
        placeChild(*window, *parent);
    else
        placeRoot(*window);
    const bool reconfigured = scriptBoolAt(*window, o::bNeedsReconfigure);
    if (reconfigured) {
        // Cleared before the handler runs, so that a handler which marks the window again gets
        // another configuration instead of losing it.
        setFlag(*window, o::bNeedsReconfigure, false);
        window->configurationChanged();
    }
    // Handlers may relink or destroy children: each walk reads the next sibling before the step.
    UWindow* child = window->firstChildWindow();
    // The count ends the walk even if the sibling links form a loop.
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        UWindow* next = child->nextSiblingWindow();
        if (!child->pendingKill)
            sizeChild(*child, reconfigured);
        child = next;
    }
    // The first child is read again because the sizing walk may have changed the list. At the
    // depth limit children are still sized but no longer laid out.
    child = depth < maxTreeDepth ? window->firstChildWindow() : nullptr;
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        UWindow* next = child->nextSiblingWindow();
        if (!child->pendingKill)
            layoutAt(child, depth + 1);
        child = next;
    }
    // Comes after the descent, when the subtree has been through its pass, and the mark is cleared
    // first so that a layout started from windowReady does not report the window again. sizeChild
    // relies on the mark still being set when the parent reaches a new child.
    if (window->needsReady && !window->pendingKill) {
        window->needsReady = 0;
        window->windowReady();
    }
}

// A hardcoded size overrides the requested one, and filling overrides both: a request of 100 with
// a hardcoded 80 in a parent 300 wide ends at 300 when the window fills without margins. The
// position on screen follows in the next layout pass.
void UWindow::configure(UWindow* window, float x, float y, float width, float height) {
    if (window->hardcodedWidthSet)
        width = floatAt(*window, o::hardcodedWidth);
    if (window->hardcodedHeightSet)
        height = floatAt(*window, o::hardcodedHeight);
    if (const UWindow* parent = window->parentWindow()) {
        if (scriptValueAt<uint8_t>(*window, o::winHAlign) == alignFill) {
            width = fillWidth(*parent, *window);
            x = 0.0f;
        }
        if (scriptValueAt<uint8_t>(*window, o::winVAlign) == alignFill) {
            height = fillHeight(*parent, *window);
            y = 0.0f;
        }
    }
    setFloat(*window, o::X, x);
    setFloat(*window, o::Y, y);
    setFloat(*window, o::Width, width);
    setFloat(*window, o::Height, height);
    // bConfigured stops sizeChild from replacing this size with the preferred one when the parent
    // is reconfigured, and dropping bNeedsQuery cancels a query still waiting.
    setFlag(*window, o::bConfigured, true);
    setFlag(*window, o::bNeedsQuery, false);
    setFlag(*window, o::bNeedsReconfigure, true);
}

void UWindow::queryPreferredSize(UWindow* window, float& width, float& height) {
    const float fixedWidth = floatAt(*window, o::hardcodedWidth);
    const float fixedHeight = floatAt(*window, o::hardcodedHeight);
    if (window->hardcodedWidthSet && window->hardcodedHeightSet) {
        width = fixedWidth;
        height = fixedHeight;
    } else {
        // The background texture supplies the starting size, which the window's handler may then
        // change.
        UObject* background = scriptValueAt<UObject*>(*window, o::Background);
        width = window->hardcodedWidthSet ? fixedWidth : textureWidth(background);
        height = window->hardcodedHeightSet ? fixedHeight : textureHeight(background);
        window->parentRequestedPreferredSize(window->hardcodedWidthSet, width, window->hardcodedHeightSet, height);
        // The handler gets both sizes by reference, so a fixed one is put back in case it was
        // changed.
        if (window->hardcodedWidthSet)
            width = fixedWidth;
        if (window->hardcodedHeightSet)
            height = fixedHeight;
    }
    setFloat(*window, o::lastQueryWidth, width);
    setFloat(*window, o::lastQueryHeight, height);
}

// A fixed width is returned without asking the handler. The height is a local copy, so what the
// handler does to it does not reach the caller.
float UWindow::queryPreferredWidth(UWindow* window, float height) {
    float width = floatAt(*window, o::hardcodedWidth);
    if (!window->hardcodedWidthSet) {
        width = textureWidth(scriptValueAt<UObject*>(*window, o::Background));
        window->parentRequestedPreferredSize(false, width, true, height);
    }
    setFloat(*window, o::lastQueryWidth, width);
    return width;
}

float UWindow::queryPreferredHeight(UWindow* window, float width) {
    float height = floatAt(*window, o::hardcodedHeight);
    if (!window->hardcodedHeightSet) {
        height = textureHeight(scriptValueAt<UObject*>(*window, o::Background));
        window->parentRequestedPreferredSize(true, width, false, height);
    }
    setFloat(*window, o::lastQueryHeight, height);
    return height;
}

// Both steps start at 1, and the handler can only raise them: an answer of 8 stays 8, while 0 or
// 0.25 becomes 1.
void UWindow::queryGranularity(UWindow* window, float& horizontal, float& vertical) {
    horizontal = 1.0f;
    vertical = 1.0f;
    window->parentRequestedGranularity(horizontal, vertical);
    // Written so that NaN comes out as 1 as well.
    horizontal = horizontal >= 1.0f ? horizontal : 1.0f;
    vertical = vertical >= 1.0f ? vertical : 1.0f;
}

void UWindow::askParentToShowArea(UWindow* window, float x, float y, float width, float height) {
    if (UWindow* parent = window->parentWindow())
        parent->childRequestedShowArea(window, x, y, width, height);
}

// Width itself is untouched here; the fixed value takes effect when sizeChild, configure or a
// query reads it. The separate mark lets 0 count as a fixed width.
void UWindow::setHardcodedWidth(UWindow* window, float width) {
    setFloat(*window, o::hardcodedWidth, width);
    window->hardcodedWidthSet = 1;
    setFlag(*window, o::bNeedsReconfigure, true);
    askParentForReconfigure(window);
}

void UWindow::setHardcodedHeight(UWindow* window, float height) {
    setFloat(*window, o::hardcodedHeight, height);
    window->hardcodedHeightSet = 1;
    setFlag(*window, o::bNeedsReconfigure, true);
    askParentForReconfigure(window);
}

} // namespace hv::extension
