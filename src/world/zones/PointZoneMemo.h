#pragma once

// Point zone lookups remembered by point, for a run that holds the level's geometry still and asks about
// the same few points again and again (a walker put back and stepped again).
#include "core/Vector.h"

#include <array>
#include <cstdint>

namespace hv {

class UModel;
class UObject;

struct PointZoneMemo {
    struct Entry {
        Vector point;
        UObject* zone = nullptr;
        int32_t leaf = -1;
        uint8_t number = 0;
        bool used = false;
    };
    static constexpr size_t size = 4096;

    // The geometry the entries were taken from: a lookup in any other forgets them first.
    const UModel* model = nullptr;
    const UObject* levelInfo = nullptr;
    std::array<Entry, size> entries{};

    // The entry the point files under: the one to read when it holds the point, else to fill.
    Entry& slotFor(const Vector& point);
    // Forgets every entry and files the next ones under this geometry.
    void reset(const UModel* forModel, const UObject* forLevelInfo);
};

// Whether the entry holds exactly this point (bit for bit: −0 and 0 stay apart, a NaN finds itself).
bool holdsPoint(const PointZoneMemo::Entry& entry, const Vector& point);

} // namespace hv
