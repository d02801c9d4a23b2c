/*
 * Implements the editing side of a text field: caret, selection, typed and deleted text, character
 * filter and change events. Edits share one path: positions are clamped to the text, the selection
 * is removed, the text is changed, the undo list is updated and finishEdit() tells the parent and
 * the listeners. The caret and the two selection ends are script variables that can lie outside
 * the text, so methods clamp them before using them as indices. The selection ends may come in
 * either order, and equal ends mean that nothing is selected.
 */
#include "extension/widgets/UEditWindow.h"

#include "core/IntMath.h"
#include "core/ScriptValues.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/GuiState.h"
#include "extension/WindowBubble.h"
#include "extension/WindowResources.h"
#include "extension/widgets/TextNewlines.h"
#include "vm/calls/ScriptCall.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hv::extension {

namespace e = offsets::EditWindow;
namespace t = offsets::TextWindow;
namespace w = offsets::Window;

namespace {

void setFlag(UObject& object, std::uint64_t offset, bool value) {
    setScriptValueAt(object, offset, uint32_t{value ? 1u : 0u});
}

} // namespace

void UEditWindow::initWindow() {
    setScriptValueAt(*this, offsets::LargeTextWindow::vSpace, 1.0f);
    setTextDefaults();
    setFlag(*this, e::bEditable, true);
    setScriptValueAt(*this, t::HAlign, uint8_t{0});
    setScriptValueAt(*this, t::VAlign, uint8_t{0});
    setFlag(*this, t::bTextIsAccelerator, false);
    setScriptValueAt(*this, t::vMargin, 0.0f);
    setScriptValueAt(*this, e::insertColor, Color{255, 255, 255, 255});
    setScriptValueAt(*this, e::selectColor, Color{196, 196, 196, 255});
    setScriptValueAt(*this, e::inverseColor, Color{0, 0, 0, 255});
    setScriptValueAt(*this, e::maxSize, int32_t{200000});
    setScriptValueAt(*this, e::maxUndos, int32_t{64});
    setScriptValueAt(*this, e::blinkStart, 0.75f);
    setScriptValueAt(*this, e::blinkPeriod, 1.0f);
    setFlag(*this, w::bIsSelectable, true);
    UWindow::initWindow();
    // Taken after the base class has set up, so entry 0 of the undo list is the text the window
    // starts with.
    undo.entries.assign(1, textValue());
    undo.current = 0;
}

// A shorter text can leave the caret or the selection beyond its end, so they are pulled back.
void UEditWindow::textChanged() {
    clampPositions();
}

bool UEditWindow::isEditable() const {
    return scriptBoolAt(*this, e::bEditable);
}

bool UEditWindow::isSingleLine() const {
    return scriptBoolAt(*this, e::bSingleLine);
}

int64_t UEditWindow::textLength() const {
    return static_cast<int64_t>(textValue().size());
}

// Limits the values to the int range only; keeping them inside the text is up to the caller or
// clampPositions().
void UEditWindow::setPositions(int64_t insert, int64_t start, int64_t end) {
    setScriptValueAt(*this, e::insertPos, saturatedInt(insert));
    setScriptValueAt(*this, e::selectStart, saturatedInt(start));
    setScriptValueAt(*this, e::selectEnd, saturatedInt(end));
}

void UEditWindow::clampPositions() {
    const int64_t length = textLength();
    const auto clamped = [&](std::uint64_t offset) {
        return std::clamp<int64_t>(scriptValueAt<int32_t>(*this, offset), 0, length);
    };
    setPositions(clamped(e::insertPos), clamped(e::selectStart), clamped(e::selectEnd));
}

std::string UEditWindow::selectedText() const {
    const std::string content = textValue();
    const int64_t length = static_cast<int64_t>(content.size());
    const int64_t a = std::clamp<int64_t>(scriptValueAt<int32_t>(*this, e::selectStart), 0, length);
    const int64_t b = std::clamp<int64_t>(scriptValueAt<int32_t>(*this, e::selectEnd), 0, length);
    // Works for a selection made in either direction: start 7 and end 3 give the 4 characters from
    // index 3.
    return content.substr(static_cast<size_t>(std::min(a, b)), static_cast<size_t>(std::abs(a - b)));
}

// Changes text and positions only; the undo entry and the events are left to the caller.
void UEditWindow::deleteSelection() {
    std::string* content = text();
    const int64_t a = scriptValueAt<int32_t>(*this, e::selectStart);
    const int64_t b = scriptValueAt<int32_t>(*this, e::selectEnd);
    if (!content || a == b)
        return;
    const int64_t length = static_cast<int64_t>(content->size());
    const int64_t lower = std::clamp<int64_t>(std::min(a, b), 0, length);
    const int64_t upper = std::clamp<int64_t>(std::max(a, b), 0, length);
    content->erase(static_cast<size_t>(lower), static_cast<size_t>(upper - lower));
    // The caret and both selection ends meet where the removed text began, which is where
    // insertText() then inserts.
    setPositions(lower, lower, lower);
}

