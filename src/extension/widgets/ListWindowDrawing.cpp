// The list's size in the layout, its column widths at drawing time, and its rows, highlight and focus box.
#include "extension/widgets/UListWindow.h"

#include "core/ScriptValues.h"
#include "extension/gc/UGC.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace l = offsets::ListWindow;
namespace w = offsets::Window;
namespace g = offsets::GC;

void UListWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) {
    // A dimension marked as given is left alone here, and one that isn't is filled in before the
    // base class sees it.
    if (!widthGiven) {
        // Stored widths as they are: open (0 or less) columns add their own value.
        width = 0.0f;
        // Hidden columns take no room: widths of 100, 0 and a hidden 50 ask for 100. A list
        // without columns asks for 0.
        for (const ListColumn& column : columnList)
            if (!column.hidden)
                width += column.width;
    }
    // Ten rows of height 12 ask for 120, and an empty list asks for 0. Column titles get no space.
    if (!heightGiven)
        height = rowHeight() * static_cast<float>(rowList.size());
    UWindow::parentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

void UListWindow::parentRequestedGranularity(float& horizontal, float& vertical) {
    // Sizes step by one unit across but by a whole row down.
    horizontal = 1.0f;
    vertical = rowHeight();
    UWindow::parentRequestedGranularity(horizontal, vertical);
}

std::vector<float> UListWindow::drawnColumnWidths() const {
    const float total = width();
    // A list without columns is drawn as one column of full width, which shows field 0 of each
    // row.
    if (columnList.empty())
        return {total};
    std::vector<float> widths;
    widths.reserve(columnList.size());
    float fixedSum = 0.0f;
    int automatic = 0;
    for (const ListColumn& column : columnList) {
        // Hidden columns get an entry of 0 instead of being left out, so an index means the same
        // column in widths, columnList and a row's fields.
        widths.push_back(column.hidden ? 0.0f : column.width);
        if (column.hidden)
            continue;
        if (column.width <= 0.0f)
            ++automatic;
        else
            fixedSum += column.width;
    }
    // Open columns share what the fixed ones leave: with a total of 300, one column of 100 and two
    // open ones, each open one gets 100. If the fixed widths exceed the total, the open ones get 0
    // and are not drawn.
    const float freeWidth = std::max(0.0f, total - fixedSum);
    if (automatic > 0) {
        for (size_t i = 0; i < columnList.size(); ++i)
            if (!columnList[i].hidden && columnList[i].width <= 0.0f)
                widths[i] = freeWidth / static_cast<float>(automatic);
    } else if (scriptBoolAt(*this, l::bAutoExpandColumns) && fixedSum > 0.0f && total > fixedSum) {
        // Reached only with no open column: 50 and 100 in a total of 300 are doubled to 100 and
        // 200. Columns are stretched but not shrunk, and the test on fixedSum prevents a division
        // by zero when every column is hidden.
        for (float& columnWidth : widths)
            columnWidth *= total / fixedSum;
    }
    return widths;
}

void UListWindow::draw(UObject* gcObject) {
    drawBackground(gcObject);
    const float h = rowHeight();
    // Stored ahead of the early return and of sendDrawWindow, so script code that draws finds the
    // row height in use.
    setScriptValueAt(*this, l::lineSize, h);
    auto* gc = dynamic_cast<UGC*>(gcObject);
    if (!gc) {
        sendDrawWindow(gcObject);
        return;
    }
    const std::vector<float> widths = drawnColumnWidths();
    const float listWidth = width();
    UObject* windowFont = scriptValueAt<UObject*>(*this, w::normalFont);
    const Color windowText = scriptValueAt<Color>(*this, w::TextColor);
    for (size_t line = 0; line < rowList.size(); ++line) {
        const ListRow& row = rowList[line];
        const float y = static_cast<float>(line) * h;
        const float top = y + gc->originY;
        // Row positions are relative to the window, so the origin is added before comparing with
        // the clip rectangle. Rows that merely touch its edge are still drawn: with a height of 10
        // and a clip from 100 to 200, a row at 90 is kept and one at 80 is skipped.
        if (gc->clipRect.y0 > top + h || top > gc->clipRect.y1)
            continue;
        if (row.selected) {
            gc->setStyle(2);
            setScriptValueAt(*gc, g::tileColor, scriptValueAt<Color>(*this, l::highlightColor));
            gc->drawTexture(scriptValueAt<UObject*>(*this, l::highlightTexture), 0.0f, y, listWidth, h, 0.0f, 0.0f);
            // The highlight changed the style and tile colour, so the GC is reset before the row's
            // text is drawn.
            gc->resetFromWindow(this, gc->originX, gc->originY);
        }
        float x = 0.0f;
        for (size_t c = 0; c < widths.size(); ++c) {
            const float cellWidth = widths[c];
            if (cellWidth <= 0.0f)
                continue;
            // An empty or missing field draws nothing, yet x still advances below, so later cells
            // stay under their columns.
            if (c < row.fields.size() && !row.fields[c].empty()) {
                const ListColumn* column = c < columnList.size() ? &columnList[c] : nullptr;
                UObject* font = column && column->font ? column->font : windowFont;
                gc->setFonts(font, font);
                // The text is placed by hand from its measured size, so the GC's own alignment and
                // wrapping are set to 0 first.
                setScriptValueAt(*gc, g::HAlign, uint8_t{0});
                setScriptValueAt(*gc, g::VAlign, uint8_t{0});
                setScriptValueAt(*gc, g::bWordWrap, uint32_t{0});
                const Color text = row.selected                     ? selectedTextColor
                                   : column && column->hasColour ? column->colour
                                                                 : windowText;
                setScriptValueAt(*gc, g::TextColor, text);
                float tw = 0.0f;
                float th = 0.0f;
                // This must follow setFonts, since the extent depends on the column's font.
                gc->getTextExtent(row.fields[c], tw, th, 0.0f);
                const auto alignment = static_cast<ListAlignment>(column ? column->alignment : 0);
                // In a cell of 100 at x 0, text 40 wide starts at 30 when centred; with an inset
                // of 2 it would start at 58 when right-aligned.
                const float left = alignment == ListAlignment::Right    ? x + cellWidth - tw - cellInsetX
                                   : alignment == ListAlignment::Centre ? x + (cellWidth - tw) * 0.5f
                                                                        : x + cellInsetX;
                // The clip rectangle includes the origin while drawText takes window positions. It
                // keeps long text out of the next column and is popped again for each cell.
                gc->pushClipRect(gc->originX + x + cellInsetX, gc->originY + y + cellInsetY,
                                 cellWidth - 2.0f * cellInsetX, h - 2.0f * cellInsetY);
                gc->drawText(row.fields[c], left, y + h - th - cellInsetY + 1.0f, tw, th);
                gc->popClipRect();
            }
            x += cellWidth;
        }
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    const URootWindow* root = rootWindow();
    // The box appears only while the list holds the keyboard focus. It comes after the rows so
    // that no highlight covers it.
    if (root && root->focusWindow() == this && isLine(focusLine())) {
        gc->setStyle(2);
        setScriptValueAt(*gc, g::tileColor, scriptValueAt<Color>(*this, l::focusColor));
        gc->drawBox(scriptValueAt<UObject*>(*this, l::focusTexture), 0.0f, static_cast<float>(focusLine()) * h,
                    listWidth, h, scriptValueAt<float>(*this, l::focusThickness));
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    sendDrawWindow(gcObject);
}

} // namespace hv::extension
