// The scale window's natives 1620-1653.
#include "core/VectorMath.h"
#include "extension/WindowNativeSupport.h"
#include "extension/WindowResources.h"
#include "extension/WindowSounds.h"
#include "extension/widgets/ScaleWidgetNatives.h"
#include "extension/widgets/UScaleWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/ScriptStrings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace hv::extension {

namespace s = offsets::ScaleWindow;

namespace {

using vm::readParameter;

// Implements the script calls of the scale window. Each function reads its parameters from the
// frame in script order, closes the list, and only then looks for the scale, so the frame is fully
// read even when the object turns out not to be one. Calls that alter sizes or textures ask the
// parent for a reconfigure. Calls that alter what the value text shows refresh the manager
// directly, because not all of them send an event.
UScaleWindow* scaleOf(UObject* object) {
    return ownWindow<UScaleWindow>(object);
}

// Reads Count optional floats, each 0 when left out.
template <std::size_t Count> std::array<float, Count> readOptionalFloats(Frame& frame) {
    // The array is filled in the order in which the script passes the arguments, so callers index
    // it by parameter position.
    std::array<float, Count> values{};
    for (float& value : values)
        value = readOptionalParameter<float>(frame, 0.0f);
    return values;
}

// A given size is stored as at least 0.
void setSize(UScaleWindow& scale, std::uint64_t offset, float size) {
    // The order of the arguments matters: a NaN compares false and yields 0, just as -3 does.
    setScriptValueAt(scale, offset, std::max(0.0f, size));
}

// 1620
void setOrientation(UObject* object, Frame& frame, void*) {
    const auto orientation = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (UScaleWindow* scale = scaleOf(object)) {
        // Stored as given. isVertical() takes 1 as vertical, while the arrow keys take 0 as
        // horizontal.
        setScriptValueAt(*scale, s::orientation, orientation);
        UWindow::askParentForReconfigure(scale);
    }
}

// 1621
void setScaleTexture(UObject* object, Frame& frame, void*) {
    auto* texture = readParameter<UObject*>(frame);
    const auto values = readOptionalFloats<4>(frame);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    // A size or offset left out is stored as 0 and so replaces the earlier one. The sizes are held
    // to at least 0, but the two offsets may be negative.
    setScriptValueAt(*scale, s::scaleTexture, texture);
    setSize(*scale, s::scaleWidth, values[0]);
    setSize(*scale, s::scaleHeight, values[1]);
    setScriptValueAt(*scale, s::startOffset, values[2]);
    setScriptValueAt(*scale, s::endOffset, values[3]);
    UWindow::askParentForReconfigure(scale);
}

// 1622
void setThumbTexture(UObject* object, Frame& frame, void*) {
    auto* texture = readParameter<UObject*>(frame);
    const auto values = readOptionalFloats<2>(frame);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    // The texture and both sizes are replaced together; leaving the sizes out puts them back to 0.
    setScriptValueAt(*scale, s::thumbTexture, texture);
    setSize(*scale, s::ThumbWidth, values[0]);
    setSize(*scale, s::ThumbHeight, values[1]);
    UWindow::askParentForReconfigure(scale);
}

// 1623
void setTickTexture(UObject* object, Frame& frame, void*) {
    auto* texture = readParameter<UObject*>(frame);
    // Left out, this counts as true, so a call that only changes the texture also brings the end
    // ticks back.
    const bool ends = readOptionalParameter<bool>(frame, true);
    const auto values = readOptionalFloats<2>(frame);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    setScriptValueAt(*scale, s::tickTexture, texture);
    setBoolAt(*scale, s::bDrawEndTicks, ends);
    setSize(*scale, s::tickWidth, values[0]);
    setSize(*scale, s::tickHeight, values[1]);
    UWindow::askParentForReconfigure(scale);
}

// 1624
void setThumbCaps(UObject* object, Frame& frame, void*) {
    auto* preCap = readParameter<UObject*>(frame);
    auto* postCap = readParameter<UObject*>(frame);
    const auto values = readOptionalFloats<4>(frame);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    setScriptValueAt(*scale, s::preCapTexture, preCap);
    setScriptValueAt(*scale, s::postCapTexture, postCap);
    // The four values come as width and height of the first cap, then of the second. A cap with a
    // zero width or height isn't drawn, so leaving them out hides the caps even with textures set.
    setSize(*scale, s::preCapWidth, values[0]);
    setSize(*scale, s::preCapHeight, values[1]);
    setSize(*scale, s::postCapWidth, values[2]);
    setSize(*scale, s::postCapHeight, values[3]);
    UWindow::askParentForReconfigure(scale);
}

// 1625
void stretchScale(UObject* object, Frame& frame, void*) {
    const bool stretch = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    // An unchanged flag asks for no reconfigure.
    if (!scale || scriptBoolAt(*scale, s::bStretchScale) == stretch)
        return;
    setBoolAt(*scale, s::bStretchScale, stretch);
    // The two flags change together: without repeat, drawPart() would cut the bar to one texture
    // length and a stretched bar would stay partly empty.
    setBoolAt(*scale, s::bRepeatScaleTexture, stretch);
    UWindow::askParentForReconfigure(scale);
}

// 1627 and 1628: a border size that changes the layout, and its tint.
template <std::uint64_t const& Size, std::uint64_t const& Tint>
void setBorder(UObject* object, Frame& frame, void*) {
    // The template parameters are the property offsets of the size and the tint, so one body
    // serves both the bar and the thumb.
    float size = 0.0f;
    Color colour;
    const bool sizeGiven = readOptionalParameterGiven(frame, size);
    const bool colourGiven = readOptionalParameterGiven(frame, colour);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    // Only a size that really changes costs a reconfigure; a new tint is just stored. A value left
    // out keeps what was there.
    if (sizeGiven && size != scriptValueAt<float>(*scale, Size)) {
        setScriptValueAt(*scale, Size, size);
        UWindow::askParentForReconfigure(scale);
    }
    if (colourGiven)
        setScriptValueAt(*scale, Tint, colour);
}

// 1635
void setMargins(UObject* object, Frame& frame, void*) {
    float margins[2] = {0.0f, 0.0f};
    const bool widthGiven = readOptionalParameterGiven(frame, margins[0]);
    const bool heightGiven = readOptionalParameterGiven(frame, margins[1]);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    // Unlike the texture sizes, a margin left out keeps its old value instead of falling to 0.
    if (widthGiven)
        setSize(*scale, s::marginWidth, margins[0]);
    if (heightGiven)
        setSize(*scale, s::marginHeight, margins[1]);
    UWindow::askParentForReconfigure(scale);
}

// 1636
void setNumPositions(UObject* object, Frame& frame, void*) {
    const auto count = readParameter<int32_t>(frame);
    frame.endParameters();
    if (UScaleWindow* scale = scaleOf(object)) {
        // The count is raised to at least 1 in there. The manager is refreshed because the same
        // position now means another value: on 0 to 1, position 3 is about 0.333 of 10 positions
        // but 0.75 of 5.
        scale->setPositionCount(count);
        scale->refreshManager();
    }
}

// 1638
void setThumbSpan(UObject* object, Frame& frame, void*) {
    // Left out, the span is 0, which switches span mode off.
    const auto span = readOptionalParameter<int32_t>(frame, 0);
    frame.endParameters();
    if (UScaleWindow* scale = scaleOf(object))
        scale->setSpan(span);
}

// 1639
void getThumbSpan(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UScaleWindow* scale = scaleOf(object);
    // The stored span outlives span mode, so the mode is tested and 0 is returned when it is off.
    vm::storeResult(result, scale && scale->spanMode() ? scale->span() : int32_t{0});
}

// 1640
void setTickPosition(UObject* object, Frame& frame, void*) {
    const auto p = readParameter<int32_t>(frame);
    frame.endParameters();
    if (UScaleWindow* scale = scaleOf(object)) {
        // Not forced, so setting the position it already has sends no event; a real move is
        // reported as final.
        scale->setTickPosition(p, false, true);
        scale->refreshManager();
    }
}

// 1642
void setValueRange(UObject* object, Frame& frame, void*) {
    const auto from = readParameter<float>(frame);
    const auto to = readParameter<float>(frame);
    frame.endParameters();
    if (UScaleWindow* scale = scaleOf(object)) {
        // The position stays and no event is sent, so the manager has to be told directly that the
        // value changed.
        setScriptValueAt(*scale, s::fromValue, from);
        setScriptValueAt(*scale, s::toValue, to);
        scale->refreshManager();
    }
}

// 1643: the nearest position, halves away from zero; a value far outside the range, or NaN, is held to
// the int range (NaN as 0) before the position is clamped.
void setValue(UObject* object, Frame& frame, void*) {
    const auto value = readParameter<float>(frame);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    const float from = scriptValueAt<float>(*scale, s::fromValue);
    const float to = scriptValueAt<float>(*scale, s::toValue);
    // Equal ends would divide by zero, so position 0 is taken. On 0 to 1 with 10 positions, 0.5
    // gives 9 * 0.5 = 4.5, which rounds to 5.
    const int32_t p = from == to ? 0
                                 : floatToIntSaturated(std::roundf(static_cast<float>(scale->lastPosition()) *
                                                                   ((value - from) / (to - from))));
    // Reported as final even if the position stays the same, unlike setting a tick position.
    scale->setPositionFromUser(p, true, true);
    scale->refreshManager();
}

// 1644
void getValue(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UScaleWindow* scale = scaleOf(object);
    // Gives the number for the current position; texts set for single positions have no effect
    // here.
    vm::storeResult(result, scale ? scale->positionValue(scale->position()) : 0.0f);
}

// 1645: the values at the thumb's two ends; outside span mode S still counts.
void getValues(UObject* object, Frame& frame, void*) {
    // These two point at the values to be filled in. They are written only once the scale is
    // found; otherwise they are left untouched.
    float* first = vm::readInPlace<float>(frame);
    float* second = vm::readInPlace<float>(frame);
    frame.endParameters();
    const UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    const int64_t p = scale->position();
    const int64_t count = scale->positionCount();
    // The same divisor as in positionValue(), so that both ends lie on one scale. With 10
    // positions, span 1 and no span mode, position 3 gives 3 / 9 and 4 / 9. At position 9 the
    // second end is held to 9 and gives the end value, not more.
    const int64_t n = scale->spanMode() ? count - scale->span() : count - 1;
    const float from = scriptValueAt<float>(*scale, s::fromValue);
    const float to = scriptValueAt<float>(*scale, s::toValue);
    *first = scale->positionValue(p);
    *second = n <= 0 ? from
                     : from + (to - from) *
                                  static_cast<float>(std::min(p + std::max<int64_t>(0, scale->span()), n)) /
                                  static_cast<float>(n);
}

// 1646
void setValueFormat(UObject* object, Frame& frame, void*) {
    const auto format = readParameter<std::string>(frame);
    frame.endParameters();
    if (UScaleWindow* scale = scaleOf(object)) {
        // The string is written only if the property can be reached. The manager is refreshed
        // either way.
        if (std::string* stored = scriptStringAt(*scale, s::valueFmt))
            *stored = format;
        scale->refreshManager();
    }
}

// 1647
void getValueText(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const UScaleWindow* scale = scaleOf(object);
    // Gives the same text that the manager puts into its value field.
    vm::storeResult(result, scale ? scale->valueText() : std::string());
}

// 1648: an index below 0 or beyond what a script can mean is ignored rather than grown to.
void setEnumeration(UObject* object, Frame& frame, void*) {
    const auto index = readParameter<int32_t>(frame);
    auto text = readParameter<std::string>(frame);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale || index < 0 || index >= UScaleWindow::maxEnumEntries)
        return;
    const auto entry = static_cast<std::size_t>(index);
    // The list grows just far enough: index 5 on an empty list makes 6 entries. The entries in
    // between are empty, and valueText() falls back to the format for those.
    if (scale->enumText.size() <= entry)
        scale->enumText.resize(entry + 1);
    scale->enumText[entry] = std::move(text);
    scale->refreshManager();
}

