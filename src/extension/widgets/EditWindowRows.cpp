/*
 * Maps between text positions, rows and pixel coordinates, and moves the insertion point with the
 * help of these mappings. layoutRows splits the text into rows, and the lookups work on that
 * result, so the rows must come from the text as it currently is. A click goes from y to a row and
 * from x to a position, while drawing goes the other way. Cursor moves end in setInsertionPoint,
 * which clamps the target, updates the selection and restarts the blink.
 */
#include "extension/widgets/UEditWindow.h"

#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "extension/GuiState.h"
#include "extension/WindowResources.h"
#include "extension/gc/TextLayout.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace hv::extension {

namespace e = offsets::EditWindow;
namespace t = offsets::TextWindow;
namespace w = offsets::Window;

namespace {

bool isWordCharacter(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// A row index from a row count in floating point, which a spacing of -row height or less can make
// infinite or NaN: held to [0, last] before it becomes an integer (NaN gives 0).
size_t clampRowIndex(double value, size_t rowCount) {
    // No rows at all gives 0, so callers must still check before indexing.
    const double last = static_cast<double>(rowCount > 0 ? rowCount - 1 : 0);
    const double held = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, last);
    return static_cast<size_t>(std::max(0, floatToIntSaturated(static_cast<float>(held))));
}

} // namespace

std::vector<TextRow> UEditWindow::layoutRows() const {
    // Stays 0 for a single-line field even when bWordWrap is set.
    float wrap = 0.0f;
    if (scriptBoolAt(*this, t::bWordWrap) && !isSingleLine())
        wrap = std::max(0.0f, width() - 2.0f * scriptValueAt<float>(*this, t::hMargin));
    return layoutTextRows(TextStyle::fromWindow(*this), textValue(), wrap);
}

size_t UEditWindow::rowOfPosition(const std::vector<TextRow>& rows, int64_t position) {
    // Finds the first row starting after the position and steps back one. With starts 0, 6 and 12,
    // position 5 is in row 0 and position 6 in row 1. The starts must be ascending.
    const auto after = std::upper_bound(rows.begin(), rows.end(), position, [](int64_t p, const TextRow& row) {
        return p < static_cast<int64_t>(row.start);
    });
    return after == rows.begin() ? 0 : static_cast<size_t>(after - rows.begin()) - 1;
}

int64_t UEditWindow::rowStart(const std::vector<TextRow>& rows, size_t row) {
    return row < rows.size() ? static_cast<int64_t>(rows[row].start) : 0;
}

int64_t UEditWindow::rowEnd(const std::vector<TextRow>& rows, size_t row) const {
    // A row ends one before the next row's start, because that start already belongs to the next
    // row. With starts 0 and 6, row 0 ends at 5.
    if (row + 1 < rows.size())
        return static_cast<int64_t>(rows[row + 1].start) - 1;
    return textLength();
}

float UEditWindow::xOfPosition(const std::vector<TextRow>& rows, int64_t position) const {
    const std::string content = textValue();
    const int64_t first = rowStart(rows, rowOfPosition(rows, position));
    // A position outside the text is measured at the nearest valid place. The clamp needs the row
    // start to lie within the text, which is why stale rows must not be passed.
    const int64_t end = std::clamp<int64_t>(position, first, static_cast<int64_t>(content.size()));
    float x = 0.0f;
    float height = 0.0f;
    measureRawString(scriptValueAt<UObject*>(*this, w::normalFont),
                     std::string_view(content).substr(static_cast<size_t>(first), static_cast<size_t>(end - first)),
                     x, height);
    return x;
}

int64_t UEditWindow::positionAtX(const std::vector<TextRow>& rows, size_t row, float x) const {
    const std::string content = textValue();
    const UFont* font = loadedFont(scriptValueAt<UObject*>(*this, w::normalFont));
    // The search stops at the row's end or a newline, so a point far to the right stays on this
    // row.
    const int64_t last = std::min(rowEnd(rows, row), static_cast<int64_t>(content.size()));
    int64_t p = rowStart(rows, row);
    float across = 0.0f;
    for (; p < last && content[static_cast<size_t>(p)] != '\n'; ++p) {
        const float advance = font ? glyphAdvance(font, static_cast<uint8_t>(content[static_cast<size_t>(p)])) : 0.0f;
        // The nearer edge of a glyph wins. With glyphs 10 wide, x = 14 is below the second glyph's
        // middle at 15 and gives position 1, while x = 16 gives position 2.
        if (x < across + advance * 0.5f)
            return p;
        across += advance;
        if (x <= across)
            return p + 1;
    }
    return p;
}

