/*
 * Turns polygon-list text into the polygons of a UPolys. One scratch polygon is reset by each
 * "Begin Polygon" line, filled by the lines after it and copied into the list at "End Polygon", if
 * finalize accepts it. Unknown lines are ignored, and a polygon without its end line is not added.
 */
#include "mapfiles/PolyListImport.h"

#include "core/UClass.h"
#include "mapfiles/T3DText.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/resources/UPolys.h"

#include <string>

namespace hv {

namespace {

constexpr size_t maxPolyVertices = 16;
// The flags a polygon may carry from text; the others belong to the BSP build and the editor's state.
constexpr uint32_t importedPolyFlags = 0x3CFEFFFF;

std::string_view withoutTrailingBlanks(std::string_view line) {
    // Files with CRLF line ends leave a '\r' here, since the text is split at '\n' alone.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

void readPolygonStart(Poly& poly, std::string_view rest, UClass* textureClass) {
    // Clears what the previous polygon left, so a field this one does not give falls back to its
    // default.
    poly = Poly{};
    std::string value;
    if (polyLineValue(rest, "LINK=", value))
        poly.link = static_cast<int32_t>(parseT3DBits(value));
    if (polyLineValue(rest, "ITEM=", value))
        poly.itemName = Name(value);
    if (polyLineValue(rest, "TEXTURE=", value) && !value.empty() && textureClass != nullptr)
        poly.texture = findObject(value, textureClass);
    if (polyLineValue(rest, "FLAGS=", value))
        poly.polyFlags = parseT3DBits(value);
    // The mask clears bits 16, 24, 25, 30 and 31, whether they came from the text or from the
    // defaults.
    poly.polyFlags &= importedPolyFlags;
}

} // namespace

void importPolyList(UPolys& polys, std::string_view text) {
    // The old polygons go first, so text without a usable polygon leaves the list empty.
    polys.polys.clear();
    UClass* textureClass = findClass("Engine.Texture");
    Poly poly;
    bool originSeen = false;
    std::string value;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = withoutTrailingBlanks(text.substr(start, end - start));
        start = end + 1;

        if (consumePolyKeyword(line, "END POLYLIST"))
            break;
        if (consumePolyKeyword(line, "BEGIN POLYGON")) {
            readPolygonStart(poly, line, textureClass);
        } else if (consumePolyKeyword(line, "PAN")) {
            // Going through 16 unsigned bits keeps negative pans: "-5" parses to 0xFFFFFFFB, is
            // cut to 0xFFFB and becomes -5 again.
            if (polyLineValue(line, "U=", value))
                poly.panU = static_cast<int16_t>(static_cast<uint16_t>(parseT3DBits(value)));
            if (polyLineValue(line, "V=", value))
                poly.panV = static_cast<int16_t>(static_cast<uint16_t>(parseT3DBits(value)));
        } else if (consumePolyKeyword(line, "ORIGIN")) {
            poly.base = parseT3DVector(line);
            originSeen = true;
        } else if (consumePolyKeyword(line, "VERTEX")) {
            // Further vertices are dropped, but the polygon itself is kept.
            if (poly.vertices.size() < maxPolyVertices)
                poly.vertices.push_back(parseT3DVector(line));
        } else if (consumePolyKeyword(line, "TEXTUREU")) {
            poly.textureU = parseT3DVector(line);
        } else if (consumePolyKeyword(line, "TEXTUREV")) {
            poly.textureV = parseT3DVector(line);
        } else if (consumePolyKeyword(line, "END POLYGON")) {
            if (!originSeen && !poly.vertices.empty())
                poly.base = poly.vertices.front();
            // Zero from finalize means the polygon is usable; any other result drops it.
            if (poly.finalize() == 0)
                polys.polys.push_back(poly);
            originSeen = false;
        }
    }
}

} // namespace hv
