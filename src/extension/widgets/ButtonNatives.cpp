// The natives of buttons, toggles and checkboxes.
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/TextWidgetNatives.h"
#include "extension/widgets/UButtonWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <array>

namespace hv::extension {

namespace b = offsets::ButtonWindow;
namespace checkboxSlots = offsets::CheckboxWindow;

namespace {

using vm::readParameter;

// 1590: an activation from script, without the press sound.
void activateButton(UObject* object, Frame& frame, void*) {
    // The parameters are read and closed before the object is checked, an order the natives here
    // share, so the frame is consumed the same way when the object is of another class.
    const auto key = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (auto* button = dynamic_cast<UButtonWindow*>(object))
        button->activate(key);
}

// 1591
void setActivateDelay(UObject* object, Frame& frame, void*) {
    // A delay left out is stored as 0, so calling without one clears an earlier delay.
    const float delay = readOptionalParameter<float>(frame, 0.0f);
    frame.endParameters();
    if (auto* button = dynamic_cast<UButtonWindow*>(object))
        setScriptValueAt(*button, b::activateDelay, delay);
}

// Six optional values in state order; given[i] tells which were there.
template <class T> struct StateValues {
    // The marks are needed beside the values because a null texture or a zero colour can be given
    // on purpose and must not look like a parameter left out.
    std::array<T, UButtonWindow::stateCount> values{};
    std::array<bool, UButtonWindow::stateCount> given{};
};

// Closes the parameter list itself, so callers must not read or end parameters after it. The
// position of a parameter is the state index it is stored under.
template <class T> StateValues<T> readStateValues(Frame& frame) {
    StateValues<T> read;
    for (size_t i = 0; i < read.values.size(); ++i)
        read.given[i] = readOptionalParameterGiven(frame, read.values[i]);
    frame.endParameters();
    return read;
}

// 1592: a texture left out keeps the one the state had.
void setButtonTextures(UObject* object, Frame& frame, void*) {
    // A texture given as null replaces the old one; just a missing parameter leaves the state
    // alone.
    const StateValues<UObject*> read = readStateValues<UObject*>(frame);
    if (auto* button = dynamic_cast<UButtonWindow*>(object))
        for (size_t i = 0; i < read.values.size(); ++i)
            if (read.given[i])
                button->textures[i] = read.values[i];
}

// 1593 and 1594: each colour given is stored and makes the custom colours the ones drawn.
template <bool Text> void setButtonColors(UObject* object, Frame& frame, void*) {
    const StateValues<Color> read = readStateValues<Color>(frame);
    auto* button = dynamic_cast<UButtonWindow*>(object);
    if (!button)
        return;
    // If only the third colour is given, entry 2 changes and the custom mark goes on, after which
    // the draw code takes the other states from the array as well. A call without colours changes
    // neither.
    for (size_t i = 0; i < read.values.size(); ++i) {
        if (!read.given[i])
            continue;
        (Text ? button->textColors : button->tileColors)[i] = read.values[i];
        (Text ? button->customTextColors : button->customTileColors) = true;
    }
}

// 1595: a delay left out keeps a positive current one, else takes the usual one.
void setAutoRepeat(UObject* object, Frame& frame, void*) {
    // The parameters come in the order switch, initial delay, repeat rate, and the switch counts
    // as on when left out.
    const bool on = readOptionalParameter<bool>(frame, true);
    float initialDelay = 0.0f;
    float repeatRate = 0.0f;
    const bool delayGiven = readOptionalParameterGiven(frame, initialDelay);
    const bool rateGiven = readOptionalParameterGiven(frame, repeatRate);
    frame.endParameters();
    auto* button = dynamic_cast<UButtonWindow*>(object);
    if (!button)
        return;
    // The delays are settled even when repeating is switched off. With no delay given, a stored
    // 0.3 stays and a stored 0 becomes 0.5; the rate falls back to 0.1 in the same way. A given
    // value is stored as it is, so a 0 lasts until a later call leaves that parameter out.
    setBoolAt(*button, b::bAutoRepeat, on);
    if (delayGiven)
        setScriptValueAt(*button, b::initialDelay, initialDelay);
    else if (scriptValueAt<float>(*button, b::initialDelay) <= 0.0f)
        setScriptValueAt(*button, b::initialDelay, 0.5f);
    if (rateGiven)
        setScriptValueAt(*button, b::repeatRate, repeatRate);
    else if (scriptValueAt<float>(*button, b::repeatRate) <= 0.0f)
        setScriptValueAt(*button, b::repeatRate, 0.1f);
}

// 1596, 1842: a flag of the widget, true when left out.
template <class W, std::uint64_t const& Offset>
void setFlagDefaultTrue(UObject* object, Frame& frame, void*) {
    // The class and the property are template arguments, so one body serves buttons and
    // checkboxes. An object of another class is left untouched.
    const bool on = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (auto* window = dynamic_cast<W*>(object))
        setBoolAt(*window, Offset, on);
}

// 1597, 1613: two sounds, each when given.
template <class W, std::uint64_t const& First, std::uint64_t const& Second>
void setSounds(UObject* object, Frame& frame, void*) {
    // A sound given as null overwrites the stored one, while a sound left out keeps it; the two
    // marks tell these cases apart.
    UObject* first = nullptr;
    UObject* second = nullptr;
    const bool firstGiven = readOptionalParameterGiven(frame, first);
    const bool secondGiven = readOptionalParameterGiven(frame, second);
    frame.endParameters();
    auto* window = dynamic_cast<W*>(object);
    if (!window)
        return;
    if (firstGiven)
        setScriptValueAt(*window, First, first);
    if (secondGiven)
        setScriptValueAt(*window, Second, second);
}

// 1598: a press from script, with its sound.
void pressButton(UObject* object, Frame& frame, void*) {
    // Without a key the press counts as one of the left mouse button.
    const auto key = readOptionalParameter<uint8_t>(frame, buttonKeys::leftMouse);
    frame.endParameters();
    auto* button = dynamic_cast<UButtonWindow*>(object);
    if (!button)
        return;
    // The sound is started before activate, and the button is not touched afterwards, so nothing
    // here depends on what the activation does to it.
    button->playSound(scriptValueAt<UObject*>(*button, b::pressSound));
    button->activate(key);
}

// 1610
void flipToggle(UObject* object, Frame& frame, void*) {
    // Hands the opposite of the current state to setToggle, so flipping and setting take the same
    // path and the state is not written here directly.
    frame.endParameters();
    if (auto* toggle = dynamic_cast<UToggleWindow*>(object))
        toggle->setToggle(!toggle->toggleState);
}

// 1611
void setToggle(UObject* object, Frame& frame, void*) {
    const bool on = readParameter<bool>(frame);
    frame.endParameters();
    if (auto* toggle = dynamic_cast<UToggleWindow*>(object))
        toggle->setToggle(on);
}

// 1612
void getToggle(UObject* object, Frame& frame, void* result) {
    // An object that is no toggle still yields a result, false, so the caller's result slot is
    // filled in either case.
    frame.endParameters();
    const auto* toggle = dynamic_cast<const UToggleWindow*>(object);
    vm::storeResult(result, toggle && toggle->toggleState);
}

// 1840: the box's textures and size, each when given.
void setCheckboxTextures(UObject* object, Frame& frame, void*) {
    // The starting values are never stored unless the parameter was given, so a size left out
    // keeps the box's current size and does not become 0.
    UObject* off = nullptr;
    UObject* on = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    const bool offGiven = readOptionalParameterGiven(frame, off);
    const bool onGiven = readOptionalParameterGiven(frame, on);
    const bool widthGiven = readOptionalParameterGiven(frame, width);
    const bool heightGiven = readOptionalParameterGiven(frame, height);
    frame.endParameters();
    auto* box = dynamic_cast<UCheckboxWindow*>(object);
    if (!box)
        return;
    if (offGiven)
        setScriptValueAt(*box, checkboxSlots::toggleOff, off);
    if (onGiven)
        setScriptValueAt(*box, checkboxSlots::toggleOn, on);
    if (widthGiven)
        setScriptValueAt(*box, checkboxSlots::textureWidth, width);
    if (heightGiven)
        setScriptValueAt(*box, checkboxSlots::textureHeight, height);
    // Asked for even if no parameter was given, since both sizes can change the room the box
    // needs.
    UWindow::askParentForReconfigure(box);
}

// 1841, 1843, 1844: the box's look; the size stays, so no new layout is asked for.
template <std::uint64_t const& Offset, class T> void setCheckboxLook(UObject* object, Frame& frame, void*) {
    // The value is required, unlike the optional ones above. T decides what is read from the frame
    // and what is written at Offset, so it has to match the property's type.
    const T value = readParameter<T>(frame);
    frame.endParameters();
    if (auto* box = dynamic_cast<UCheckboxWindow*>(object))
        setScriptValueAt(*box, Offset, value);
}

} // namespace

// Ties each native number to its handler, and for the shared templates also to the property it
// writes. The order of the template arguments matters: the first sound parameter of 1597 goes to
// pressSound and the second to clickSound, while 1613 fills enableSound and then disableSound. The
// checkbox entries name the value type beside the offset: float for the spacing, a byte for the
// style and Color for the colour.
void registerButtonNatives() {
    registerNative(1590, &activateButton);
    registerNative(1591, &setActivateDelay);
    registerNative(1592, &setButtonTextures);
    registerNative(1593, &setButtonColors<false>);
    registerNative(1594, &setButtonColors<true>);
    registerNative(1595, &setAutoRepeat);
    registerNative(1596, &setFlagDefaultTrue<UButtonWindow, b::bEnableRightMouseClick>);
    registerNative(1597, &setSounds<UButtonWindow, b::pressSound, b::clickSound>);
    registerNative(1598, &pressButton);
    registerNative(1610, &flipToggle);
    registerNative(1611, &setToggle);
    registerNative(1612, &getToggle);
    registerNative(
        1613,
        &setSounds<UToggleWindow, offsets::ToggleWindow::enableSound, offsets::ToggleWindow::disableSound>);
    registerNative(1840, &setCheckboxTextures);
    registerNative(1841, &setCheckboxLook<checkboxSlots::checkboxSpacing, float>);
    registerNative(1842, &setFlagDefaultTrue<UCheckboxWindow, checkboxSlots::bRightSide>);
    registerNative(1843, &setCheckboxLook<checkboxSlots::checkboxStyle, uint8_t>);
    registerNative(1844, &setCheckboxLook<checkboxSlots::checkboxColor, Color>);
}

} // namespace hv::extension
