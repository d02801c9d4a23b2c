// The natives of edit windows.
#include "extension/WindowNativeSupport.h"
#include "extension/WindowResources.h"
#include "extension/widgets/TextWidgetNatives.h"
#include "extension/widgets/UEditWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace hv::extension {

namespace e = offsets::EditWindow;
namespace w = offsets::Window;

namespace {

using vm::readParameter;

// The result may be null, so callers test it or hand it to setIfGiven, which does.
UEditWindow* edit(UObject* object) {
    return ownWindow<UEditWindow>(object);
}

// An optional value stored in a property only when given.
template <class T> void setIfGiven(UEditWindow* window, std::uint64_t offset, bool given, const T& value) {
    // Null window and omitted value are both handled here, which lets the setters below pass their
    // lookups straight in.
    if (window && given)
        setScriptValueAt(*window, offset, value);
}

// 1880
void moveInsertionPoint(UObject* object, Frame& frame, void*) {
    // Parameters are read in the script's order and finished before the field is looked up, so the
    // frame moves past them even when there is no field.
    const auto move = readParameter<uint8_t>(frame);
    const bool extend = readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    if (UEditWindow* window = edit(object))
        window->moveInsertionPoint(move, extend);
}

// 1881
void setInsertionPoint(UObject* object, Frame& frame, void*) {
    // The position is passed on unchecked, because the field's own method clamps it to the text.
    const auto position = readParameter<int32_t>(frame);
    const bool extend = readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    if (UEditWindow* window = edit(object))
        window->setInsertionPoint(position, extend);
}

// 1883: the end is summed in 64 bits and held to the text before it is stored.
void selectRange(UObject* object, Frame& frame, void*) {
    const auto start = readParameter<int32_t>(frame);
    const auto count = readParameter<int32_t>(frame);
    frame.endParameters();
    UEditWindow* window = edit(object);
    if (!window)
        return;
    // In a text of 10 characters, start 4 with count 20 sums to 24 and is held to 10, while start
    // 4 with count -6 sums to -2 and is held to 0.
    const auto end = static_cast<int32_t>(std::clamp<int64_t>(int64_t{start} + count, 0,
                                                              std::min<int64_t>(window->textLength(), INT32_MAX)));
    // The start is stored as given and left to clampPositions below. The insertion point goes to
    // the end, so a later extending move keeps the start as its anchor.
    setScriptValueAt(*window, e::selectStart, start);
    setScriptValueAt(*window, e::selectEnd, end);
    setScriptValueAt(*window, e::insertPos, end);
    window->clampPositions();
}

// 1884: out parameters are left alone on anything but a field.
void getSelection(UObject* object, Frame& frame, void*) {
    // These are the caller's own variables, written through the pointers once the field is known
    // to exist.
    int32_t* start = vm::readInPlace<int32_t>(frame);
    int32_t* count = vm::readInPlace<int32_t>(frame);
    frame.endParameters();
    const UEditWindow* window = edit(object);
    if (!window)
        return;
    // The stored ends may be in either order. A selectStart of 8 and a selectEnd of 3 are reported
    // as start 3 and count 5. The values are widened so that the subtraction cannot overflow.
    const int64_t a = scriptValueAt<int32_t>(*window, e::selectStart);
    const int64_t b = scriptValueAt<int32_t>(*window, e::selectEnd);
    *start = static_cast<int32_t>(std::min(a, b));
    *count = static_cast<int32_t>(std::min<int64_t>(std::max(a, b) - std::min(a, b), INT32_MAX));
}

// 1890
void markUnchanged(UObject* object, Frame& frame, void*) {
    // The current history index is remembered rather than a flag, so undoing or redoing back to
    // this entry makes isChanged false again.
    frame.endParameters();
    if (UEditWindow* window = edit(object))
        window->undo.unchanged = window->undo.current;
}

// 1891
void markChanged(UObject* object, Frame& frame, void*) {
    const bool changed = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    // No history entry has index -1, so that value differs from any entry the field can stand on
    // and isChanged reports true.
    if (UEditWindow* window = edit(object))
        window->undo.unchanged = changed ? -1 : window->undo.current;
}

// 1892
void hasChanged(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UEditWindow* window = edit(object);
    // Without a field the answer is false, so the result is still stored.
    vm::storeResult(result, window && window->isChanged());
}

// 1900
void insertText(UObject* object, Frame& frame, void* result) {
    // The text itself may be omitted and then counts as empty. It is copied before the later
    // parameters are read, so evaluating those cannot alter it.
    const std::string text = parameterMissing(frame) ? std::string() : *vm::readStringParameter(frame);
    const bool withUndo = readOptionalParameter<bool>(frame, true);
    const bool select = readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    UEditWindow* window = edit(object);
    // False means either that there was no field or that the field's insertText reported failure.
    vm::storeResult(result, window && window->insertText(text, withUndo, select));
}

// 1901
void deleteChar(UObject* object, Frame& frame, void*) {
    // Called without arguments, this deletes backward and records the deletion for undo.
    const bool backward = readOptionalParameter<bool>(frame, true);
    const bool withUndo = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (UEditWindow* window = edit(object))
        window->deleteChar(backward, withUndo);
}

// 1902
void setBlink(UObject* object, Frame& frame, void*) {
    // Whether a value was given is tracked apart from the value, because 0 is meaningful: a given
    // period of 0 makes the cursor steady, while an omitted one keeps the old period.
    float start = 0.0f;
    float period = 0.0f;
    const bool startGiven = readOptionalParameterGiven(frame, start);
    const bool periodGiven = readOptionalParameterGiven(frame, period);
    frame.endParameters();
    UEditWindow* window = edit(object);
    setIfGiven(window, e::blinkStart, startGiven, start);
    setIfGiven(window, e::blinkPeriod, periodGiven, period);
}

// 1906
void setInsertType(UObject* object, Frame& frame, void*) {
    const auto type = readParameter<uint8_t>(frame);
    float prefWidth = 0.0f;
    float prefHeight = 0.0f;
    const bool widthGiven = readOptionalParameterGiven(frame, prefWidth);
    const bool heightGiven = readOptionalParameterGiven(frame, prefHeight);
    frame.endParameters();
    UEditWindow* window = edit(object);
    // The type is a required parameter, so it counts as given. It still goes through setIfGiven
    // for the null check.
    setIfGiven(window, e::insertType, true, type);
    // A given width of 0 is stored as well, and drawing then falls back to a cursor 1 unit wide.
    setIfGiven(window, e::insertPrefWidth, widthGiven, prefWidth);
    setIfGiven(window, e::insertPrefHeight, heightGiven, prefHeight);
}

// 1908
void setInverseColor(UObject* object, Frame& frame, void*) {
    Color color;
    const bool given = readOptionalParameterGiven(frame, color);
    frame.endParameters();
    setIfGiven(edit(object), e::inverseColor, given, color);
}

// 1909: the cursor textures are also the window's default mouse cursor.
void setEditCursor(UObject* object, Frame& frame, void*) {
    // The three parts can be left out independently, and an omitted one keeps its current value in
    // the field and in the window. The colour is stored in the field alone.
    UObject* cursor = nullptr;
    UObject* shadow = nullptr;
    Color color;
    const bool cursorGiven = readOptionalParameterGiven(frame, cursor);
    const bool shadowGiven = readOptionalParameterGiven(frame, shadow);
    const bool colorGiven = readOptionalParameterGiven(frame, color);
    frame.endParameters();
    UEditWindow* window = edit(object);
    setIfGiven(window, e::editCursor, cursorGiven, cursor);
    setIfGiven(window, w::defaultCursor, cursorGiven, cursor);
    setIfGiven(window, e::editCursorShadow, shadowGiven, shadow);
    setIfGiven(window, w::defaultCursorShadow, shadowGiven, shadow);
    setIfGiven(window, e::editCursorColor, colorGiven, color);
}

// 1910, 1911 and 1912: an operation of the field without parameters.
template <void (UEditWindow::*Operation)()> void onField(UObject* object, Frame& frame, void*) {
    // The operation is a template argument, so each use becomes a plain function with the
    // signature that registration takes.
    frame.endParameters();
    if (UEditWindow* window = edit(object))
        (window->*Operation)();
}

// 1915
void copySelection(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UEditWindow* window = edit(object)) {
        // The selection has to be brought inside the text before it is cut out, since the script
        // may have changed the text or the positions directly.
        window->clampPositions();
        // There is no test for an empty result, so copying with nothing selected replaces what the
        // clipboard held.
        window->undo.clipboard = window->selectedText();
    }
}