// 1649
void clearEnumerations(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UScaleWindow* scale = scaleOf(object)) {
        // From here on every position shows its formatted value again.
        scale->enumText.clear();
        scale->refreshManager();
    }
}

// 1650
void moveThumb(UObject* object, Frame& frame, void*) {
    const auto kind = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (UScaleWindow* scale = scaleOf(object)) {
        // The kind isn't checked here. An unknown one leaves a position within range where it is,
        // but the click sound and the final event still follow.
        scale->stepPosition(kind);
        scale->refreshManager();
    }
}

// 1652
void setScaleSounds(UObject* object, Frame& frame, void*) {
    std::array<UObject*, 3> sounds{};
    // Records which sounds were passed, so that one left out can be told from one passed as null.
    std::array<bool, 3> given{};
    for (std::size_t i = 0; i < sounds.size(); ++i)
        given[i] = readOptionalParameterGiven(frame, sounds[i]);
    frame.endParameters();
    UScaleWindow* scale = scaleOf(object);
    if (!scale)
        return;
    // The order must match that of the script's parameters, since the same index picks the sound
    // and its property.
    const std::array<const std::uint64_t*, 3> offsets{&s::setSound, &s::clickSound, &s::dragSound};
    // A sound passed as null is stored too and so replaces the earlier one; one left out keeps its
    // property.
    for (std::size_t i = 0; i < sounds.size(); ++i)
        if (given[i])
            setScriptValueAt(*scale, *offsets[i], sounds[i]);
}

