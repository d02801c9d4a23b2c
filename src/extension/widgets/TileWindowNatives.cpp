// The tile window's natives 1535-1545: each stores its values and lays the window out again, changed or not.
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/ContainerWindowNatives.h"
#include "extension/widgets/UTileWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace tileSlots = offsets::TileWindow;

namespace {

using vm::readParameter;

// 1536, 1539, 1540 and 1542-1545: one property.
template <std::uint64_t const& Offset, class T> void setOne(UObject* object, Frame& frame, void*) {
    // The argument is read before the object is checked, so it is consumed even when ownWindow
    // gives null and nothing is stored.
    const T value = readParameter<T>(frame);
    frame.endParameters();
    if (auto* tiles = ownWindow<UTileWindow>(object)) {
        setPropertyAt(*tiles, Offset, value);
        askParentsAndMark(*tiles);
    }
}

// 1535, 1537 and 1541: a horizontal and a vertical property.
template <std::uint64_t const& H, std::uint64_t const& V, class T>
void setPair(UObject* object, Frame& frame, void*) {
    const T h = readParameter<T>(frame);
    const T v = readParameter<T>(frame);
    frame.endParameters();
    if (auto* tiles = ownWindow<UTileWindow>(object)) {
        // Both values are stored before the one layout request, so no layout sees a new horizontal
        // value beside an old vertical one.
        setPropertyAt(*tiles, H, h);
        setPropertyAt(*tiles, V, v);
        askParentsAndMark(*tiles);
    }
}

// 1538
void setArrangement(UObject* object, Frame& frame, void*) {
    const auto preset = readParameter<uint8_t>(frame);
    frame.endParameters();
    auto* tiles = ownWindow<UTileWindow>(object);
    if (!tiles)
        return;
    // An unknown preset still yields an arrangement, so these four properties are overwritten
    // whatever the number. Margins, spacings, child alignments and the fill and equal flags keep
    // their values.
    const TileArrangement arrangement = tileArrangement(preset);
    setScriptValueAt(*tiles, tileSlots::orientation, arrangement.orientation);
    setScriptValueAt(*tiles, tileSlots::hDirection, arrangement.hDirection);
    setScriptValueAt(*tiles, tileSlots::vDirection, arrangement.vDirection);
    setBoolAt(*tiles, tileSlots::bWrap, arrangement.wrap);
    askParentsAndMark(*tiles);
}

} // namespace

void registerTileWindowNatives() {
    // The horizontal offset must come first in each setPair, because the first script argument
    // goes to it.
    registerNative(1535, &setPair<tileSlots::hMargin, tileSlots::vMargin, float>);
    registerNative(1536, &setOne<tileSlots::orientation, uint8_t>);
    // Both alignments are stored although a layout uses only the one across its lines; the other
    // takes effect when the orientation changes.
    registerNative(1537, &setPair<tileSlots::hChildAlign, tileSlots::vChildAlign, uint8_t>);
    registerNative(1538, &setArrangement);
    registerNative(1539, &setOne<tileSlots::minorSpacing, float>);
    registerNative(1540, &setOne<tileSlots::majorSpacing, float>);
    registerNative(1541, &setPair<tileSlots::hDirection, tileSlots::vDirection, uint8_t>);
    registerNative(1542, &setOne<tileSlots::bWrap, bool>);
    // The value is kept while bWrap is on but changes the layout only once wrapping is off.
    registerNative(1543, &setOne<tileSlots::bFillParent, bool>);
    registerNative(1544, &setOne<tileSlots::bEqualWidth, bool>);
    registerNative(1545, &setOne<tileSlots::bEqualHeight, bool>);
}

} // namespace hv::extension