// 1916: only an editable field loses the text; the clipboard is filled either way.
void cutSelection(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    UEditWindow* window = edit(object);
    if (!window)
        return;
    window->clampPositions();
    // Filled before the deletion, which would otherwise leave nothing to copy.
    window->undo.clipboard = window->selectedText();
    // This is a backward delete with undo, so it is skipped when nothing was selected rather than
    // taking out some other character.
    if (!window->undo.clipboard.empty())
        window->deleteChar(true, true);
}

// 1917: a copy of the clipboard, which the filter's script may change meanwhile.
void paste(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UEditWindow* window = edit(object)) {
        const std::string clipboard = window->undo.clipboard;
        // Recorded for undo, and the pasted text is not left selected.
        window->insertText(clipboard, true, false);
    }
}

// 1920
void setSounds(UObject* object, Frame& frame, void*) {
    // The order matches the script's parameters: type, delete, enter, move. The three arrays are
    // paired by index and must be changed together.
    const std::uint64_t offsets[] = {e::typeSound, e::deleteSound, e::enterSound, e::moveSound};
    UObject* sounds[4] = {};
    bool given[4] = {};
    // All four are read before any is stored. A sound given as null is stored and so removes the
    // old one, whereas an omitted sound stays.
    for (size_t i = 0; i < 4; ++i)
        given[i] = readOptionalParameterGiven(frame, sounds[i]);
    frame.endParameters();
    UEditWindow* window = edit(object);
    for (size_t i = 0; i < 4; ++i)
        setIfGiven(window, offsets[i], given[i], sounds[i]);
}

} // namespace

