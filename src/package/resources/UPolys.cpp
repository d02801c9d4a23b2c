/*
 * Reads a polygon list, sizing it from the stored count and then filling each polygon in place.
 * The fields of a polygon must be read in the order writePolysData writes them.
 */
#include "package/resources/UPolys.h"

#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/StoredValues.h"

namespace hv {

namespace {

// Vertex count, four vectors, flags, two references, a name, two compacts and two pans.
constexpr uint64_t storedPolySize = 1 + 4 * storedVectorSize + 4 + 1 + 1 + 1 + 1 + 1 + 2 + 2;

void readPoly(PackageReader& reader, Linker& linker, Poly& poly) {
    // The vertex count comes before the four vectors but the vertices after them, so it is held
    // until the list can be sized.
    size_t vertexCount = reader.readArrayCount(storedVectorSize);
    poly.base = readVector(reader);
    poly.normal = readVector(reader);
    poly.textureU = readVector(reader);
    poly.textureV = readVector(reader);
    poly.vertices.resize(vertexCount);
    for (Vector& vertex : poly.vertices)
        vertex = readVector(reader);
    poly.polyFlags = reader.readU32();
    poly.actor = linker.readObject(reader);
    poly.texture = linker.readObject(reader);
    poly.itemName = linker.readName(reader);
    poly.link = reader.readCompactIndex();
    poly.brushPoly = reader.readCompactIndex();
    // Stored as 16 raw bits; 65535 means -1.
    poly.panU = static_cast<int16_t>(reader.readU16());
    poly.panV = static_cast<int16_t>(reader.readU16());
}

} // namespace

void UPolys::serialize(PackageReader& reader, Linker& linker) {
    polys.resize(readTwiceStoredCount(reader, storedPolySize));
    for (Poly& poly : polys)
        readPoly(reader, linker, poly);
}

} // namespace hv