// Returns whether the character may go in and can also replace it. Without a usable FilterChar
// event, it is let through.
bool UEditWindow::filterChar(char& character) {
    // Covers the letters a to z only: 'a' is 97 and becomes 65, 'A'.
    if (scriptBoolAt(*this, e::bUppercaseOnly) && character >= 'a' && character <= 'z')
        character = static_cast<char>(character - 32);
    vm::ScriptCall call;
    call.prepareEvent(this, Name("FilterChar"));
    if (!call.isValid())
        return true;
    // The answer starts as true: a handler that returns without setting it lets the character through.
    const UProperty* answer = call.function()->returnProperty;
    if (answer && answer->kind == PropertyKind::Bool) {
        const uint32_t accept = 1;
        std::memcpy(call.returnValue(), &accept, sizeof accept);
    }
    call.pushString(std::string(1, character));
    call.invoke();
    // Any answer's first byte tells, as for every event.
    if (const void* result = call.returnValue()) {
        uint8_t accepted = 0;
        std::memcpy(&accepted, result, sizeof accepted);
        if (accepted == 0)
            return false;
    }
    // The character as the handler left it, when its parameter is a string.
    const std::vector<UProperty*>& parameters = call.function()->parameters;
    if (!parameters.empty() &&
        (parameters[0]->kind == PropertyKind::Str || parameters[0]->kind == PropertyKind::String)) {
        const auto* left = static_cast<const std::string*>(call.parameterAddress(0));
        // Only the first character counts. An emptied string gives '\0', which insertText() leaves
        // out.
        character = left->empty() ? '\0' : (*left)[0];
    }
    return true;
}

// Returns false when there is no text to edit or when the filter refused every character. It does
// not look at isEditable(), unlike deleteChar().
bool UEditWindow::insertText(const std::string& text, bool withUndo, bool selectInserted) {
    std::string collected;
    for (char c : withNewlines(text)) {
        // A single-line field drops line breaks and joins what surrounds them: "ab\ncd" becomes
        // "abcd".
        if (c == '\n' && isSingleLine())
            continue;
        if (filterChar(c) && c != '\0')
            collected += c;
    }
    // Decided before the selection is touched, so refused input deletes nothing. An empty text
    // goes on and just removes the selection.
    if (!text.empty() && collected.empty())
        return false;
    // Fetched after the filtering, since the script handlers run there could change the text or
    // the positions.
    std::string* content = this->text();
    if (!content)
        return false;
    clampPositions();
    const size_t before = content->size();
    deleteSelection();
    const int32_t maxSize = scriptValueAt<int32_t>(*this, e::maxSize);
    if (maxSize > 0) {
        // Measured after the selection is gone, so replaced text makes room. With a maxSize of 10
        // and 8 characters left, "abcd" is cut to "ab". The lower bound of 0 covers a text already
        // over the limit.
        const int64_t room = std::max<int64_t>(int64_t{maxSize} - static_cast<int64_t>(content->size()), 0);
        if (static_cast<int64_t>(collected.size()) > room)
            collected.resize(static_cast<size_t>(room));
    }
    // Nothing removed and nothing to add: no undo entry and no change event.
    if (collected.empty() && content->size() == before)
        return true;
    const int64_t at = scriptValueAt<int32_t>(*this, e::insertPos);
    content->insert(static_cast<size_t>(at), collected);
    const int64_t end = at + static_cast<int64_t>(collected.size());
    // Two characters inserted at 3 put the caret at 5; the selection is 3 to 5 when asked for,
    // otherwise empty at 5.
    setPositions(end, selectInserted ? at : end, end);
    if (withUndo) {
        pushUndo();
    } else {
        resetUndo();
        // -1 is the index of no undo entry, so none of them stands for the unchanged text.
        undo.unchanged = -1;
    }
    finishEdit();
    return true;
}

void UEditWindow::deleteChar(bool backward, bool withUndo) {
    if (!isEditable())
        return;
    std::string* content = text();
    if (!content)
        return;
    clampPositions();
    if (scriptValueAt<int32_t>(*this, e::selectStart) != scriptValueAt<int32_t>(*this, e::selectEnd)) {
        deleteSelection();
    } else {
        int64_t at = scriptValueAt<int32_t>(*this, e::insertPos);
        // At the edge of the text there is nothing to delete, and returning here avoids an empty
        // undo step and a change event.
        if (backward ? at == 0 : at >= static_cast<int64_t>(content->size()))
            return;
        // Stepping back first lets one erase serve both directions: from caret 3, backward removes
        // index 2 and forward index 3.
        if (backward)
            --at;
        content->erase(static_cast<size_t>(at), 1);
        setPositions(at, at, at);
    }
    if (withUndo)
        pushUndo();
    finishEdit();
}

void UEditWindow::replaceText(const std::string& text) {
    // Selects the whole text so that insertText() replaces it. If the filter refuses all of a
    // non-empty text, the old text stays.
    setPositions(textLength(), 0, textLength());
    insertText(text, false, false);
    setInsertionPoint(0, false);
}

// Has to come last in an edit: listeners should find the text, positions and undo list already up
// to date.
void UEditWindow::finishEdit() {
    undo.lastEditTime = guiState().clock;
    askParentForReconfigure(this);
    sendTextChanged();
}

void UEditWindow::sendTextChanged() {
    // Read once, so each window on the way up is given the same answer even if a handler edits the
    // text.
    const bool changed = isChanged();
    bubbleUp(this, [&](UWindow& window) { return window.textChanged(this, changed); });
}

} // namespace hv::extension