void registerEditNatives() {
    // Scripts reach these functions by number, so a number has to stay with its function and
    // parameter list. Plain property access goes through the shared templates, while natives that
    // involve the text, the selection or the history have their own function above.
    registerNative(1880, &moveInsertionPoint);
    registerNative(1881, &setInsertionPoint);
    registerNative(1882, &getProperty<UEditWindow, e::insertPos, int32_t>);
    registerNative(1883, &selectRange);
    registerNative(1884, &getSelection);
    registerNative(1885, &setFlagOrTrue<UEditWindow, e::bEditable>);
    registerNative(1886, &getProperty<UEditWindow, e::bEditable, bool>);
    registerNative(1887, &setFlagOrTrue<UEditWindow, e::bSingleLine>);
    registerNative(1888, &getProperty<UEditWindow, e::bSingleLine, bool>);
    registerNative(1889, &setFlagOrTrue<UEditWindow, e::bUppercaseOnly>);
    registerNative(1890, &markUnchanged);
    registerNative(1891, &markChanged);
    registerNative(1892, &hasChanged);
    registerNative(1895, &setProperty<UEditWindow, e::maxSize, int32_t>);
    // A new depth is applied to the stored history when pushUndo next runs.
    registerNative(1896, &setProperty<UEditWindow, e::maxUndos, int32_t>);
    registerNative(1900, &insertText);
    registerNative(1901, &deleteChar);
    registerNative(1902, &setBlink);
    registerNative(1905, &setTextureAndColour<UEditWindow, e::insertTexture, e::insertColor>);
    registerNative(1906, &setInsertType);
    registerNative(1907, &setTextureAndColour<UEditWindow, e::selectTexture, e::selectColor>);
    registerNative(1908, &setInverseColor);
    registerNative(1909, &setEditCursor);
    // Undo, redo and reset share one template, since they differ just in the member function
    // called.
    registerNative(1910, &onField<&UEditWindow::undoStep>);
    registerNative(1911, &onField<&UEditWindow::redoStep>);
    registerNative(1912, &onField<&UEditWindow::resetUndo>);
    registerNative(1915, &copySelection);
    registerNative(1916, &cutSelection);
    registerNative(1917, &paste);
    registerNative(1920, &setSounds);
}

} // namespace hv::extension
