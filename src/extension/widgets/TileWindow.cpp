/*
 * Holds a tile window's defaults and its answers to layout requests. Size queries and
 * configuration share layoutTiles: a query passes on which sides are given, while a configuration
 * gives both and then applies the resulting placements to the children. A small table also turns a
 * preset number into orientation, directions and wrap.
 */
#include "extension/widgets/UTileWindow.h"

#include "core/ScriptValues.h"
#include "extension/widgets/ChildWalks.h"
#include "vm/offsets/Offsets.h"

#include <array>

namespace hv::extension {

namespace tileSlots = offsets::TileWindow;

void UTileWindow::initWindow() {
    // The defaults go in before the base initWindow, so whatever runs from there already finds
    // them. They give wrapped rows with stretched tiles of equal height; bFillParent has no effect
    // until bWrap is switched off.
    setScriptValueAt(*this, tileSlots::orientation, uint8_t{0});
    setScriptValueAt(*this, tileSlots::hDirection, uint8_t{0});
    setScriptValueAt(*this, tileSlots::vDirection, uint8_t{0});
    setScriptValueAt(*this, tileSlots::hMargin, 3.0f);
    setScriptValueAt(*this, tileSlots::vMargin, 3.0f);
    setScriptValueAt(*this, tileSlots::minorSpacing, 1.0f);
    setScriptValueAt(*this, tileSlots::majorSpacing, 1.0f);
    setScriptValueAt(*this, tileSlots::hChildAlign, uint8_t{3});
    setScriptValueAt(*this, tileSlots::vChildAlign, uint8_t{3});
    setScriptValueAt(*this, tileSlots::bWrap, uint32_t{1});
    setScriptValueAt(*this, tileSlots::bFillParent, uint32_t{1});
    setScriptValueAt(*this, tileSlots::bEqualWidth, uint32_t{0});
    setScriptValueAt(*this, tileSlots::bEqualHeight, uint32_t{1});
    UWindow::initWindow();
}

void UTileWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                               float& height) {
    layoutTiles(widthGiven, width, heightGiven, height);
}

void UTileWindow::parentRequestedGranularity(float& horizontal, float& vertical) {
    // The base answer stands on an axis whose equal flag is off, and on both when no child is
    // visible.
    UWindow::parentRequestedGranularity(horizontal, vertical);
    const UWindow* last = lastVisibleChild(*this);
    if (!last)
        return;
    const bool rows = scriptValueAt<uint8_t>(*this, tileSlots::orientation) != 1;
    // Equal sizes let the last child speak for all. In rows, tiles 50 wide and 20 high with minor
    // spacing 1 and major spacing 4 give 51 across and 24 down; in columns the two spacings swap.
    const float minor = scriptValueAt<float>(*this, tileSlots::minorSpacing);
    const float major = scriptValueAt<float>(*this, tileSlots::majorSpacing);
    // One tile and the gap to the next, so that a clip window scrolls tile by tile.
    if (scriptBoolAt(*this, tileSlots::bEqualWidth))
        horizontal = last->width() + (rows ? minor : major);
    if (scriptBoolAt(*this, tileSlots::bEqualHeight))
        vertical = last->height() + (rows ? major : minor);
}

bool UTileWindow::childRequestedReconfiguration(UObject*) {
    return false;
}

void UTileWindow::configurationChanged() {
    float w = width();
    float h = height();
    // With both sides given, layoutTiles leaves w and h unchanged and fills in the positions.
    layoutTiles(true, w, true, h);
    // Configuring a child can lay this window out again and rebuild the placements.
    const std::vector<TilePlacement> copy = placements;
    // Each window is looked up again just before use, since configuring one child may end another;
    // a null result is skipped.
    for (const TilePlacement& p : copy)
        if (UWindow* child = liveWindow(p.window))
            configure(child, p.x, p.y, p.width, p.height);
}

TileArrangement tileArrangement(uint8_t preset) {
    static constexpr std::array<TileArrangement, 12> presets{{
        {0, 0, 0, false},
        {0, 1, 0, false},
        {1, 0, 0, false},
        {1, 0, 1, false},
        {0, 0, 0, true},
        {0, 0, 1, true},
        {0, 1, 0, true},
        {0, 1, 1, true},
        {1, 0, 0, true},
        {1, 1, 0, true},
        {1, 0, 1, true},
        {1, 1, 1, true},
    }};
    // A preset of 12 or more gets the same arrangement as preset 4.
    return preset < presets.size() ? presets[preset] : TileArrangement{0, 0, 0, true};
}

} // namespace hv::extension
