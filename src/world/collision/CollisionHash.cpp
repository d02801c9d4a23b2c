/*
 * Files each colliding actor's box in a sparse grid over x and y, so that a box query need not
 * look at every actor. update works out the box and setEntryBox refiles the slot through
 * unfileEntry and fileEntry, which both depend on the cell range and big-list flag held in the
 * entry. boxQuery gathers slots through consider, whose stamp drops repeats, and then sorts them
 * by order key. The actor map, the cells, the big list and the free list all refer to entries by
 * slot number, so a slot has to be unfiled before it is freed.
 */
#include "world/collision/CollisionHash.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/build/BrushCoords.h"
#include "world/collision/BrushPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv {

namespace {

constexpr float cellScale = 0.00390625f; // 1 / 256
// Keeps the conversion to int32_t in range for huge or infinite coordinates, and the product in
// cellCount far below the int64_t limit.
constexpr float cellLimit = 1000000.0f;
// A box over 8 by 8 columns is still filed in cells; one over 9 by 8, which is 72, goes to the big
// list.
constexpr int64_t maxCellsFiled = 64;
constexpr int64_t maxCellsVisited = 1024;
constexpr float brushBoxMargin = 16.0f;

struct ActorBox {
    Vector min;
    Vector max;
    bool bounded = false;
};

// The property block is tested before the script flag, so the flag is read only from an actor that
// has one.
bool belongsInHash(const UObject& actor) {
    return actor.pendingKill == 0 && actor.propertyBlock != nullptr &&
           scriptBoolAt(actor, offsets::Actor::bCollideActors);
}

// A brush's box is its model's local box carried corner by corner into the world, widened; a brush
// without a model box has none.
ActorBox brushBox(const UObject& actor) {
    const UModel* model = brushModelOf(actor);
    if (model == nullptr || !model->boundingBox.isValid)
        return {};
    const BrushFrame frame = brushFrame(actor);
    const Box& local = model->boundingBox;
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first corner sets both ends of the box.
    ActorBox box{{inf, inf, inf}, {-inf, -inf, -inf}, true};
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the counter pick max over min in x, y and z: corner 5 is (max.x,
        // min.y, max.z). All eight are needed because rotation can make any of them the outermost.
        const Vector p = frame.toWorld({(corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                                        (corner & 4) ? local.max.z : local.min.z});
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    const Vector margin{brushBoxMargin, brushBoxMargin, brushBoxMargin};
    box.min = box.min - margin;
    box.max = box.max + margin;
    return box;
}

ActorBox actorBox(const UObject& actor) {
    const UClass* brush = engineClasses().brush;
    if (brush != nullptr && actor.isA(brush))
        return brushBox(actor);
    const Vector at = scriptValueAt<Vector>(actor, offsets::Actor::Location);
    const float r = scriptValueAt<float>(actor, offsets::Actor::CollisionRadius);
    const float h = scriptValueAt<float>(actor, offsets::Actor::CollisionHeight);
    // CollisionHeight counts from the centre both ways: at z 100 a height of 40 spans 60 to 140.
    const Vector half{r, r, h};
    return {at - half, at + half, true};
}

// Both ends are included, so columns 2 to 4 by 1 to 1 make 3. Widening before the subtraction
// avoids 32-bit overflow.
int64_t cellCount(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
    return (static_cast<int64_t>(maxX) - minX + 1) * (static_cast<int64_t>(maxY) - minY + 1);
}

// A box with a NaN in x or y has no cells; it stays out of every query.
bool hasCells(const Vector& min, const Vector& max) {
    return !std::isnan(min.x) && !std::isnan(min.y) && !std::isnan(max.x) && !std::isnan(max.y);
}

// Fills the gap with the last element instead of shifting the rest, so the order of the list
// changes. It removes one occurrence, which is enough because a slot is filed once per list.
void takeOut(std::vector<uint32_t>& list, uint32_t slot) {
    const auto at = std::find(list.begin(), list.end(), slot);
    if (at == list.end())
        return;
    *at = list.back();
    list.pop_back();
}

} // namespace

int32_t CollisionHash::cellIndex(float c) {
    if (std::isnan(c))
        return 0;
    // floor keeps columns equally wide across zero: -1 falls in column -1, where truncation would
    // put it in column 0 with +1.
    return static_cast<int32_t>(std::clamp(std::floor(c * cellScale), -cellLimit, cellLimit));
}

uint64_t CollisionHash::cellKey(int32_t x, int32_t y) {
    // y passes through uint32_t so that a negative index does not spread its sign into the x half:
    // (1, -1) gives 0x00000001FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

int64_t CollisionHash::slotOf(const UObject* actor) const {
    const auto found = actorSlots_.find(actor);
    return found == actorSlots_.end() ? -1 : static_cast<int64_t>(found->second);
}

void CollisionHash::update(UObject* actor) {
    if (actor == nullptr)
        return;
    // This is also how an actor that has stopped colliding loses the slot it had.
    if (!belongsInHash(*actor)) {
        remove(actor);
        return;
    }
    uint32_t slot = 0;
    const auto found = actorSlots_.find(actor);
    if (found != actorSlots_.end()) {
        slot = found->second;
    } else {
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = static_cast<uint32_t>(entries_.size());
            entries_.emplace_back();
        }
        CollisionHashEntry& entry = entries_[slot];
        // The reset leaves `filed` at 0, which makes setEntryBox file the slot whatever its box
        // is.
        entry = CollisionHashEntry{};
        entry.actor = actor;
        entry.orderKey = nextOrderKey_++;
        entry.live = 1;
        actorSlots_[actor] = slot;
    }
    const ActorBox box = actorBox(*actor);
    setEntryBox(slot, box.min, box.max, box.bounded);
}

void CollisionHash::remove(UObject* actor) {
    const auto found = actorSlots_.find(actor);
    if (found == actorSlots_.end())
        return;
    const uint32_t slot = found->second;
    // Comes before the reset below, since unfiling reads the cell range from the entry.
    unfileEntry(slot);
    entries_[slot] = CollisionHashEntry{};
    freeSlots_.push_back(slot);
    actorSlots_.erase(found);
}

void CollisionHash::refresh(const std::vector<UObject*>& actors) {
    // New entries carry generation 0, so the counter must not rest on 0. When it wraps, old marks
    // are cleared so that none can match a later refresh by chance.
    if (++refreshCounter_ == 0) {
        for (CollisionHashEntry& entry : entries_)
            entry.refreshGeneration = 0;
        refreshCounter_ = 1;
    }
    for (size_t i = 0; i < actors.size(); ++i) {
        UObject* actor = actors[i];
        if (actor == nullptr)
            continue;
        update(actor);
        // update may just have removed the actor, in which case there is no slot to number. An
        // actor listed twice keeps the later index.
        const int64_t slot = slotOf(actor);
        if (slot >= 0) {
            entries_[static_cast<size_t>(slot)].orderKey = i;
            entries_[static_cast<size_t>(slot)].refreshGeneration = refreshCounter_;
        }
    }
    std::vector<UObject*> unseen;
    for (const CollisionHashEntry& entry : entries_) {
        if (entry.live && entry.refreshGeneration != refreshCounter_)
            unseen.push_back(entry.actor);
    }
    // remove uses the pointer only as a map key and does not dereference it.
    for (UObject* actor : unseen)
        remove(actor);
    // After a list of 10 actors holds keys 0 to 9, the next actor added gets 10 and sorts behind
    // them.
    nextOrderKey_ = actors.size();
}

void CollisionHash::clear() {
    entries_.clear();
    freeSlots_.clear();
    actorSlots_.clear();
    cells_.clear();
    bigList_.clear();
    nextOrderKey_ = 0;
}

void CollisionHash::setEntryBox(uint32_t slot, const Vector& min, const Vector& max, bool bounded) {
    CollisionHashEntry& entry = entries_[slot];
    if (entry.filed && (entry.bounded != 0) == bounded) {
        if (!bounded)
            return;
        // An actor that has not moved costs only this comparison.
        if (entry.boxMin == min && entry.boxMax == max)
            return;
        // A box that keeps its cells keeps its filing: queries sort by order key, so where the slot stands
        // in a cell's list makes no difference.
        if (entry.inBigList == 0 && hasCells(min, max) && entry.cellMinX == cellIndex(min.x) &&
            entry.cellMinY == cellIndex(min.y) && entry.cellMaxX == cellIndex(max.x) &&
            entry.cellMaxY == cellIndex(max.y)) {
            entry.boxMin = min;
            entry.boxMax = max;
            return;
        }
        // Unfiling has to see the old cell range and big-list flag, so both are changed only
        // afterwards.
        unfileEntry(slot);
        entry.boxMin = min;
        entry.boxMax = max;
        entry.inBigList = 0;
        entry.bounded = 1;
    } else {
        // Reached by a slot that is not filed, or by one that gains or loses its box; for the
        // former the call does nothing.
        unfileEntry(slot);
        entry.boxMin = min;
        entry.boxMax = max;
        entry.bounded = bounded ? 1 : 0;
        entry.inBigList = bounded ? 0 : 1;
        if (!bounded) {
            fileEntry(slot);
            return;
        }
    }
    // The entry stays live but unfiled, which keeps it out of both ways boxQuery searches.
    if (!hasCells(min, max))
        return;
    entry.cellMinX = cellIndex(min.x);
    entry.cellMinY = cellIndex(min.y);
    entry.cellMaxX = cellIndex(max.x);
    entry.cellMaxY = cellIndex(max.y);
    // A box from 0 to 3000 by 0 to 2000 covers 12 by 8 columns; 96 is over the limit, so it takes
    // one big-list place instead of 96 cell places.
    if (cellCount(entry.cellMinX, entry.cellMinY, entry.cellMaxX, entry.cellMaxY) > maxCellsFiled)
        entry.inBigList = 1;
    fileEntry(slot);
}

// Expects a slot that is not filed, with its cell range or big-list flag already set; filing twice
// would leave duplicates that unfileEntry does not fully remove.
void CollisionHash::fileEntry(uint32_t slot) {
    CollisionHashEntry& entry = entries_[slot];
    if (entry.inBigList) {
        bigList_.push_back(slot);
    } else {
        for (int32_t x = entry.cellMinX; x <= entry.cellMaxX; ++x) {
            for (int32_t y = entry.cellMinY; y <= entry.cellMaxY; ++y)
                cells_[cellKey(x, y)].push_back(slot);
        }
    }
    entry.filed = 1;
}

void CollisionHash::unfileEntry(uint32_t slot) {
    CollisionHashEntry& entry = entries_[slot];
    if (!entry.filed)
        return;
    if (entry.inBigList) {
        takeOut(bigList_, slot);
    } else {
        for (int32_t x = entry.cellMinX; x <= entry.cellMaxX; ++x) {
            for (int32_t y = entry.cellMinY; y <= entry.cellMaxY; ++y) {
                const auto cell = cells_.find(cellKey(x, y));
                if (cell == cells_.end())
                    continue;
                takeOut(cell->second, slot);
                // Erasing emptied cells keeps cells_.size() a count of occupied columns, which
                // boxQuery relies on when it picks its search.
                if (cell->second.empty())
                    cells_.erase(cell);
            }
        }
    }
    entry.filed = 0;
}

uint32_t CollisionHash::nextQueryStamp() {
    // Stamp 0 means never visited, so on wrapping the old stamps are cleared and counting resumes
    // at 1.
    if (++queryCounter_ == 0) {
        for (CollisionHashEntry& entry : entries_)
            entry.queryStamp = 0;
        queryCounter_ = 1;
    }
    return queryCounter_;
}

void CollisionHash::consider(uint32_t slot, const Vector& min, const Vector& max) {
    CollisionHashEntry& entry = entries_[slot];
    // A box filed in several columns is met once in each; the stamp lets only the first meeting
    // count.
    if (entry.queryStamp == queryCounter_)
        return;
    entry.queryStamp = queryCounter_;
    // The comparisons are strict, so boxes that just touch pass. An unbounded entry skips the
    // test.
    if (entry.bounded &&
        (min.x > entry.boxMax.x || entry.boxMin.x > max.x || min.y > entry.boxMax.y || entry.boxMin.y > max.y ||
         min.z > entry.boxMax.z || entry.boxMin.z > max.z))
        return;
    scratch_.push_back(slot);
}

const std::vector<UObject*>& CollisionHash::boxQuery(const Vector& min, const Vector& max) {
    nextQueryStamp();
    scratch_.clear();
    const int32_t minX = cellIndex(min.x);
    const int32_t minY = cellIndex(min.y);
    const int32_t maxX = cellIndex(max.x);
    const int32_t maxY = cellIndex(max.y);
    const int64_t n = cellCount(minX, minY, maxX, maxY);
    // Scanning the slots is used when looking up columns would be more work: a query over 10 by 10
    // columns with 30 occupied ones would make 100 lookups, mostly misses.
    if (n > maxCellsVisited || n > static_cast<int64_t>(cells_.size())) {
        // This scan covers big-list entries too, so only the other branch walks that list.
        for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
            if (entries_[slot].live && entries_[slot].filed)
                consider(slot, min, max);
        }
    } else {
        for (int32_t x = minX; x <= maxX; ++x) {
            for (int32_t y = minY; y <= maxY; ++y) {
                const auto cell = cells_.find(cellKey(x, y));
                if (cell == cells_.end())
                    continue;
                for (const uint32_t slot : cell->second)
                    consider(slot, min, max);
            }
        }
        for (const uint32_t slot : bigList_)
            consider(slot, min, max);
    }
    // Slots arrive in column or slot order, which depends on where actors stand and which slots
    // were reused; sorting makes the result independent of both.
    std::sort(scratch_.begin(), scratch_.end(),
              [this](uint32_t a, uint32_t b) { return entries_[a].orderKey < entries_[b].orderKey; });
    result_.clear();
    for (const uint32_t slot : scratch_)
        result_.push_back(entries_[slot].actor);
    return result_;
}

} // namespace hv
