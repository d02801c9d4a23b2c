// Which scrollbars a scroll area shows, worked out pass by pass from the clip window's overflow.
#include "core/ScriptValues.h"
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/UClipWindow.h"
#include "extension/widgets/UScrollAreaWindow.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace a = offsets::ScrollAreaWindow;

namespace {

// A bar's manager takes part in the layout when it is a window shown by its own flag.
UWindow* presentManager(const UWindow& area, std::uint64_t offset) {
    // The flag tested here is the one enableScrolling requests for the manager, so a switched-off
    // bar leaves the layout entirely, while a bar that is merely not needed stays in it with zero
    // thickness.
    UWindow* manager = liveWindow(scriptValueAt<UObject*>(area, offset));
    return manager && manager->isVisible() ? manager : nullptr;
}

// The bars' states while the passes run.
struct BarStates {
    // A bar that is not hideable keeps its starting show state through all passes; flipForOverflow
    // touches only hideable ones.
    bool hHideable = false;
    bool vHideable = false;
    bool hShow = false;
    bool vShow = false;
};

// One decision after a pass: true when a state flipped and another pass is due.
bool flipForOverflow(BarStates& bars, bool overH, bool overV) {
    // At most one state flips per call, because showing or dropping a bar changes the room left on
    // the other axis and makes both overflow answers stale. Missing room across is served first.
    if (bars.hHideable && !bars.hShow && overH) {
        bars.hShow = true;
        return true;
    }
    if (bars.hHideable && !bars.vHideable) {
        if (overH || !bars.hShow)
            return false;
        bars.hShow = false;
        return true;
    }
    // Both bars can go. Without vertical overflow an unneeded horizontal bar is dropped first and
    // the vertical one on a later pass; with it, the vertical bar is brought in before an unneeded
    // horizontal one is dropped.
    if (bars.hHideable && bars.vHideable) {
        if (!overV) {
            if (bars.hShow && !overH) {
                bars.hShow = false;
                return true;
            }
            if (bars.vShow) {
                bars.vShow = false;
                return true;
            }
            return false;
        }
        if (!bars.vShow) {
            bars.vShow = true;
            return true;
        }
        if (bars.hShow && !overH) {
            bars.hShow = false;
            return true;
        }
        return false;
    }
    if (bars.vHideable) {
        if (overV != bars.vShow) {
            bars.vShow = overV;
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

// With configure false this only answers a preferred size through width and height; with it true
// the parts are placed and both references stay unwritten. Both modes run the same passes, so a
// size query and the later placement decide about the bars by the same rules.
void UScrollAreaWindow::layoutScrollArea(bool widthGiven, float& width, bool heightGiven, float& height,
                                         bool configure) {
    UWindow* hManager = presentManager(*this, a::hScaleMgr);
    UWindow* vManager = presentManager(*this, a::vScaleMgr);
    auto* clip = dynamic_cast<UClipWindow*>(liveWindow(scriptValueAt<UObject*>(*this, a::ClipWindow)));
    if (clip && !clip->isVisible())
        clip = nullptr;
    // Without a visible clip there is nothing to scroll: placement collapses the bars to nothing,
    // and a size query answers 10 by 10 even for a dimension that was given.
    if (!clip) {
        if (configure) {
            for (UWindow* manager : {hManager, vManager})
                if (manager)
                    UWindow::configure(manager, 0.0f, 0.0f, 0.0f, 0.0f);
        } else {
            width = 10.0f;
            height = 10.0f;
        }
        return;
    }

    const float marginW = scriptValueAt<float>(*this, a::marginWidth);
    const float marginH = scriptValueAt<float>(*this, a::marginHeight);
    const float distance = scriptValueAt<float>(*this, a::scrollbarDistance);
    float hBar = 0.0f;
    float hExtra = 0.0f;
    if (hManager) {
        float unused = 0.0f;
        // Only the thickness matters here, the height of the horizontal bar and the width of the
        // vertical one; the length follows the clip later.
        queryPreferredSize(hManager, unused, hBar);
        hExtra = distance + hBar;
    }
    float vBar = 0.0f;
    float vExtra = 0.0f;
    if (vManager) {
        float unused = 0.0f;
        queryPreferredSize(vManager, vBar, unused);
        vExtra = distance + vBar;
    }

    const bool hide = scriptBoolAt(*this, a::bHideScrollbars);
    BarStates bars;
    bars.hHideable = hide && hManager;
    bars.vHideable = hide && vManager;
    // A bar that cannot hide is shown from the start. A hideable one starts from the last result,
    // so an unchanged layout usually settles in the first pass.
    bars.hShow = hManager && (!bars.hHideable || scriptBoolAt(*this, a::bHLastShow));
    bars.vShow = vManager && (!bars.vHideable || scriptBoolAt(*this, a::bVLastShow));
    // One pass for each combination of bar states: 4 with two hideable bars, 2 with one. Without
    // hiding no state can flip, so the first pass ends the loop.
    const int passLimit = hide ? 1 << ((hManager ? 1 : 0) + (vManager ? 1 : 0)) : 1;

    const float availW = widthGiven ? width - 2.0f * marginW : 0.0f;
    const float availH = heightGiven ? height - 2.0f * marginH : 0.0f;
    ClipSizeAndOverflow clipSize;
    for (int pass = 1;; ++pass) {
        // Flips can chase each other when one bar causes the overflow that calls for the other.
        // Past the limit all hideable bars are shown and the clip is measured one last time, which
        // guarantees an end.
        const bool closing = pass > passLimit;
        if (closing) {
            bars.hShow = bars.hShow || bars.hHideable;
            bars.vShow = bars.vShow || bars.vHideable;
        }
        // A bar takes room only from a dimension that is given. With width 200, margin 3, distance
        // 3 and a vertical bar 16 wide, availW is 194 and clipW is 194 - 19 = 175.
        const float clipW = widthGiven && bars.vShow ? availW - vExtra : availW;
        const float clipH = heightGiven && bars.hShow ? availH - hExtra : availH;
        clipSize = clip->clipSizeAndOverflow(widthGiven, clipW, heightGiven, clipH);
        if (closing || !flipForOverflow(bars, clipSize.horizontalOverflow, clipSize.verticalOverflow))
            break;
    }
    // Size queries store the result too, so they also set the starting point of the next layout.
    setBoolAt(*this, a::bHLastShow, bars.hShow);
    setBoolAt(*this, a::bVLastShow, bars.vShow);

    const float prefW = clipSize.width;
    const float prefH = clipSize.height;
    if (configure) {
        // A bar that is not shown gets zero thickness instead of being made invisible; an
        // invisible manager would be left out by presentManager and could not come back on
        // overflow.
        if (hManager)
            UWindow::configure(hManager, marginW, marginH + prefH + distance, prefW,
                               bars.hShow ? hBar : 0.0f);
        if (vManager)
            UWindow::configure(vManager, marginW + prefW + distance, marginH, bars.vShow ? vBar : 0.0f,
                               prefH);
        UWindow::configure(clip, marginW, marginH, prefW, prefH);
        return;
    }
    if (!widthGiven)
        width = 2.0f * marginW + prefW + (bars.vShow ? vExtra : 0.0f);
    if (!heightGiven)
        height = 2.0f * marginH + prefH + (bars.hShow ? hExtra : 0.0f);
}

} // namespace hv::extension
