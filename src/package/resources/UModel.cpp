/*
 * Loads a BSP model from a package: bounds first, then the geometry arrays, zone table, polygon
 * object, light data and two closing integers. The stream carries no field tags here, so each
 * helper must consume exactly what UModelWrite.cpp writes, in the same order; one wrong width
 * shifts everything after it. readArray handles the counted lists with a small reader per record,
 * while the zone table has a reader of its own. The Linker turns stored references into objects.
 * Whether reading ends or throws, reportModelRepair runs over the result before control leaves
 * serialize.
 */
#include "package/resources/UModel.h"

#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/ModelRepairReport.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UPolys.h"

#include <cstdio>
#include <string>

namespace hv {

namespace {

// Smallest stored sizes of the model's records.
constexpr uint64_t storedNodeSize =
    16 + 8 + 1 + 7 + 2 + 1 + 8; // plane, mask, flags, 9 compacts, count, leaves
// A record takes at least 16 bytes: one for each object reference and each compact, four for the
// flags, two for each pan.
constexpr uint64_t storedSurfSize = 1 + 4 + 6 + 2 + 2 + 1;
constexpr uint64_t storedVertSize = 2;
constexpr uint64_t storedZoneSize = 1 + 8 + 8;
constexpr uint64_t storedLightMapSize = 4 + storedVectorSize + 1 + 1 + 4 + 4 + 4;
constexpr uint64_t storedLeafSize = 3 + 8;

constexpr size_t zoneTableSize = 64;

// A compact count, then `read` into each of that many new records.
template <typename T, typename Read>
void readArray(PackageReader& reader, std::vector<T>& array, uint64_t minRecordSize, Read read) {
    // The array gets its full length before the first record is read, so a throw partway leaves
    // the later records present but unread.
    array.resize(reader.readArrayCount(minRecordSize));
    for (T& record : array)
        read(record);
}

BspNode readNode(PackageReader& reader) {
    BspNode node;
    node.plane.x = reader.readFloat();
    node.plane.y = reader.readFloat();
    node.plane.z = reader.readFloat();
    node.plane.w = reader.readFloat();
    node.zoneMask = reader.readU64();
    node.nodeFlags = reader.readU8();
    node.firstVert = reader.readCompactIndex();
    node.surf = reader.readCompactIndex();
    node.back = reader.readCompactIndex();
    node.front = reader.readCompactIndex();
    node.nextCoplanar = reader.readCompactIndex();
    node.collisionBound = reader.readCompactIndex();
    node.renderBound = reader.readCompactIndex();
    // Zones are kept as their low 8 bits; the repair deals with values above 63.
    node.zone[0] = static_cast<uint8_t>(reader.readCompactIndex());
    // The cast drops the upper bits: a stored 300 becomes 44 and -1 becomes 255.
    node.zone[1] = static_cast<uint8_t>(reader.readCompactIndex());
    node.vertexCount = reader.readU8();
    node.leaf[0] = reader.readI32();
    node.leaf[1] = reader.readI32();
    return node;
}

BspSurf readSurf(PackageReader& reader, Linker& linker) {
    BspSurf surf;
    surf.texture = linker.readObject(reader);
    surf.polyFlags = reader.readU32();
    surf.basePoint = reader.readCompactIndex();
    surf.normalVector = reader.readCompactIndex();
    surf.textureUVector = reader.readCompactIndex();
    surf.textureVVector = reader.readCompactIndex();
    surf.lightMap = reader.readCompactIndex();
    surf.brushPoly = reader.readCompactIndex();
    // Pans are signed but read as 16 raw bits, so 65535 comes back as -1.
    surf.panU = static_cast<int16_t>(reader.readU16());
    surf.panV = static_cast<int16_t>(reader.readU16());
    surf.actor = linker.readObject(reader);
    return surf;
}

LightMapIndex readLightMap(PackageReader& reader) {
    LightMapIndex lightMap;
    lightMap.bitsOffset = reader.readI32();
    lightMap.pan = readVector(reader);
    lightMap.samplesU = reader.readCompactIndex();
    lightMap.samplesV = reader.readCompactIndex();
    lightMap.spacingU = reader.readFloat();
    lightMap.spacingV = reader.readFloat();
    lightMap.firstLight = reader.readI32();
    return lightMap;
}

Leaf readLeaf(PackageReader& reader) {
    Leaf leaf;
    leaf.zone = reader.readCompactIndex();
    leaf.firstPermeating = reader.readCompactIndex();
    leaf.firstVolumetric = reader.readCompactIndex();
    leaf.volumetricMask = reader.readU64();
    return leaf;
}

// The table is always 64 entries long afterwards. Entries that are read get their unstored field zeroed;
// the others keep their contents; stored entries past the 64th are read and dropped.
void readZones(PackageReader& reader, Linker& linker, std::vector<ZoneProperties>& zones) {
    int32_t count = reader.readI32();
    // Sized before the count is tested, so a zero or negative count still leaves a full table.
    zones.resize(zoneTableSize);
    if (count <= 0)
        return;
    reader.requireCount(static_cast<uint64_t>(count), storedZoneSize);
    // Runs to the stored count, not to 64: with 70 entries, numbers 64 to 69 are still consumed so
    // that the reader stands at the polys reference afterwards.
    for (int32_t i = 0; i < count; ++i) {
        ZoneProperties zone;
        zone.zoneActor = linker.readObject(reader);
        zone.connectivity = reader.readU64();
        zone.visibility = reader.readU64();
        if (static_cast<size_t>(i) < zoneTableSize)
            zones[static_cast<size_t>(i)] = zone;
    }
}

} // namespace

void UModel::serialize(PackageReader& reader, Linker& linker) {
    try {
        UPrimitive::serialize(reader, linker);
        readArray(reader, vectors, storedVectorSize, [&](Vector& v) { v = readVector(reader); });
        readArray(reader, points, storedVectorSize, [&](Vector& v) { v = readVector(reader); });
        readArray(reader, nodes, storedNodeSize, [&](BspNode& node) { node = readNode(reader); });
        readArray(reader, surfs, storedSurfSize, [&](BspSurf& surf) { surf = readSurf(reader, linker); });
        readArray(reader, verts, storedVertSize, [&](Vert& vert) {
            vert.pointIndex = reader.readCompactIndex();
            vert.sharedSide = reader.readCompactIndex();
        });
        sharedSideCount = reader.readI32();
        readZones(reader, linker, zones);
        // An object of another class gives null here, the same as no object.
        polys = dynamic_cast<UPolys*>(linker.readObject(reader));
        readArray(reader, lightMaps, storedLightMapSize, [&](LightMapIndex& m) { m = readLightMap(reader); });
        // One byte per element, so the count is also the byte length of the block read next.
        lightBits.resize(reader.readArrayCount(1));
        reader.readBytes(lightBits.data(), lightBits.size());
        readArray(reader, bounds, storedBoxSize, [&](Box& box) { box = readBox(reader); });
        readArray(reader, leafHulls, 4, [&](int32_t& word) { word = reader.readI32(); });
        readArray(reader, leaves, storedLeafSize, [&](Leaf& leaf) { leaf = readLeaf(reader); });
        readArray(reader, lights, 1, [&](UObject*& light) { light = linker.readObject(reader); });
        rootOutside = reader.readI32();
        linked = reader.readI32();
    } catch (...) {
        // A model that failed halfway is kept, so it is made safe to use all the same.
        reportModelRepair(*this);
        throw;
    }
    // Kept outside the try block, so that an exception from the repair itself does not make it run
    // a second time.
    reportModelRepair(*this);
}

} // namespace hv
