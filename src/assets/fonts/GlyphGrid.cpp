// Frames for a one-page font's glyphs, found from the glyph rectangles and the empty texels of the page.
#include "assets/fonts/GlyphGrid.h"

#include "assets/fonts/FontGlyphScan.h"

#include <algorithm>
#include <array>
#include <optional>

namespace hv::compiler {

namespace {

// Cell numbering starts here, as in the glyph scan, which lets 0 stand for "no cell" further down.
constexpr int firstCell = 32;

using Cells = std::array<std::optional<FontGlyph>, 256>;

// The frame around the glyph, all of it on the page.
bool frameInside(const GlyphPage& page, const FontGlyph& glyph) {
    // Widened to 64 bits so that the sums cannot overflow. The frame takes column x - 1 and column
    // x + w: on a page 64 wide, a glyph at x = 1 may be 62 wide, putting its right frame in column
    // 63, but not 63 wide.
    const int64_t x = glyph.x, y = glyph.y, w = glyph.width, h = glyph.height;
    return w >= 0 && h >= 0 && x >= 1 && y >= 1 && x + w < int64_t(page.width) &&
           y + h < int64_t(page.height);
}

void appendFrames(const std::vector<int64_t>& separators, int64_t top, int64_t h,
                  std::vector<GlyphFrame>& frames) {
    // Neighbouring cells share the frame column between them. Separators 9, 14 and 20 give a cell
    // at 9 with interior width 4 and one at 14 with interior width 5.
    for (size_t m = 0; m + 1 < separators.size(); ++m)
        frames.push_back({separators[m], top, separators[m + 1] - separators[m] - 1, h});
}

// The k cells carved out of the empty columns after the last cell Y of its row, up to the page's last
// column but one; the row's right end has no frame column to close on.
bool splitRowEnd(const GlyphPage& page, const FontGlyph& last, int64_t k, std::vector<GlyphFrame>& frames) {
    if (k == 0)
        return true;
    // The column just right of the last glyph, which is already its right frame column and so
    // serves as the first separator.
    const int64_t rowEnd = int64_t(last.x) + last.width;
    const int64_t top = int64_t(last.y) - 1;
    const int64_t bottom = int64_t(last.y) + last.height;
    std::vector<int64_t> separators{rowEnd};
    // k cells need k separators besides the first. The leftmost empty columns are taken, so
    // adjacent empty columns yield cells of width 0.
    for (int64_t col = rowEnd + 1; col <= int64_t(page.width) - 2 && int64_t(separators.size()) <= k; ++col)
        if (glyphRectEmpty(page, col, top, col, bottom))
            separators.push_back(col);
    // The top and bottom frame rows have to be empty only as far as the last separator, as no
    // frame is drawn beyond it.
    const int64_t end = separators.back();
    if (int64_t(separators.size()) != k + 1 || !glyphRectEmpty(page, rowEnd, bottom, end, bottom) ||
        !glyphRectEmpty(page, rowEnd, top, end, top))
        return false;
    appendFrames(separators, top, last.height, frames);
    return true;
}

// The n absent cells between Y, the last of its row, and N, which starts the next row: some at the end of
// Y's row, the rest before N.
bool splitAcrossRows(const GlyphPage& page, const FontGlyph& before, const FontGlyph& after, int64_t n,
                     std::vector<GlyphFrame>& frames) {
    const int64_t rowTop = int64_t(before.y) - 1;
    int64_t left = int64_t(before.x) - 1;
    // The row's left edge is the smallest x among the frames already laid in it, which may lie
    // well left of Y's own frame.
    for (const GlyphFrame& frame : frames)
        if (frame.y == rowTop)
            left = std::min(left, frame.x);
    const int64_t nextLeft = int64_t(after.x) - 1;
    // k cells go to the end of Y's row and n - k before N, trying the smallest k first. When N
    // does not start right of the row's left edge there is no room before it, so only k = n is
    // tried.
    for (int64_t k = left < nextLeft ? 0 : n; k <= n; ++k) {
        // Each attempt collects into its own lists, so a split that fails halfway leaves nothing
        // in the caller's frames.
        std::vector<GlyphFrame> end;
        std::vector<GlyphFrame> start;
        if (!splitRowEnd(page, before, k, end))
            continue;
        // With no cell left to place before N, N itself has to begin at the same left edge as the
        // row above.
        if (n - k == 0
                ? nextLeft != left
                : !splitGlyphRow(page, left, nextLeft, int64_t(after.y) - 1, after.height, n - k, start))
            continue;
        frames.insert(frames.end(), end.begin(), end.end());
        frames.insert(frames.end(), start.begin(), start.end());
        return true;
    }
    return false;
}

} // namespace

bool glyphRectEmpty(const GlyphPage& page, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (x0 < 0 || y0 < 0 || x1 >= int64_t(page.width) || y1 >= int64_t(page.height))
        return false;
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) {
            // Computed in 64 bits, so large page sides cannot wrap the index; the size test then
            // covers a texel span shorter than the page.
            const uint64_t at = uint64_t(y) * page.width + uint64_t(x);
            if (at >= page.texels.size() || page.texels[at] != 0)
                return false;
        }
    return true;
}

