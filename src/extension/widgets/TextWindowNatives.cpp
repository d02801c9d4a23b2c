// The natives of text and large text windows, and the window sound native that shares their number range.
#include "extension/AcceleratorKey.h"
#include "extension/WindowNativeSupport.h"
#include "extension/WindowSounds.h"
#include "extension/widgets/TextNewlines.h"
#include "extension/widgets/TextWidgetNatives.h"
#include "extension/widgets/UEditWindow.h"
#include "extension/widgets/UTextWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <climits>
#include <string>

namespace hv::extension {

namespace t = offsets::TextWindow;

namespace {

using vm::readParameter;

// The text changed: its accelerator, the widget's own reaction, then the parent's layout.
void afterTextChange(UTextWindow& window) {
    // Both callers have stored the new text by now, and both return early when nothing changed, so
    // none of this work runs for an unchanged text.
    window.updateAccelerator();
    window.textChanged();
    UWindow::askParentForReconfigure(&window);
}

// 1550
void setText(UObject* object, Frame& frame, void*) {
    // Converted before anything is assigned: the argument may be the Text property itself.
    const std::string value = withNewlines(*vm::readStringParameter(frame));
    // As in the other natives here, the arguments are read and the list is closed before the
    // object's class matters, so a call on the wrong kind of object still consumes its arguments.
    frame.endParameters();
    // Tested before the plain text window: an edit window takes the whole change through
    // replaceText and skips both the equality check and afterTextChange below.
    if (auto* edit = dynamic_cast<UEditWindow*>(object)) {
        edit->replaceText(value);
        return;
    }
    auto* window = dynamic_cast<UTextWindow*>(object);
    std::string* text = window ? window->text() : nullptr;
    // text() may give null, and then there is nothing to assign to. An equal text stops here too,
    // which spares the parent a needless layout.
    if (!text || *text == value)
        return;
    *text = value;
    afterTextChange(*window);
}

// 1551
void appendText(UObject* object, Frame& frame, void*) {
    // The value is a separate string, so appending a window's own Text property works from a fixed
    // copy: "ab" becomes "abab".
    const std::string value = withNewlines(*vm::readStringParameter(frame));
    frame.endParameters();
    auto* window = dynamic_cast<UTextWindow*>(object);
    std::string* text = window ? window->text() : nullptr;
    if (!text || value.empty())
        return;
    *text += value;
    afterTextChange(*window);
}

// 1552
void getText(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const auto* window = dynamic_cast<const UTextWindow*>(object);
    // On anything but a text window the result is an empty string, so the script still receives a
    // value.
    vm::storeResult(result, window ? window->textValue() : std::string());
}

// 1553
void getTextLength(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const auto* window = dynamic_cast<const UTextWindow*>(object);
    const size_t length = window ? window->textValue().size() : 0;
    // The length is capped before the cast, because a size above INT32_MAX would not fit the
    // script's int.
    vm::storeResult(result, static_cast<int32_t>(std::min<size_t>(length, INT32_MAX)));
}

// 1554: the part [start, start + count) clamped to the text. The end is computed in 64 bits, so a start
// near the int range's top with a positive count reaches the text's end rather than wrapping.
void getTextPart(UObject* object, Frame& frame, void* result) {
    const int32_t start = readParameter<int32_t>(frame);
    const int32_t count = readParameter<int32_t>(frame);
    // The third parameter is an output: the pointer is kept and the part is written through it at
    // the end. The window's text is copied into a local string before that write, so the target
    // may even be the Text property being read.
    std::string* part = vm::readStringParameter(frame);
    frame.endParameters();
    const auto* window = dynamic_cast<const UTextWindow*>(object);
    if (!window) {
        part->clear();
        vm::storeResult(result, int32_t{0});
        return;
    }
    const std::string text = window->textValue();
    const int64_t length = static_cast<int64_t>(text.size());
    // For a text of 10, start 8 and count 5 give 8 to 10, two characters. A start of -3 with count
    // 5 gives 0 to 2, since the places before the text use up part of the count. A negative count
    // lifts the end to `from` and yields an empty part.
    const int64_t from = std::clamp<int64_t>(start, 0, length);
    const int64_t to = std::clamp<int64_t>(int64_t{start} + int64_t{count}, from, length);
    *part = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    // The result is the length actually copied, which can be less than the count asked for.
    vm::storeResult(result, static_cast<int32_t>(std::min<int64_t>(to - from, INT32_MAX)));
}

// 1555
void setWordWrap(UObject* object, Frame& frame, void*) {
    const bool wrap = readParameter<bool>(frame);
    frame.endParameters();
    if (auto* window = dynamic_cast<UTextWindow*>(object)) {
        // The parent is asked again even if the flag already had this value, unlike setText, which
        // compares first.
        setBoolAt(*window, t::bWordWrap, wrap);
        UWindow::askParentForReconfigure(window);
    }
}

// 1556: alignment changes no size.
void setTextAlignments(UObject* object, Frame& frame, void*) {
    const auto hAlign = readParameter<uint8_t>(frame);
    const auto vAlign = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (auto* window = dynamic_cast<UTextWindow*>(object)) {
        // The values are stored unchecked. ULargeTextWindow::draw takes a vertical value other
        // than 0 and 2 as centred, and a horizontal value other than 1 and 2 as left.
        setScriptValueAt(*window, t::HAlign, hAlign);
        setScriptValueAt(*window, t::VAlign, vAlign);
    }
}

// 1557
void setTextMargins(UObject* object, Frame& frame, void*) {
    const auto h = readParameter<float>(frame);
    const auto v = readParameter<float>(frame);
    frame.endParameters();
    if (auto* window = dynamic_cast<UTextWindow*>(object)) {
        // Drawing takes each margin off both sides, so a new margin changes the room left for text
        // and the parent has to lay out again.
        setScriptValueAt(*window, t::hMargin, h);
        setScriptValueAt(*window, t::vMargin, v);
        UWindow::askParentForReconfigure(window);
    }
}

// 1558
void setLines(UObject* object, Frame& frame, void*) {
    const auto minLines = readParameter<int32_t>(frame);
    const auto maxLines = readParameter<int32_t>(frame);
    frame.endParameters();
    if (auto* window = dynamic_cast<UTextWindow*>(object)) {
        // Both limits are stored as given, without putting them in order, and the parent is asked
        // once after both are in place.
        setScriptValueAt(*window, t::minLines, minLines);
        setScriptValueAt(*window, t::MaxLines, maxLines);
        UWindow::askParentForReconfigure(window);
    }
}

// 1559, 1560 and 1562: one size property from the parameter; 1561 and 1563: size properties reset to 0.
template <std::uint64_t const& Offset, class T> void setSizeProperty(UObject* object, Frame& frame, void*) {
    // T decides how the argument is read and Offset where it goes, so the two must describe the
    // same property. Because both are template arguments, each property gets its own function with
    // the plain native signature.
    const T value = readParameter<T>(frame);
    frame.endParameters();
    if (auto* window = dynamic_cast<UTextWindow*>(object)) {
        setScriptValueAt(*window, Offset, value);
        UWindow::askParentForReconfigure(window);
    }
}

void resetLines(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (auto* window = dynamic_cast<UTextWindow*>(object)) {
        // This has the same effect as setLines with 0 and 0: both limits change before the single
        // request to the parent.
        setScriptValueAt(*window, t::minLines, int32_t{0});
        setScriptValueAt(*window, t::MaxLines, int32_t{0});
        UWindow::askParentForReconfigure(window);
    }
}

void resetMinWidth(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (auto* window = dynamic_cast<UTextWindow*>(object)) {
        setScriptValueAt(*window, t::MinWidth, 0.0f);
        UWindow::askParentForReconfigure(window);
    }
}

// 1564: the modal window's table is not marked dirty here.
void setTextIsAccelerator(UObject* object, Frame& frame, void*) {
    // A call without the argument switches the accelerator on.
    const bool on = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    auto* window = dynamic_cast<UTextWindow*>(object);
    if (!window)
        return;
    // The key is worked out here because the text itself has not changed, so afterTextChange will
    // not run. Switching off stores 0 as the key.
    setBoolAt(*window, t::bTextIsAccelerator, on);
    setScriptValueAt(*window, offsets::Window::acceleratorKey,
                     on ? acceleratorKeyOf(window->textValue()) : 0);
}

// 1860
void setRowSpacing(UObject* object, Frame& frame, void*) {
    const float space = readOptionalParameter<float>(frame, 0.0f);
    frame.endParameters();
    // The row spacing belongs to the large text window; on a plain one the call reads its argument
    // and changes nothing.
    if (auto* window = dynamic_cast<ULargeTextWindow*>(object)) {
        setScriptValueAt(*window, offsets::LargeTextWindow::vSpace, space);
        UWindow::askParentForReconfigure(window);
    }
}

// 1921: on anything but a window the sound plays with no window.
void playSoundForWindow(UObject* object, Frame& frame, void*) {
    UObject* sound = readParameter<UObject*>(frame);
    // Volume and pitch fall back to 1 when the script leaves them out; the sound has no default.
    const float volume = readOptionalParameter<float>(frame, 1.0f);
    const float pitch = readOptionalParameter<float>(frame, 1.0f);
    frame.endParameters();
    playWindowSound(dynamic_cast<UWindow*>(object), sound, volume, pitch);
}

} // namespace

void registerTextNatives() {
    registerNative(1550, &setText);
    registerNative(1551, &appendText);
    registerNative(1552, &getText);
    registerNative(1553, &getTextLength);
    registerNative(1554, &getTextPart);
    registerNative(1555, &setWordWrap);
    registerNative(1556, &setTextAlignments);
    registerNative(1557, &setTextMargins);
    registerNative(1558, &setLines);
    // The three uses of setSizeProperty differ only in their template arguments, so a swapped
    // offset would still compile and would write the wrong property.
    registerNative(1559, &setSizeProperty<t::minLines, int32_t>);
    registerNative(1560, &setSizeProperty<t::MaxLines, int32_t>);
    registerNative(1561, &resetLines);
    registerNative(1562, &setSizeProperty<t::MinWidth, float>);
    registerNative(1563, &resetMinWidth);
    registerNative(1564, &setTextIsAccelerator);
    registerNative(1860, &setRowSpacing);
    registerNative(1921, &playSoundForWindow);
}

// One call registers the text natives together with those of the button, edit and text log
// windows.
void registerTextWindowNatives() {
    registerTextNatives();
    registerButtonNatives();
    registerEditNatives();
    registerTextLogNatives();
}

} // namespace hv::extension