// 1653
void playScaleSound(UObject* object, Frame& frame, void*) {
    auto* sound = readParameter<UObject*>(frame);
    // Volume and pitch count as 1 when left out.
    const float volume = readOptionalParameter<float>(frame, 1.0f);
    const float pitch = readOptionalParameter<float>(frame, 1.0f);
    frame.endParameters();
    playWindowSound(scaleOf(object), sound, volume, pitch);
}

} // namespace

void registerScaleWindowOwnNatives() {
    // Each number is tied to the function that reads that call's parameters, so the two must be
    // changed together: a wrong pairing would read the frame with the wrong types.
    registerNative(1620, &setOrientation);
    registerNative(1621, &setScaleTexture);
    registerNative(1622, &setThumbTexture);
    registerNative(1623, &setTickTexture);
    registerNative(1624, &setThumbCaps);
    registerNative(1625, &stretchScale);
    // Properties that need no clamp, no reconfigure and no manager refresh from this file go
    // through shared templates, which take the window type, the offset and the value type. The
    // type must match how the property is stored.
    registerNative(1626, &setProperty<UScaleWindow, s::borderPattern, UObject*>);
    // The size and tint offsets must belong to the same part, here the bar and on the next line
    // the thumb.
    registerNative(1627, &setBorder<s::scaleBorderSize, s::scaleBorderColor>);
    registerNative(1628, &setBorder<s::thumbBorderSize, s::thumbBorderColor>);
    registerNative(1629, &setProperty<UScaleWindow, s::scaleStyle, uint8_t>);
    registerNative(1630, &setProperty<UScaleWindow, s::thumbStyle, uint8_t>);
    registerNative(1631, &setProperty<UScaleWindow, s::tickStyle, uint8_t>);
    registerNative(1632, &setProperty<UScaleWindow, s::scaleColor, Color>);
    registerNative(1633, &setProperty<UScaleWindow, s::thumbColor, Color>);
    registerNative(1634, &setProperty<UScaleWindow, s::tickColor, Color>);
    registerNative(1635, &setMargins);
    registerNative(1636, &setNumPositions);
    registerNative(1637, &getProperty<UScaleWindow, s::numPositions, int32_t>);
    registerNative(1638, &setThumbSpan);
    registerNative(1639, &getThumbSpan);
    registerNative(1640, &setTickPosition);
    registerNative(1641, &getProperty<UScaleWindow, s::currentPos, int32_t>);
    registerNative(1642, &setValueRange);
    registerNative(1643, &setValue);
    registerNative(1644, &getValue);
    registerNative(1645, &getValues);
    registerNative(1646, &setValueFormat);
    registerNative(1647, &getValueText);
    registerNative(1648, &setEnumeration);
    registerNative(1649, &clearEnumerations);
    registerNative(1650, &moveThumb);
    // Stored unchecked by this file, which is why stepPosition() treats a step of 0 or less as 1.
    registerNative(1651, &setProperty<UScaleWindow, s::thumbStep, int32_t>);
    registerNative(1652, &setScaleSounds);
    registerNative(1653, &playScaleSound);
}

} // namespace hv::extension
