/*
 * Keeps the history as whole copies of the text, with undo.current as the index of the copy that
 * matches the field and undo.unchanged as the index that counts as unmodified. pushUndo stores the
 * text as it stands, so it belongs after an edit. Undo and redo move the index and copy that entry
 * back.
 */
#include "extension/widgets/UEditWindow.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace {

// Depth used when the script leaves maxUndos at 0 or below.
constexpr int64_t defaultUndoLimit = 64;

} // namespace

bool UEditWindow::isChanged() const {
    return undo.current != undo.unchanged;
}

void UEditWindow::pushUndo() {
    std::vector<std::string>& entries = undo.entries;
    // Entries past the current one are the redo steps, which a new edit discards. With 5 entries
    // and current 2, 3 are kept.
    const size_t keep = std::min(entries.size(), static_cast<size_t>(std::max(undo.current, 0)) + 1);
    entries.resize(keep);
    entries.push_back(textValue());
    // In 64 bits: maxUndos may be the largest int.
    const int32_t maxUndos = scriptValueAt<int32_t>(*this, offsets::EditWindow::maxUndos);
    // One more than maxUndos, because the present text takes an entry too: 3 undos need 4 entries.
    const int64_t limit = maxUndos > 0 ? int64_t{maxUndos} + 1 : defaultUndoLimit;
    size_t dropped = 0;
    while (static_cast<int64_t>(entries.size() - dropped) > limit) {
        ++dropped;
        // Indices shift down with each dropped entry. Once the unmodified entry itself goes, this
        // becomes -1 and stays there.
        undo.unchanged = std::max(undo.unchanged, 0) - 1;
    }
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(dropped));
    undo.current = static_cast<int32_t>(entries.size() - 1);
}

void UEditWindow::resetUndo() {
    // Must come before current is reset, since isChanged compares against it.
    undo.unchanged = isChanged() ? -1 : 0;
    undo.entries.assign(1, textValue());
    undo.current = 0;
}

void UEditWindow::undoStep() {
    if (undo.current <= 0 || static_cast<size_t>(undo.current) > undo.entries.size())
        return;
    --undo.current;
    if (std::string* content = text())
        *content = undo.entries[static_cast<size_t>(undo.current)];
    clampPositions();
    askParentForReconfigure(this);
    sendTextChanged();
}

void UEditWindow::redoStep() {
    if (undo.current < 0 || static_cast<size_t>(undo.current) + 1 >= undo.entries.size())
        return;
    ++undo.current;
    if (std::string* content = text())
        *content = undo.entries[static_cast<size_t>(undo.current)];
    clampPositions();
    askParentForReconfigure(this);
    sendTextChanged();
}

} // namespace hv::extension