size_t UEditWindow::rowAtY(const std::vector<TextRow>& rows, float y) const {
    const double pitch = rowPitch();
    const double vMargin = scriptValueAt<float>(*this, t::vMargin);
    return clampRowIndex(std::floor((static_cast<double>(y) - vMargin) / pitch), rows.size());
}

void UEditWindow::setInsertionPoint(int64_t position, bool extendSelection) {
    clampPositions();
    const int32_t insert = scriptValueAt<int32_t>(*this, e::insertPos);
    const int32_t start = scriptValueAt<int32_t>(*this, e::selectStart);
    // The anchor is the end of the selection away from the insertion point. With a selection from
    // 3 to 8 and the insertion point at 8, extending to 5 leaves 3 to 5. With nothing selected the
    // anchor is the insertion point itself.
    const int32_t anchor = start == insert ? scriptValueAt<int32_t>(*this, e::selectEnd) : start;
    const int64_t at = std::clamp<int64_t>(position, 0, textLength());
    setScriptValueAt(*this, e::insertPreferredCol, xOfPosition(layoutRows(), at));
    setPositions(at, extendSelection ? anchor : at, at);
    // Counts as an edit for the blink, so the cursor is steady again right after a move.
    undo.lastEditTime = guiState().clock;
}

void UEditWindow::moveInsertionPoint(uint8_t move, bool extendSelection) {
    clampPositions();
    const std::string content = textValue();
    const auto length = static_cast<int64_t>(content.size());
    const std::vector<TextRow> rows = layoutRows();
    int64_t at = scriptValueAt<int32_t>(*this, e::insertPos);
    const size_t row = rowOfPosition(rows, at);
    // Whole rows per page, at least one; a pitch of 0 or below gives a page as tall as the text.
    const double pitch = rowPitch();
    // A height of 100 with a pitch of 12 gives 8.33, so a page is 8 rows.
    const double pageRows = std::trunc(static_cast<double>(height()) / pitch);
    const double heldPage = std::isnan(pageRows) ? 1.0 : std::clamp(pageRows, 1.0, static_cast<double>(rows.size() + 1));
    const int64_t page = floatToIntSaturated(static_cast<float>(heldPage));

    int64_t rowStep = 0;
    switch (move) {
    case editMoves::rowUp: rowStep = -1; break;
    case editMoves::rowDown: rowStep = 1; break;
    case editMoves::pageUp: rowStep = -page; break;
    case editMoves::pageDown: rowStep = page; break;
    // This may step outside the text by one, which setInsertionPoint corrects.
    case editMoves::left: at -= 1; break;
    case editMoves::right: at += 1; break;
    case editMoves::wordLeft:
        // Skips separators first, then the word. In "foo bar" the stops from the end are 4 and
        // then 0, while wordRight from 0 stops at 4.
        while (at > 0 && !isWordCharacter(content[static_cast<size_t>(at - 1)]))
            --at;
        while (at > 0 && isWordCharacter(content[static_cast<size_t>(at - 1)]))
            --at;
        break;
    case editMoves::wordRight:
        while (at < length && isWordCharacter(content[static_cast<size_t>(at)]))
            ++at;
        while (at < length && !isWordCharacter(content[static_cast<size_t>(at)]))
            ++at;
        break;
    case editMoves::rowStart: at = rowStart(rows, row); break;
    case editMoves::rowEnd: at = rowEnd(rows, row); break;
    case editMoves::textStart: at = 0; break;
    case editMoves::textEnd: at = length; break;
    // An unknown move keeps the position but still reaches setInsertionPoint, which drops the
    // selection unless extending.
    default: break;
    }
    if (rowStep == 0) {
        setInsertionPoint(at, extendSelection);
        return;
    }
    // The clamp below would have an upper bound of -1 without rows.
    if (rows.empty())
        return;
    // The column is kept across the move, so that it survives rows too short for it.
    const float column = scriptValueAt<float>(*this, e::insertPreferredCol);
    const auto target = static_cast<size_t>(
        std::clamp<int64_t>(static_cast<int64_t>(row) + rowStep, 0, static_cast<int64_t>(rows.size()) - 1));
    setInsertionPoint(positionAtX(rows, target, column), extendSelection);
    // setInsertionPoint has just stored the x reached on the target row. Passing through a row 20
    // wide with a column of 50 would otherwise leave 20 for the next move.
    setScriptValueAt(*this, e::insertPreferredCol, column);
}

} // namespace hv::extension
