// The selection, the focus and anchor lines, the selection and activation events, and paging.
#include "extension/widgets/UClipWindow.h"
#include "extension/widgets/UListWindow.h"

#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace l = offsets::ListWindow;
namespace w = offsets::Window;

// All rows share one height, taken from the tallest font in use. The floor of 1 keeps the division
// in pageRows away from zero.
float UListWindow::rowHeight() const {
    float tallest = fontHeight(scriptValueAt<UObject*>(*this, w::normalFont));
    for (const ListColumn& column : columnList)
        if (column.font)
            tallest = std::max(tallest, fontHeight(column.font));
    return std::max(1.0f, 2.0f * cellInsetY + scriptValueAt<float>(*this, l::rowMargin) + tallest);
}

// Inside a clip window the parent's height counts, since the list itself can be taller than the
// part in view. Only whole rows count: 100 high with rows of 16 gives 6.
int32_t UListWindow::pageRows() const {
    const UWindow* parent = parentWindow();
    const float visible = dynamic_cast<const UClipWindow*>(parent) ? parent->height() : height();
    // A script may set any Height; trunc of 1e30 is no int.
    return floatToIntSaturated(std::trunc(visible / rowHeight()));
}

// Out-of-range lines are clamped, not refused: with five rows, 9 becomes 4 and -1 becomes 0. Only
// an empty list gets -1. With show set, the parent is asked to bring the full row into view.
void UListWindow::setFocusLine(int32_t line, bool show) {
    if (rowList.empty()) {
        focusLine() = -1;
        return;
    }
    const int32_t focus = std::clamp(line, 0, static_cast<int32_t>(rowList.size()) - 1);
    focusLine() = focus;
    if (show) {
        const float h = rowHeight();
        askParentToShowArea(this, 0.0f, static_cast<float>(focus) * h, width(), h);
    }
}

// Reports whether any flag really changed. It leaves numSelected as it was; recountSelected brings
// that up to date.
bool UListWindow::setAllSelected(bool selected) {
    bool changed = false;
    for (ListRow& row : rowList) {
        changed |= (row.selected != 0) != selected;
        row.selected = selected ? 1 : 0;
    }
    return changed;
}

// Offers the event to this window, then to each ancestor until one answers true, with maxTreeDepth
// bounding the walk. Id and count are read once beforehand, so every handler gets the same values.
// inSelectionEvent stays set throughout, so a handler that calls selectRowById does not start a
// second event.
void UListWindow::sendSelectionChanged() {
    const int32_t focusId = focusRowId();
    const int32_t count = recountSelected();
    inSelectionEvent = 1;
    UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (window->listSelectionChanged(this, count, focusId))
            break;
    inSelectionEvent = 0;
}

void UListWindow::sendSelectionChangedUnlessNested() {
    if (!inSelectionEvent)
        sendSelectionChanged();
}

void UListWindow::activateRow(int32_t rowId) {
    playSound(scriptValueAt<UObject*>(*this, l::ActivateSound));
    UWindow* window = this;
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (window->listRowActivated(this, rowId))
            break;
}

void UListWindow::selectRowById(int32_t rowId, bool select, bool clearOthers) {
    const int32_t line = lineOf(rowId);
    if (line < 0)
        return;
    ListRow& row = rowList[static_cast<size_t>(line)];
    bool changed = false;
    // Here each row is set to its final state in one pass, so choosing the row that is already the
    // sole selection counts as no change and sends no event. With select false this clears the
    // whole list.
    if (clearOthers) {
        for (ListRow& other : rowList) {
            const bool wanted = select && &other == &row;
            changed |= (other.selected != 0) != wanted;
            other.selected = wanted ? 1 : 0;
        }
    } else if (select) {
        changed = !row.selected;
        row.selected = 1;
    }
    // Anchor and focus move before the event goes out, so handlers already see the new lines.
    anchorLine() = line;
    setFocusLine(line, true);
    if (changed)
        sendSelectionChangedUnlessNested();
}

// Moves the focus and optionally selects the row it lands on. It leaves the anchor and numSelected
// alone and sends no event.
void UListWindow::moveFocus(uint8_t move, bool select, bool clearOthers) {
    if (rowList.empty())
        return;
    const int64_t f = focusLine();
    const auto n = static_cast<int64_t>(rowList.size());
    const int64_t page = std::max<int64_t>(1, int64_t{pageRows()} - 1);
    int64_t line = 0;
    switch (static_cast<ListMove>(move)) {
    case ListMove::Up: line = f < 0 ? 0 : std::max<int64_t>(0, f - 1); break;
    case ListMove::Down: line = f < 0 ? 0 : f + 1; break;
    case ListMove::PageUp: line = std::max<int64_t>(0, f - page); break;
    case ListMove::PageDown: line = std::max<int64_t>(0, f + page); break;
    case ListMove::Home: line = 0; break;
    case ListMove::End: line = std::max<int64_t>(0, n - 1); break;
    default: line = std::max<int64_t>(0, f); break;
    }
    line = std::min(line, n - 1);
    if (select) {
        if (clearOthers)
            setAllSelected(false);
        rowList[static_cast<size_t>(line)].selected = 1;
    }
    playSound(scriptValueAt<UObject*>(*this, l::moveSound));
    setFocusLine(static_cast<int32_t>(line), true);
}

void UListWindow::selectRange(int32_t rowId, bool clearOthers, bool toggle) {
    const int32_t line = lineOf(rowId);
    if (line < 0)
        return;
    const int32_t anchor = anchorLine();
    const int32_t from = isLine(anchor) ? std::min(anchor, line) : line;
    const int32_t to = isLine(anchor) ? std::max(anchor, line) : line;
    if (clearOthers)
        setAllSelected(false);
    for (int32_t i = from; i <= to; ++i) {
        ListRow& row = rowList[static_cast<size_t>(i)];
        row.selected = toggle ? !row.selected : 1;
    }
    setFocusLine(line, false);
    recountSelected();
}

} // namespace hv::extension
