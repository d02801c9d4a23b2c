/*
 * Frames its visible children with a border of up to nine textures. The children share one inner
 * rectangle, the window's area less four margins, and the same margins are added to the largest
 * child when the preferred size is asked for, so measuring and placing agree. The margins can be
 * stored directly or derived from the border textures by marginsFromBorder. A child's request for
 * reconfiguration marks the border too, so that the next layout pass hands out the inner rectangle
 * again.
 */
#include "extension/widgets/UBorderWindow.h"

#include "core/ScriptValues.h"
#include "extension/WindowResources.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/ChildWalks.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace borderSlots = offsets::BorderWindow;
namespace g = offsets::GC;
namespace w = offsets::Window;

namespace {

struct Margins {
    float left, right, top, bottom;
};

Margins marginsOf(const UBorderWindow& border) {
    return {
        scriptValueAt<float>(border, borderSlots::childLeftMargin), scriptValueAt<float>(border, borderSlots::childRightMargin),
        scriptValueAt<float>(border, borderSlots::childTopMargin), scriptValueAt<float>(border, borderSlots::childBottomMargin)};
}

UObject* textureAt(const UBorderWindow& border, std::uint64_t offset) {
    return scriptValueAt<UObject*>(border, offset);
}

} // namespace

// The natives address this table by position: 0 to 8 are the border textures, 9 to 13 the cursors
// and 14 to 17 the float margins. Reordering it would make them write values into the wrong
// properties, even floats into object slots.
const std::array<std::uint64_t const*, 18>& UBorderWindow::borderPropertyRefs() {
    static const std::array<std::uint64_t const*, 18> refs{
        &borderSlots::borderTopLeft,  &borderSlots::borderTopRight,   &borderSlots::borderBottomLeft, &borderSlots::borderBottomRight,
        &borderSlots::borderLeft,     &borderSlots::borderRight,      &borderSlots::borderTop,        &borderSlots::borderBottom,
        &borderSlots::center,         &borderSlots::MoveCursor,       &borderSlots::hMoveCursor,      &borderSlots::vMoveCursor,
        &borderSlots::tlMoveCursor,   &borderSlots::trMoveCursor,     &borderSlots::childLeftMargin,  &borderSlots::childRightMargin,
        &borderSlots::childTopMargin, &borderSlots::childBottomMargin};
    return refs;
}

// Each margin is the larger of one corner and the edge on that side: a top left corner 12 wide
// beside a left edge 8 wide gives a left margin of 12. Margins stored earlier are overwritten, and
// asking for a new layout is left to the caller.
void UBorderWindow::marginsFromBorder() {
    const auto widest = [this](std::uint64_t a, std::uint64_t c) {
        return std::max(textureWidth(textureAt(*this, a)), textureWidth(textureAt(*this, c)));
    };
    const auto highest = [this](std::uint64_t a, std::uint64_t c) {
        return std::max(textureHeight(textureAt(*this, a)), textureHeight(textureAt(*this, c)));
    };
    setScriptValueAt(*this, borderSlots::childLeftMargin, widest(borderSlots::borderTopLeft, borderSlots::borderLeft));
    setScriptValueAt(*this, borderSlots::childRightMargin, widest(borderSlots::borderTopRight, borderSlots::borderRight));
    setScriptValueAt(*this, borderSlots::childTopMargin, highest(borderSlots::borderTopLeft, borderSlots::borderTop));
    setScriptValueAt(*this, borderSlots::childBottomMargin, highest(borderSlots::borderBottomLeft, borderSlots::borderBottom));
}

// Children lie over one another, so the largest counts and not the sum: with side margins of 4,
// children 50 and 70 wide give 78. A given width of 100 leaves 92, at which the children are asked
// for their height. Without visible children the margins alone remain.
void UBorderWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                                 float& height) {
    const Margins m = marginsOf(*this);
    float widest = 0.0f;
    float highest = 0.0f;
    forEachVisibleChild(*this, [&](UWindow* child) {
        if (widthGiven) {
            highest =
                std::max(highest, queryPreferredHeight(child, std::max(0.0f, width - m.left - m.right)));
        } else {
            float childWidth = 0.0f;
            float childHeight = 0.0f;
            queryPreferredSize(child, childWidth, childHeight);
            widest = std::max(widest, childWidth);
            highest = std::max(highest, childHeight);
        }
    });
    // A dimension the caller has given is left as it came, even though the children may have been
    // measured in it.
    if (!widthGiven)
        width = m.left + widest + m.right;
    if (!heightGiven)
        height = m.top + highest + m.bottom;
    UWindow::parentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

// The mark makes layoutAt call configurationChanged, which configures the children anew; without
// it the request would go up while this window might keep its old arrangement.
bool UBorderWindow::childRequestedReconfiguration(UObject* child) {
    setScriptValueAt(*this, w::bNeedsReconfigure, uint32_t{1});
    return UWindow::childRequestedReconfiguration(child);
}

// Runs before layoutAt sizes and visits the children. configure marks them as configured, so the
// rectangle given here is not replaced by their preferred size in that pass.
void UBorderWindow::configurationChanged() {
    const Margins m = marginsOf(*this);
    // A window 10 wide with two margins of 8 gives its children a width of 0, not -6.
    const float innerWidth = std::max(0.0f, width() - m.left - m.right);
    const float innerHeight = std::max(0.0f, height() - m.top - m.bottom);
    forEachVisibleChild(*this,
                        [&](UWindow* child) { configure(child, m.left, m.top, innerWidth, innerHeight); });
    UWindow::configurationChanged();
}

void UBorderWindow::draw(UObject* gcObject) {
    drawBackground(gcObject);
    const BorderTextures pieces{textureAt(*this, borderSlots::borderTopLeft),
                                textureAt(*this, borderSlots::borderTopRight),
                                textureAt(*this, borderSlots::borderBottomLeft),
                                textureAt(*this, borderSlots::borderBottomRight),
                                textureAt(*this, borderSlots::borderLeft),
                                textureAt(*this, borderSlots::borderRight),
                                textureAt(*this, borderSlots::borderTop),
                                textureAt(*this, borderSlots::borderBottom),
                                textureAt(*this, borderSlots::center)};
    const bool anyPiece = pieces.topLeft || pieces.topRight || pieces.bottomLeft || pieces.bottomRight ||
                          pieces.left || pieces.right || pieces.top || pieces.bottom || pieces.centre;
    // Without a usable drawing context the border is skipped, but the draw message at the end is
    // still sent.
    auto* gc = dynamic_cast<UGC*>(gcObject);
    if (gc && anyPiece) {
        const uint8_t style = scriptValueAt<uint8_t>(*this, borderSlots::borderStyle);
        // A stored style of 0 is drawn as style 1.
        gc->setStyle(style == 0 ? uint8_t{1} : style);
        setScriptValueAt(*gc, g::bSmoothed, uint32_t{scriptBoolAt(*this, borderSlots::bSmoothBorder) ? 1u : 0u});
        setScriptValueAt(*gc, g::tileColor, scriptValueAt<Color>(*this, w::tileColor));
        gc->drawBorders(pieces, 0.0f, 0.0f, width(), height());
        // Resets the context from the window after the border's style, smoothing and colour were
        // set, before it goes on to sendDrawWindow.
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    sendDrawWindow(gcObject);
}

} // namespace hv::extension
