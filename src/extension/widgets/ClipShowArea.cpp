// A clip window scrolling by itself so that an area a descendant asks for shows.
#include "extension/widgets/UClipWindow.h"

#include "core/IntMath.h"
#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "vm/offsets/Offsets.h"

#include <cmath>

namespace hv::extension {

namespace clipSlots = offsets::ClipWindow;

namespace {

// The units [start, end) an area from `from`, `size` long, touches; a hair is taken off both ends so
// that an area ending on a unit boundary does not reach into the next unit.
void unitSpan(float from, float size, float unit, int32_t& start, int32_t& end) {
    start = floatToIntSaturated(std::nearbyint((from + 0.005f) / unit - 0.5f));
    end = floatToIntSaturated(std::ceil(((from + 0.005f) + (size - 0.01f)) / unit));
}

} // namespace

int32_t scrollPositionToShow(int32_t start, int32_t end, int32_t position, int32_t area) {
    const int64_t span = int64_t{end} - start;
    const int64_t before = int64_t{start} - position; // how far the area starts after the view
    const int64_t room = int64_t{area} - span;        // how much longer the view is than the area
    const int64_t fromEnd = int64_t{end} - area;      // the position whose view ends with the area
    if (area >= span) {
        if (before <= room)
            return start < position ? start : position;
        return saturatedInt(fromEnd);
    }
    if (before < room)
        return saturatedInt(fromEnd);
    return before > 0 ? start : position;
}

void UClipWindow::childRequestedShowArea(UObject* child, float x, float y, float width, float height) {
    float unitW = 1.0f;
    float unitH = 1.0f;
    UWindow* requester = liveWindow(child);
    if (requester && scriptBoolAt(*this, clipSlots::bSnapToUnits))
        queryGranularity(requester, unitW, unitH);
    if (!(unitW > 0.0f && unitH > 0.0f))
        return;
    int32_t startH = 0, endH = 0, startV = 0, endV = 0;
    unitSpan(x, width, unitW, startH, endH);
    unitSpan(y, height, unitH, startV, endV);
    const int32_t h = scrollPositionToShow(startH, endH, scriptValueAt<int32_t>(*this, clipSlots::childH),
                                           scriptValueAt<int32_t>(*this, clipSlots::areaHSize));
    const int32_t v = scrollPositionToShow(startV, endV, scriptValueAt<int32_t>(*this, clipSlots::childV),
                                           scriptValueAt<int32_t>(*this, clipSlots::areaVSize));
    setChildPosition(h, v);
}

} // namespace hv::extension
