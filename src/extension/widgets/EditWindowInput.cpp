/*
 * Turns keys and mouse presses into edits, activation and cursor moves. The base window's handler
 * runs first for typed text and mouse presses and may leave the window pending kill, which is
 * checked before the field is touched again. Enter in an editable single-line field is bubbled up
 * to the parents instead of reaching the base handler.
 */
#include "extension/widgets/UEditWindow.h"

#include "core/ScriptValues.h"
#include "extension/WindowBubble.h"
#include "extension/gc/TextLayout.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace e = offsets::EditWindow;
namespace t = offsets::TextWindow;

namespace {

constexpr uint8_t enterKey = 13;

// Text that typing never inserts: control characters and the two console keys.
bool typable(const std::string& text) {
    if (text.empty())
        return false;
    // The first byte alone decides. The unsigned cast keeps bytes above 127 typable where char is
    // signed.
    const auto first = static_cast<uint8_t>(text[0]);
    return first > 31 && first != '`' && first != '~';
}

} // namespace

bool UEditWindow::keyPressed(const std::string& text) {
    // The script's answer does not stop the typing.
    const bool answer = UWindow::keyPressed(text);
    if (pendingKill)
        return true;
    if (isEditable() && typable(text) && insertText(text, true, false)) {
        playSound(scriptValueAt<UObject*>(*this, e::typeSound));
        return true;
    }
    return answer;
}

bool UEditWindow::virtualKeyPressed(uint8_t key, bool repeat) {
    if (key == enterKey) {
        playSound(scriptValueAt<UObject*>(*this, e::enterSound));
        if (isSingleLine() && isEditable()) {
            // Read before bubbling, so all windows asked get the same answer even if a handler
            // marks the field unchanged.
            const bool changed = isChanged();
            bubbleUp(this, [&](UWindow& window) { return window.editActivated(this, changed); });
            return true;
        }
    }
    return UWindow::virtualKeyPressed(key, repeat);
}

bool UEditWindow::mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) {
    if (UWindow::mouseButtonPressed(x, y, button, clickCount) || pendingKill)
        return true;
    setFocusWindow(this);
    // Taking the focus can also end the window's life, so this is tested again before the layout
    // is read.
    if (pendingKill)
        return true;
    const std::vector<TextRow> rows = layoutRows();
    const size_t row = rowAtY(rows, y);
    setInsertionPoint(positionAtX(rows, row, x - scriptValueAt<float>(*this, t::hMargin)), false);
    return true;
}

} // namespace hv::extension
