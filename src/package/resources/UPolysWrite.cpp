/*
 * Writes a polygon list in the layout UPolys::serialize reads: two equal counts, then each polygon
 * with its own vertex count in front. References and names go through the PackageWriter, other
 * values straight to `out`.
 */
#include "package/PackageWriter.h"
#include "package/resources/MapNativeData.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UPolys.h"

namespace hv::mapwriter {

void writePolysData(PackageWriter& writer, const UPolys& polys, Writer& out) {
    const int32_t count = storedCount(polys.polys.size(), "polygon list");
    out.writeI32(count);
    // The reader expects two counts and sizes its list from the first.
    out.writeI32(count);
    for (const Poly& poly : polys.polys) {
        // Stands apart from the vertices, which follow the four vectors; readPoly relies on that
        // order.
        out.writeCompactIndex(storedCount(poly.vertices.size(), "polygon"));
        writeVector(out, poly.base);
        writeVector(out, poly.normal);
        writeVector(out, poly.textureU);
        writeVector(out, poly.textureV);
        for (const Vector& vertex : poly.vertices)
            writeVector(out, vertex);
        out.writeU32(poly.polyFlags);
        writer.writeObjectRef(out, poly.actor);
        writer.writeObjectRef(out, poly.texture);
        writer.writeName(out, poly.itemName);
        out.writeCompactIndex(poly.link);
        out.writeCompactIndex(poly.brushPoly);
        out.writeU16(static_cast<uint16_t>(poly.panU));
        out.writeU16(static_cast<uint16_t>(poly.panV));
    }
}

} // namespace hv::mapwriter
