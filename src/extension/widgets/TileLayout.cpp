// The tile window's one layout routine: it answers size queries and places the children.
#include "extension/widgets/UTileWindow.h"

#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "extension/widgets/ChildWalks.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace tileSlots = offsets::TileWindow;

namespace {

// Without wrap every child stands in one line this long.
constexpr float unboundedLine = 1000000.0f;

// How a child is measured: at its own preferred size, or with one side fixed by this window and
// only the other side asked for.
enum class ChildQuery { natural, givenWidth, givenHeight };

// A copy of the window's properties, taken once per layout so that a child's handler changing one
// midway cannot mix two settings in one pass. minorSpacing lies between tiles along a line and
// majorSpacing between lines.
struct TileSettings {
    bool rows = true;
    bool fromRight = false;
    bool fromBottom = false;
    float hMargin = 0.0f;
    float vMargin = 0.0f;
    float minorSpacing = 0.0f;
    float majorSpacing = 0.0f;
    // Placing uses only the alignment across the line: vChildAlign in rows, hChildAlign in
    // columns. 1 centres, 2 moves to the far side, 3 stretches, and other values leave the tile at
    // the line's start.
    uint8_t hChildAlign = 0;
    uint8_t vChildAlign = 0;
    bool wrap = false;
    bool fillParent = false;
    bool equalWidth = false;
    bool equalHeight = false;
};

TileSettings settingsOf(const UTileWindow& tiles) {
    TileSettings s;
    // Only the exact value 1 selects columns; other values mean rows. The two directions likewise
    // reverse only on 1.
    s.rows = scriptValueAt<uint8_t>(tiles, tileSlots::orientation) != 1;
    s.fromRight = scriptValueAt<uint8_t>(tiles, tileSlots::hDirection) == 1;
    s.fromBottom = scriptValueAt<uint8_t>(tiles, tileSlots::vDirection) == 1;
    s.hMargin = scriptValueAt<float>(tiles, tileSlots::hMargin);
    s.vMargin = scriptValueAt<float>(tiles, tileSlots::vMargin);
    s.minorSpacing = scriptValueAt<float>(tiles, tileSlots::minorSpacing);
    s.majorSpacing = scriptValueAt<float>(tiles, tileSlots::majorSpacing);
    s.hChildAlign = scriptValueAt<uint8_t>(tiles, tileSlots::hChildAlign);
    s.vChildAlign = scriptValueAt<uint8_t>(tiles, tileSlots::vChildAlign);
    s.wrap = scriptBoolAt(tiles, tileSlots::bWrap);
    s.fillParent = scriptBoolAt(tiles, tileSlots::bFillParent);
    s.equalWidth = scriptBoolAt(tiles, tileSlots::bEqualWidth);
    s.equalHeight = scriptBoolAt(tiles, tileSlots::bEqualHeight);
    return s;
}

// Every size turned to an int is truncated toward zero, held to the int range (NaN as 0).
int32_t truncated(float value) {
    return floatToIntSaturated(value);
}

// Breaks the placements into lines no longer than the limit; each line starts `minCross` across.
std::vector<TileLine> breakIntoLines(const std::vector<TilePlacement>& placements, const TileSettings& s,
                                     float limit, int32_t minCross) {
    std::vector<TileLine> lines;
    TileLine line{minCross, 0, 0};
    const auto close = [&] {
        // Each tile added one spacing after itself, so closing takes the last one back. With
        // spacing 1, tiles of 10 and 20 run the length to 11, then 32, and the line closes at 31.
        lines.push_back(
            {line.cross, truncated(static_cast<float>(line.length) - s.minorSpacing), line.count});
    };
    for (const TilePlacement& p : placements) {
        const float main = s.rows ? p.width : p.height;
        const float cross = s.rows ? p.height : p.width;
        // The length already includes the gap before this tile: at limit 30, 11 + 20 is too long
        // and the 20 starts a new line. The count test keeps a tile longer than the limit from
        // closing an empty line; it gets a line of its own.
        if (line.count > 0 && static_cast<float>(line.length) + main > limit) {
            close();
            line = {minCross, 0, 1};
        } else {
            ++line.count;
        }
        // The fraction is dropped after each tile and not once at the end: with no spacing, two
        // tiles of 10.6 give 10, then 20, not 21.
        line.length = truncated(static_cast<float>(line.length) + s.minorSpacing + main);
        if (cross > static_cast<float>(line.cross))
            line.cross = truncated(cross);
    }
    // The last line is still open after the loop. Without placements nothing was counted and the
    // list stays empty.
    if (line.count > 0)
        close();
    return lines;
}

// Moves each placement to its place in a window of w x h, line by line.
void placeInLines(std::vector<TilePlacement>& placements, const std::vector<TileLine>& lines,
                  const TileSettings& s, float w, float h) {
    float curX = s.hMargin;
    float curY = s.vMargin;
    std::size_t line = 0;
    // Counts the tiles still to place on the current line, this one included. Placements carry no
    // line number, so they must be in the same order as when the lines were broken.
    int32_t left = lines.empty() ? 0 : lines[0].count;
    for (TilePlacement& p : placements) {
        if (line >= lines.size())
            break;
        const float k = static_cast<float>(lines[line].cross);
        const bool lastInLine = left <= 1;
        if (s.rows) {
            // The cursor runs from the margin in both directions, and a reversed side is mirrored
            // at the end: with h 100, curY 3 and a line of 20, the line's top is at 77.
            p.y = s.fromBottom ? h - (curY + k) : curY;
            p.x = s.fromRight ? w - (curX + p.width) : curX;
            if (s.vChildAlign == 1)
                p.y += static_cast<float>(truncated(k - p.height) / 2);
            else if (s.vChildAlign == 2)
                p.y += k - p.height;
            else if (s.vChildAlign == 3)
                p.height = k;
            if (lastInLine) {
                curX = s.hMargin;
                curY += k + s.majorSpacing;
            } else {
                // Stretching touched only the height, so the step along the line still uses the
                // width with which the lines were broken.
                curX += p.width + s.minorSpacing;
            }
        } else {
            p.y = s.fromBottom ? h - (curY + p.height) : curY;
            p.x = s.fromRight ? w - (curX + k) : curX;
            // The slack is halved as an int: a line of 25 and a tile of 20 move the tile by 2, not
            // 2.5.
            if (s.hChildAlign == 1)
                p.x += static_cast<float>(truncated(k - p.width) / 2);
            else if (s.hChildAlign == 2)
                p.x += k - p.width;
            else if (s.hChildAlign == 3)
                p.width = k;
            if (lastInLine) {
                curY = s.vMargin;
                curX += k + s.majorSpacing;
            } else {
                curY += p.height + s.minorSpacing;
            }
        }
        if (lastInLine && ++line < lines.size())
            left = lines[line].count;
        else
            --left;
    }
}

} // namespace