bool splitGlyphRow(const GlyphPage& page, int64_t a, int64_t b, int64_t top, int64_t h, int64_t count,
                   std::vector<GlyphFrame>& frames) {
    // The interior's h rows lie between the two frame rows: top 31 and h 12 give bottom 44, with
    // the interior in rows 32 to 43.
    const int64_t bottom = top + h + 1;
    std::vector<int64_t> separators{a};
    // Only count - 1 inner columns are needed, since a and b close the outer cells. With a = 10, b
    // = 30, count = 3 and empty columns 13, 14 and 25, the separators are 10, 13, 14, 30 and the
    // widths 2, 0, 15.
    for (int64_t col = a + 1; col < b && int64_t(separators.size()) < count; ++col)
        if (glyphRectEmpty(page, col, top, col, bottom))
            separators.push_back(col);
    separators.push_back(b);
    if (int64_t(separators.size()) != count + 1 || !glyphRectEmpty(page, a, bottom, b, bottom) ||
        !glyphRectEmpty(page, a, top, b, top))
        return false;
    appendFrames(separators, top, h, frames);
    return true;
}

bool buildGlyphGrid(const GlyphPage& page, std::span<const FontGlyph> glyphs,
                    std::vector<GlyphFrame>& frames) {
    Cells cells;
    for (size_t code = 0; code < 256 && code < glyphs.size(); ++code) {
        const int cell = fontCellOfCode(uint8_t(code));
        // A rectangle at (0, 0) counts as absent, since a framed glyph starts at 1 or more in both
        // directions. Where several codes share a cell, the highest such code with a rectangle
        // sets it.
        if (cell >= firstCell && (glyphs[code].x != 0 || glyphs[code].y != 0))
            cells[size_t(cell)] = glyphs[code];
    }
    int last = 0;
    for (int cell = firstCell; cell < 256; ++cell)
        if (cells[size_t(cell)]) {
            if (!frameInside(page, *cells[size_t(cell)]))
                return false;
            last = cell;
        }
    if (last == 0)
        return true;
    // A gap is framed from the cell before it, so the first cell has to be there for the loop
    // below to start from.
    if (!cells[firstCell])
        return false;
    int cell = firstCell;
    while (cell <= last) {
        if (const std::optional<FontGlyph>& glyph = cells[size_t(cell)]) {
            frames.push_back({int64_t(glyph->x) - 1, int64_t(glyph->y) - 1, glyph->width, glyph->height});
            ++cell;
            continue;
        }
        int next = cell + 1;
        // Stops at `last` at the latest, because that cell is present and the gap lies below it.
        while (!cells[size_t(next)])
            ++next;
        // Present as well: the loop reaches a gap only after framing the cell just before it.
        const FontGlyph& before = *cells[size_t(cell - 1)];
        const FontGlyph& after = *cells[size_t(next)];
        const int64_t n = next - cell;
        // Equal y means both glyphs share a row, so the gap runs from the right frame column of
        // one to the left frame column of the other. A glyph at x = 1 of width 8 and the next at x
        // = 20 leave the gap between columns 9 and 19.
        const bool framed = before.y == after.y
                                ? splitGlyphRow(page, int64_t(before.x) + before.width, int64_t(after.x) - 1,
                                                int64_t(before.y) - 1, before.height, n, frames)
                                : splitAcrossRows(page, before, after, n, frames);
        // Frames appended for earlier cells stay in the list, so the caller has to discard it on
        // false.
        if (!framed)
            return false;
        cell = next;
    }
    return true;
}

} // namespace hv::compiler
