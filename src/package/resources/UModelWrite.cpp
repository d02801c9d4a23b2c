/*
 * Writes a BSP model in the byte order UModel::serialize reads back, so a change to a field's
 * width or position here needs the same change there. Plain values go straight to `out`, while
 * object references go through the PackageWriter. writeArray handles the counted lists; the zone
 * table is written by its own loop because its count is a plain int32, worked out by
 * writtenZoneCount, which trims unused entries from the end.
 */
#include "package/PackageWriter.h"
#include "package/resources/MapNativeData.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <algorithm>

namespace hv::mapwriter {

namespace {

// Signed 64-bit to match the other values in writtenZoneCount, since std::min over a list needs
// one type.
constexpr int64_t zoneTableSize = 64;

// A compact count, then `write` for each record.
template <typename T, typename Write>
void writeArray(Writer& out, const std::vector<T>& array, const char* what, Write write) {
    // Only the count precedes the records; `what` is passed to storedCount and not written here.
    out.writeCompactIndex(storedCount(array.size(), what));
    for (const T& record : array)
        write(record);
}

void writeNode(Writer& out, const BspNode& node) {
    out.writeFloat(node.plane.x);
    out.writeFloat(node.plane.y);
    out.writeFloat(node.plane.z);
    out.writeFloat(node.plane.w);
    out.writeU64(node.zoneMask);
    out.writeU8(node.nodeFlags);
    out.writeCompactIndex(node.firstVert);
    out.writeCompactIndex(node.surf);
    out.writeCompactIndex(node.back);
    out.writeCompactIndex(node.front);
    out.writeCompactIndex(node.nextCoplanar);
    out.writeCompactIndex(node.collisionBound);
    out.writeCompactIndex(node.renderBound);
    out.writeCompactIndex(node.zone[0]);
    out.writeCompactIndex(node.zone[1]);
    out.writeU8(node.vertexCount);
    out.writeI32(node.leaf[0]);
    out.writeI32(node.leaf[1]);
}

void writeSurf(PackageWriter& writer, Writer& out, const BspSurf& surf) {
    writer.writeObjectRef(out, surf.texture);
    out.writeU32(surf.polyFlags);
    out.writeCompactIndex(surf.basePoint);
    out.writeCompactIndex(surf.normalVector);
    out.writeCompactIndex(surf.textureUVector);
    out.writeCompactIndex(surf.textureVVector);
    out.writeCompactIndex(surf.lightMap);
    out.writeCompactIndex(surf.brushPoly);
    // The cast keeps the bits, so -1 goes out as 65535 and readSurf turns it back.
    out.writeU16(static_cast<uint16_t>(surf.panU));
    out.writeU16(static_cast<uint16_t>(surf.panV));
    writer.writeObjectRef(out, surf.actor);
}

void writeLightMap(Writer& out, const LightMapIndex& lightMap) {
    out.writeI32(lightMap.bitsOffset);
    writeVector(out, lightMap.pan);
    out.writeCompactIndex(lightMap.samplesU);
    out.writeCompactIndex(lightMap.samplesV);
    out.writeFloat(lightMap.spacingU);
    out.writeFloat(lightMap.spacingV);
    out.writeI32(lightMap.firstLight);
}

// Tests the three stored fields, so a zone holding nothing that would be written counts as empty.
bool isEmptyZone(const ZoneProperties& zone) {
    return !zone.zoneActor && zone.connectivity == 0 && zone.visibility == 0;
}

} // namespace

// Finds the smallest count that keeps each table entry in use, whether by its content or by a
// leaf's or node's zone number. If the last non-empty entry is 4, the highest leaf zone 6 and the
// highest node zone 9, `used` goes 5, 7, 10, and a 64-entry table is written as 10.
int32_t writtenZoneCount(const BspModel& model) {
    int64_t used = 0;
    for (size_t i = model.zones.size(); i > 0; --i)
        if (!isEmptyZone(model.zones[i - 1])) {
            used = static_cast<int64_t>(i);
            break;
        }
    // Widened before adding 1, so the largest int32 cannot overflow; a zone of -1 gives 0 and
    // changes nothing.
    for (const Leaf& leaf : model.leaves)
        used = std::max(used, int64_t{leaf.zone} + 1);
    for (const BspNode& node : model.nodes)
        used = std::max(used, int64_t{std::max(node.zone[0], node.zone[1])} + 1);
    // The caps keep writeModelData from indexing past the table and from storing more than 64
    // entries, even when a leaf names a zone beyond them.
    return static_cast<int32_t>(std::min({used, static_cast<int64_t>(model.zones.size()), zoneTableSize}));
}

void writeModelData(PackageWriter& writer, const UModel& model, Writer& out) {
    writeBoundsData(out, model);
    writeArray(out, model.vectors, "vector list", [&](const Vector& v) { writeVector(out, v); });
    writeArray(out, model.points, "point list", [&](const Vector& v) { writeVector(out, v); });
    writeArray(out, model.nodes, "node list", [&](const BspNode& node) { writeNode(out, node); });
    writeArray(out, model.surfs, "surface list", [&](const BspSurf& surf) { writeSurf(writer, out, surf); });
    writeArray(out, model.verts, "vertex pool", [&](const Vert& vert) {
        out.writeCompactIndex(vert.pointIndex);
        out.writeCompactIndex(vert.sharedSide);
    });
    out.writeI32(model.sharedSideCount);

    // With a 64-entry table, the entries left out are empty and named by no leaf or node, and
    // readZones restores the length.
    const int32_t zoneCount = writtenZoneCount(model);
    out.writeI32(zoneCount);
    for (int32_t i = 0; i < zoneCount; ++i) {
        const ZoneProperties& zone = model.zones[static_cast<size_t>(i)];
        writer.writeObjectRef(out, zone.zoneActor);
        out.writeU64(zone.connectivity);
        out.writeU64(zone.visibility);
    }

    writer.writeObjectRef(out, model.polys);
    writeArray(out, model.lightMaps, "lightmap list", [&](const LightMapIndex& m) { writeLightMap(out, m); });
    out.writeCompactIndex(storedCount(model.lightBits.size(), "light bits"));
    out.writeBytes(model.lightBits.data(), model.lightBits.size());
    writeArray(out, model.bounds, "bound list", [&](const Box& box) { writeBox(out, box); });
    writeArray(out, model.leafHulls, "leaf hull list", [&](int32_t word) { out.writeI32(word); });
    writeArray(out, model.leaves, "leaf list", [&](const Leaf& leaf) {
        out.writeCompactIndex(leaf.zone);
        out.writeCompactIndex(leaf.firstPermeating);
        out.writeCompactIndex(leaf.firstVolumetric);
        out.writeU64(leaf.volumetricMask);
    });
    writeArray(out, model.lights, "light list", [&](UObject* light) { writer.writeObjectRef(out, light); });
    out.writeI32(model.rootOutside);
    out.writeI32(model.linked);
}

} // namespace hv::mapwriter
