/*
 * Writes a level's native data in the order in which ULevel::serialize reads it. writeLevelData
 * drives the whole, and writtenActors settles the actor list beforehand because its count precedes
 * the references. The format has no field markers, so parts that are not kept are written as empty
 * values; leaving one out would shift everything after it.
 */
#include "package/PackageWriter.h"
#include "package/resources/MapNativeData.h"
#include "package/resources/StoredValues.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"

#include <algorithm>
#include <vector>

namespace hv::mapwriter {

namespace {

// Slots 0 and 1 hold the level info and the builder brush by convention, so they keep their places.
constexpr size_t fixedActorSlots = 2;

// The URL every map stores; the level's own URL, options and travel data stay out of the file.
void writeFixedUrl(Writer& out) {
    // The reader takes these four strings as protocol, host, map and portal. With no portal and no
    // options, the level reads back with "Index.hv" as its URL.
    out.writeString("halvan");
    out.writeString("");
    out.writeString("Index.hv");
    out.writeString("");
    out.writeCompactIndex(0); // options
    out.writeI32(7790);       // port
    out.writeU32(1);          // valid
}

std::vector<UObject*> writtenActors(const PackageWriter& writer, const ULevel& level) {
    std::vector<UObject*> actors;
    actors.reserve(std::max(level.actors.size(), fixedActorSlots));
    for (size_t slot = 0; slot < std::max(level.actors.size(), fixedActorSlots); ++slot) {
        UObject* actor = slot < level.actors.size() ? level.actors[slot] : nullptr;
        const bool stored = actor && !actor->pendingKill && writer.isExport(actor);
        // A dropped actor leaves null in a fixed slot, while later ones close up: A, null, a
        // killed actor and B are written as A, null, B. A level without actors still yields two
        // nulls.
        if (stored)
            actors.push_back(actor);
        else if (slot < fixedActorSlots)
            actors.push_back(nullptr);
    }
    return actors;
}

} // namespace

void writeReachSpecs(PackageWriter& writer, const ULevel& level, Writer& out) {
    out.writeCompactIndex(storedCount(level.reachSpecs.size(), "navigation link list"));
    for (const ReachSpec& reach : level.reachSpecs) {
        out.writeI32(reach.distance);
        writer.writeObjectRef(out, reach.start);
        writer.writeObjectRef(out, reach.end);
        out.writeI32(reach.collisionRadius);
        out.writeI32(reach.collisionHeight);
        out.writeI32(reach.reachFlags);
        out.writeU8(reach.pruned);
    }
}

void writeLevelData(PackageWriter& writer, const ULevel& level, Writer& out) {
    const std::vector<UObject*> actors = writtenActors(writer, level);
    const int32_t actorCount = storedCount(actors.size(), "actor list");
    out.writeI32(actorCount);
    // readTwiceStoredCount consumes two counts, so the second copy is needed although its value is
    // ignored.
    out.writeI32(actorCount);
    for (UObject* actor : actors)
        writer.writeObjectRef(out, actor);

    writeFixedUrl(out);
    writer.writeObjectRef(out, level.model);

    writeReachSpecs(writer, level, out);

    out.writeFloat(level.timeSeconds);
    out.writeCompactIndex(0); // the spare reference
    // No count goes ahead of the text blocks, because the array's length is fixed at 16 on both
    // sides.
    for (UObject* block : level.textBlocks)
        writer.writeObjectRef(out, block);
    out.writeCompactIndex(0); // travel pairs
}

} // namespace hv::mapwriter
