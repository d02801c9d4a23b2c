#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hv {

class UObject;

// One actor's slot in the collision hash. A free slot is all zero.
struct CollisionHashEntry {
    UObject* actor = nullptr;
    uint64_t orderKey = 0; // query results come in ascending key order
    Vector boxMin;
    Vector boxMax;
    int32_t cellMinX = 0;
    int32_t cellMinY = 0;
    int32_t cellMaxX = 0;
    int32_t cellMaxY = 0;
    uint8_t inBigList = 0; // filed in the big list rather than in cells
    uint8_t bounded = 0;   // has a box; an unbounded slot lives in the big list and meets every query
    uint8_t filed = 0;
    uint8_t live = 0;
    uint32_t queryStamp = 0;        // the last query that visited the slot
    uint32_t refreshGeneration = 0; // the last refresh that saw the actor
};

// The spatial index of a world's colliding actors: columns 256 units wide in x and y, kept sparsely in a
// map of cells, and a big list for actors whose box covers more than 64 columns or who have none.
// Queries return actors in the order of the world's actor list (as of the last refresh; actors added
// since come after). Main thread only: the query result is shared by all queries, so a caller that sends
// events or queries again while walking a result copies it first.
class CollisionHash {
public:
    // Brings the actor's slot up to date: removes it when it is pending kill, has no property block or
    // does not collide with actors; otherwise gives it a slot (the last freed one first) and its box.
    void update(UObject* actor);
    // Frees the actor's slot; an actor not in the hash is ignored.
    void remove(UObject* actor);
    // Updates every actor of the list, renumbers their order keys by list index, drops in slot order the
    // actors the list no longer holds, and continues the order keys at the list's length.
    void refresh(const std::vector<UObject*>& actors);
    // The actors whose boxes meet the box min–max (touching counts), by ascending order key. Valid until
    // the next query.
    const std::vector<UObject*>& boxQuery(const Vector& min, const Vector& max);
    // Empties the hash; the next order key restarts at 0, the query and refresh counters go on.
    void clear();

    // floor(c / 256) clamped to ±1000000; 0 for NaN.
    static int32_t cellIndex(float c);
    // The x index in the high 32 bits, the y index in the low.
    static uint64_t cellKey(int32_t x, int32_t y);

    const std::vector<CollisionHashEntry>& entries() const { return entries_; }
    // The actor's slot, −1 when it has none.
    int64_t slotOf(const UObject* actor) const;

private:
    void setEntryBox(uint32_t slot, const Vector& min, const Vector& max, bool bounded);
    void fileEntry(uint32_t slot);
    void unfileEntry(uint32_t slot);
    void consider(uint32_t slot, const Vector& min, const Vector& max);
    uint32_t nextQueryStamp();

    std::vector<CollisionHashEntry> entries_;
    std::vector<uint32_t> freeSlots_;
    std::unordered_map<const UObject*, uint32_t> actorSlots_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> bigList_;
    std::vector<uint32_t> scratch_;
    std::vector<UObject*> result_;
    uint64_t nextOrderKey_ = 0;
    uint32_t queryCounter_ = 0;
    uint32_t refreshCounter_ = 0;
};

} // namespace hv
