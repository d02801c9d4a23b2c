// Clicks, navigation keys, the hot-key search by typed text, its timer, and the first selection on showing.
#include "extension/widgets/UListWindow.h"

#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace hv::extension {

namespace l = offsets::ListWindow;

namespace {

bool anyKeyDown(std::initializer_list<uint8_t> keys) {
    const auto& down = guiState().keyDown;
    return std::any_of(keys.begin(), keys.end(), [&](uint8_t key) { return down[key] != 0; });
}

bool shiftHeld() {
    // These are the Windows virtual-key codes for Shift in general and for its left and right
    // keys; any one of them being down is enough.
    return anyKeyDown({16, 160, 161});
}

bool controlHeld() {
    return anyKeyDown({17, 162, 163});
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    // An empty prefix matches any text. The casts matter for bytes of 128 and above, because
    // tolower is undefined for most negative values.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

bool UListWindow::mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) {
    const bool handled = UWindow::mouseButtonPressed(x, y, button, clickCount);
    if (handled || pendingKill)
        return handled;
    if (button != 1 && button != 2)
        return handled;
    setFocusWindow(this);
    // Changing the focus can have side effects that end this window, so pendingKill is tested
    // again before the rows are touched.
    if (pendingKill)
        return true;
    const double line = std::floor(static_cast<double>(y) / rowHeight());
    if (!(line >= 0.0 && line < static_cast<double>(rowList.size())))
        return true;
    const auto clicked = static_cast<int32_t>(line);
    const bool multi = scriptBoolAt(*this, l::bMultiSelect);
    ListRow& row = rowList[static_cast<size_t>(clicked)];
    // The id is copied now because the selection event below may change rowList and leave the row
    // reference dangling.
    const int32_t rowId = row.id;
    if (controlHeld() && multi) {
        row.selected = !row.selected;
        anchorLine() = clicked;
    } else if (shiftHeld() && multi && anchorLine() >= 0) {
        const int32_t anchor = std::min(std::as_const(*this).anchorLine(), static_cast<int32_t>(rowList.size()) - 1);
        setAllSelected(false);
        for (int32_t i = std::min(clicked, anchor); i <= std::max(clicked, anchor); ++i)
            rowList[static_cast<size_t>(i)].selected = 1;
    } else {
        setAllSelected(false);
        row.selected = 1;
        anchorLine() = clicked;
    }
    // Selection, anchor and focus are settled before the event goes out, so its handlers see the
    // finished state.
    setFocusLine(clicked, true);
    sendSelectionChangedUnlessNested();
    if (pendingKill)
        return true;
    if (clickCount >= 2 && button == 1)
        activateRow(rowId);
    return true;
}

bool UListWindow::virtualKeyPressed(uint8_t key, bool repeat) {
    const bool handled = UWindow::virtualKeyPressed(key, repeat);
    if (handled || pendingKill)
        return handled;
    if (key == 13) {
        // Without a focus row there is nothing to activate, and the key is reported as unhandled.
        if (!isLine(focusLine()))
            return handled;
        activateRow(focusRowId());
        return true;
    }
    ListMove move;
    switch (key) {
    case 38: move = ListMove::Up; break;
    case 40: move = ListMove::Down; break;
    case 33: move = ListMove::PageUp; break;
    case 34: move = ListMove::PageDown; break;
    case 36: move = ListMove::Home; break;
    case 35: move = ListMove::End; break;
    default: return handled;
    }
    // Shift extends the selection only in a multiple-selection list; otherwise the move clears the
    // other rows.
    const bool addToSelection = scriptBoolAt(*this, l::bMultiSelect) && shiftHeld();
    moveFocus(static_cast<uint8_t>(move), true, !addToSelection);
    sendSelectionChangedUnlessNested();
    return true;
}

bool UListWindow::keyPressed(const std::string& text) {
    const bool handled = UWindow::keyPressed(text);
    if (handled || pendingKill)
        return handled;
    // Control characters are refused; DEL and bytes of 128 and above are searched for like any other.
    if (!scriptBoolAt(*this, l::bHotKeys) || text.empty() || static_cast<unsigned char>(text[0]) <= 31)
        return handled;
    std::string* typed = listStringAt(*this, l::hotKeyString);
    if (!typed)
        return handled;
    *typed += text;
    // Each accepted character restarts the one-second wait, so keys typed in quick succession
    // build up one search text.
    setScriptValueAt(*this, l::hotKeyTimer, 1.0f);
    const int32_t hotKeyCol = scriptValueAt<int32_t>(*this, l::hotKeyCol);
    const size_t column = hotKeyCol < 0 ? 0u : static_cast<size_t>(hotKeyCol);
    const std::string search = *typed;
    // The search starts at the first line for each character, not at the focus: "b" followed by
    // "e" finds the first row beginning with "be", ignoring case.
    for (size_t line = 0; line < rowList.size(); ++line) {
        const ListRow& row = rowList[line];
        if (column >= row.fields.size() || !startsWithIgnoringCase(row.fields[column], search))
            continue;
        setAllSelected(false);
        rowList[line].selected = 1;
        setFocusLine(static_cast<int32_t>(line), true);
        sendSelectionChangedUnlessNested();
        return true;
    }
    // With no match the selection stays, and so does the typed text, until tick clears it.
    return handled;
}

void UListWindow::tick(float seconds) {
    const float timer = scriptValueAt<float>(*this, l::hotKeyTimer);
    // A timer of 0 or less is idle, so the text is cleared once, on the tick that reaches zero:
    // from 1.0 in steps of 0.4 that is the third tick.
    if (timer > 0.0f) {
        const float left = timer - seconds;
        setScriptValueAt(*this, l::hotKeyTimer, left);
        if (left <= 0.0f)
            if (std::string* typed = listStringAt(*this, l::hotKeyString))
                typed->clear();
    }
    UWindow::tick(seconds);
}

void UListWindow::visibilityChanged(bool shown) {
    UWindow::visibilityChanged(shown);
    if (pendingKill)
        return;
    // A first row is chosen only while there is no focus line, so hiding and showing the list
    // again keeps the user's place.
    if (shown && focusLine() < 0 && !rowList.empty())
        selectRowById(rowList.front().id, true, true);
}

} // namespace hv::extension
