#include "extension/widgets/UComputerWindow.h"

#include <algorithm>
#include <cstdint>

namespace hv::extension {

namespace {

// Whether the queued word starting at `index` ends within `room` records: at the queue's end, a record
// that is not text, or a space.
bool wordEndsWithin(const std::vector<ComputerEvent>& queue, std::size_t index, int64_t room) {
    for (int64_t looked = 0; looked < room; ++looked) {
        const std::size_t at = index + static_cast<std::size_t>(looked);
        if (at >= queue.size() || queue[at].type != ComputerEventType::Text || queue[at].character == ' ')
            return true;
    }
    return false;
}

} // namespace

bool UComputerWindow::placeCharacter(std::size_t index, int32_t& column, int32_t& row) {
    if (index >= eventQueue.size())
        return false;
    const uint8_t character = eventQueue[index].character;
    bool startNewRow = false;
    if (wordWrap()) {
        if (textX() == 0 && character == ' ')
            return false;
        lastLineWrapped() = 0u;
        const int32_t x = textX();
        const int32_t cols = textCols();
        startNewRow = x >= cols || !wordEndsWithin(eventQueue, index, int64_t{cols} - x);
    }
    if (!startNewRow && int64_t{textX()} + 1 != int64_t{textCols()}) {
        column = textX();
        row = textY();
        lastLineWrapped() = 0u;
        textX() = saturatedInt(int64_t{column} + 1);
        return true;
    }
    newLine();
    lastLineWrapped() = 1u;
    if (character == ' ')
        return false;
    column = 0;
    row = textY();
    textX() = 1;
    return true;
}

void UComputerWindow::newLine() {
    textX() = 0;
    textY() = saturatedInt(int64_t{textY()} + 1);
    if (textY() == textRows()) {
        textY() = saturatedInt(int64_t{textRows()} - 1);
        scrollUp();
    }
}

void UComputerWindow::scrollUp() {
    // A graphic placed in virtual units moves by one unit, as a cell-placed one moves by one row.
    for (ComputerEvent& item : displayItems) {
        int32_t& line = item.type == ComputerEventType::Graphic ? item.y : item.row;
        line = saturatedInt(int64_t{line} - 1);
    }
    std::erase_if(displayItems, [](const ComputerEvent& item) {
        return (item.type == ComputerEventType::Graphic ? item.y : item.row) < 0;
    });
}

void UComputerWindow::removeRow(int32_t row) {
    std::erase_if(displayItems, [row](const ComputerEvent& item) { return item.type == ComputerEventType::Text && item.row == row; });
}

void UComputerWindow::placeGraphic(ComputerEvent& graphic) {
    const int64_t h = fontHeight() > 0 ? fontHeight() : 1;
    if (graphic.y == -1) {
        graphic.y = textY();
        textY() = saturatedInt(int64_t{graphic.y} + graphic.height / h);
    } else {
        // An explicit cell row takes the same rule as a position in units: the row below (y + height) / h.
        textY() = saturatedInt((int64_t{graphic.y} + graphic.height) / h + 1);
    }
    if (graphic.x == -1)
        graphic.x = textX();
}

} // namespace hv::extension