// A side marked as given is input and is left alone; the other is filled in. Only with both given
// are tiles moved to their places, otherwise the routine just measures.
void UTileWindow::layoutTiles(bool widthGiven, float& width, bool heightGiven, float& height) {
    const TileSettings s = settingsOf(*this);
    float fixedCross = 0.0f;
    ChildQuery query = ChildQuery::natural;
    // Filling counts only without wrap, where the single line can take the whole inner side. A
    // column window 106 wide with hMargin 3 fixes each child at 100 and asks for its height. The
    // floor of 0 keeps large margins from giving a negative size.
    if (!s.wrap && s.fillParent) {
        if (!s.rows && widthGiven) {
            fixedCross = std::max(0.0f, width - 2.0f * s.hMargin);
            query = ChildQuery::givenWidth;
        } else if (s.rows && heightGiven) {
            fixedCross = std::max(0.0f, height - 2.0f * s.vMargin);
            query = ChildQuery::givenHeight;
        }
    }
    // Built apart and stored at the end: a child's handler may lay this window out again meanwhile.
    std::vector<TilePlacement> laid;
    float widest = 0.0f;
    float highest = 0.0f;
    forEachVisibleChild(*this, [&](UWindow* child) {
        TilePlacement p{child, 0.0f, 0.0f, 0.0f, 0.0f};
        if (query == ChildQuery::givenWidth) {
            p.width = fixedCross;
            p.height = queryPreferredHeight(child, fixedCross);
        } else if (query == ChildQuery::givenHeight) {
            p.height = fixedCross;
            p.width = queryPreferredWidth(child, fixedCross);
        } else {
            queryPreferredSize(child, p.width, p.height);
        }
        widest = std::max(widest, p.width);
        highest = std::max(highest, p.height);
        laid.push_back(p);
    });
    // The largest sizes are known only once every visible child has been measured, and the lines
    // must be broken with the evened sizes, so this step stands between the two.
    for (TilePlacement& p : laid) {
        if (s.equalWidth)
            p.width = widest;
        if (s.equalHeight)
            p.height = highest;
    }
    // The limit applies only if the side along the lines is given. When the width of wrapped rows
    // is itself being asked for, everything stays on one line and its length is the answer.
    float limit = unboundedLine;
    if (s.wrap && s.rows && widthGiven)
        limit = width - 2.0f * s.hMargin;
    else if (s.wrap && !s.rows && heightGiven)
        limit = height - 2.0f * s.vMargin;
    const std::vector<TileLine> lines = breakIntoLines(laid, s, limit, truncated(fixedCross));
    if (widthGiven && heightGiven) {
        placeInLines(laid, lines, s, width, height);
    } else {
        // Summed in 64 bits because each line alone may reach the top of the int range.
        int64_t crossSum = 0;
        int32_t maxLength = 0;
        for (const TileLine& line : lines) {
            crossSum += line.cross;
            maxLength = std::max(maxLength, line.length);
        }
        // The empty case is split off because size() - 1 is unsigned and would wrap. Rows of 20
        // and 30 with majorSpacing 1 give 51, and with vMargin 3 a height of 57.
        const float totalCross = lines.empty() ? 0.0f
                                               : static_cast<float>(crossSum) +
                                                     static_cast<float>(lines.size() - 1) * s.majorSpacing;
        const float along = static_cast<float>(maxLength);
        if (!widthGiven)
            width = (s.rows ? along : totalCross) + 2.0f * s.hMargin;
        if (!heightGiven)
            height = (s.rows ? totalCross : along) + 2.0f * s.vMargin;
    }
    // This replaces the stored placements after a mere size query too, and their positions are
    // then still zero. Whoever needs positions must first lay out with both sides given.
    placements = std::move(laid);
}

} // namespace hv::extension
