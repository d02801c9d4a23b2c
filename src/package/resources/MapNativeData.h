#pragma once

#include <cstdint>

namespace hv {
class PackageWriter;
class ULevel;
class UModel;
class UPolys;
class UPrimitive;
class Writer;
struct BspModel;
} // namespace hv

// The native data of the level, model, polygon-list and primitive exports of a map package, each the exact
// counterpart of its class's serialize. References go through the package writer, so they follow its
// export list and import filter; nothing but `out` and the writer's reference tables is touched. The
// save-game writer stores its levels' models and polygons through the same functions.
namespace hv::mapwriter {

// The bounding box (min, max, valid byte) and the bounding sphere: 41 bytes.
void writeBoundsData(Writer& out, const UPrimitive& primitive);

// The bounds, then every array of the model in stored order, the zone table cut to writtenZoneCount.
void writeModelData(PackageWriter& writer, const UModel& model, Writer& out);

// Two copies of the polygon count, then each polygon.
void writePolysData(PackageWriter& writer, const UPolys& polys, Writer& out);

// The level's navigation links: their count, then each link's distance, ends, size, flags and pruned byte.
void writeReachSpecs(PackageWriter& writer, const ULevel& level, Writer& out);

// The actor list, a fixed URL, the model, reach specs, time, the 16 text blocks, no travel pairs. Slots 0
// and 1 of the actor list are always written, as none when missing, deleted or not an export; later such
// entries are left out. Only meaningful while the writer's export list is complete.
void writeLevelData(PackageWriter& writer, const ULevel& level, Writer& out);

// The zone-table entries a model stores: the smallest of the table's length, 64 and the zones in use
// (past the last non-empty entry, every leaf's zone, every node's two zones).
int32_t writtenZoneCount(const BspModel& model);

} // namespace hv::mapwriter
