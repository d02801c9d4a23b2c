/*
 * Reads polygon text into the list of a UPolys object and checks the polygons that result. Each
 * test makes an empty or filled list in the fixture's map, passes it to importPolyList and then
 * inspects polys->polys, whose earlier content the import replaces. The texts cover full
 * attributes, loosely written forms and polygons that must be dropped. The last test closes the
 * loop with exportPolyList, whose text has to survive an import unchanged.
 */
#include "T3DFixture.h"

#include "geometry/Poly.h"
#include "mapfiles/PolyListImport.h"
#include "mapfiles/T3DWriter.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"

#include <cmath>
#include <string>

namespace hv {
namespace {

using PolyListImport = test::T3DFixture;

// Spreads the points evenly on a circle of radius 100 in the z = 0 plane, starting at (100,0,0).
// With a count of 20, neighbours are 18 degrees apart, so no three points lie on one line.
std::string vertexLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        const double angle = i * 6.283185307179586 / count;
        lines += "Vertex " + std::to_string(100 * std::cos(angle)) + "," +
                 std::to_string(100 * std::sin(angle)) + ",0\n";
    }
    return lines;
}

TEST_F(PolyListImport, ReadsAttributesPanAxesAndVertices) {
    UObject* rock = texture("Rock");
    auto* polys = test::makeObject<UPolys>("List", map);
    // The two squares are there to be replaced: one polygon is left at the end, not three.
    polys->polys = {test::squarePoly(4), test::squarePoly(8)};
    // Flags=-1073741816 is 0xC0000008 as 32 bits. The second polygon stands after "End PolyList",
    // where reading has stopped, so it adds nothing.
    importPolyList(*polys, "Begin PolyList\r\n"
                           "   Begin Polygon Item=Panel Texture=Rock Flags=-1073741816 Link=7\r\n"
                           "      Origin   +00001.000000,+00002.000000,+00000.000000\r\n"
                           "      Normal   +00009.000000,+00009.000000,+00009.000000\r\n"
                           "      Pan      U=-3 V=70000\r\n"
                           "      TextureU +00001.000000,+00000.000000,+00000.000000\r\n"
                           "      TextureV +00000.000000,+00001.000000,+00000.000000\r\n"
                           "      Vertex   +00000.000000,+00000.000000,+00000.000000\r\n"
                           "      Vertex   +00016.000000,+00000.000000,+00000.000000\r\n"
                           "      Vertex   +00016.000000,+00016.000000,+00000.000000\r\n"
                           "   End Polygon\r\n"
                           "End PolyList\r\n"
                           "   Begin Polygon\r\n"
                           "      Vertex 0,0,0\r\n      Vertex 1,0,0\r\n      Vertex 1,1,0\r\n"
                           "   End Polygon\r\n");
    ASSERT_EQ(polys->polys.size(), 1u);
    const Poly& poly = polys->polys[0];
    EXPECT_EQ(poly.itemName, Name("Panel"));
    EXPECT_EQ(poly.texture, rock);
    EXPECT_EQ(poly.polyFlags, 0x8u); // bits 31 and 30 are never taken from text
    EXPECT_EQ(poly.link, 7);
    EXPECT_EQ(poly.base, (Vector{1, 2, 0}));
    EXPECT_EQ(poly.normal, (Vector{0, 0, 1})); // recomputed, the Normal line is not read
    EXPECT_EQ(poly.panU, -3);
    // The pan keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(poly.panV, static_cast<int16_t>(70000 & 0xFFFF));
    EXPECT_EQ(poly.textureV, (Vector{0, 1, 0}));
    EXPECT_EQ(poly.vertices.size(), 3u);
    EXPECT_EQ(poly.brushPoly, -1);
}

// Each text must give exactly one polygon, however loosely it is written.
TEST_F(PolyListImport, LenientForms) {
    struct Case {
        const char* what;
        std::string text;
        size_t vertices;
        Vector base;
        uint32_t flags;
    };
    // Without an Origin line the base is the first vertex, and vertices past the sixteenth are
    // left out. 3221225480 is the unsigned spelling of 0xC0000008. The oversized flags number
    // saturates to a value whose low 32 bits are all set, and the expected 0x3CFEFFFF shows that
    // bits 31, 30, 25, 24 and 16 are then cleared.
    const Case cases[] = {
        {"lower case, tabs",
         "\tbegin polygon flags=8\n\tvertex 0,0,0\n\tvertex 4,0,0\n\tvertex 4,4,0\n\tend polygon\n",
         3,
         {0, 0, 0},
         8},
        {"no Origin",
         "Begin Polygon\nVertex 5,6,7\nVertex 9,6,7\nVertex 9,9,7\nEnd Polygon\n",
         3,
         {5, 6, 7},
         0},
        {"20 vertices", "Begin Polygon\n" + vertexLines(20) + "End Polygon\n", 16, {100, 0, 0}, 0},
        {"unsigned flags with bits 31 and 30",
         "Begin Polygon Flags=3221225480\nVertex 0,0,0\nVertex 4,0,0\n"
         "Vertex 4,4,0\nEnd Polygon\n",
         3,
         {0, 0, 0},
         8},
        {"flags saturating",
         "Begin Polygon Flags=99999999999999999999\nVertex 0,0,0\nVertex 4,0,0\nVertex 4,4,0\n"
         "End Polygon\n",
         3,
         {0, 0, 0},
         0x3CFEFFFF},
    };
    for (const Case& c : cases) {
        auto* polys = test::makeObject<UPolys>("List", map);
        importPolyList(*polys, c.text);
        ASSERT_EQ(polys->polys.size(), 1u) << c.what;
        EXPECT_EQ(polys->polys[0].vertices.size(), c.vertices) << c.what;
        // The circle's coordinates pass through decimal text, so x and y are compared with a
        // tolerance.
        EXPECT_NEAR(polys->polys[0].base.x, c.base.x, 1e-3f) << c.what;
        EXPECT_NEAR(polys->polys[0].base.y, c.base.y, 1e-3f) << c.what;
        EXPECT_EQ(polys->polys[0].base.z, c.base.z) << c.what;
        EXPECT_EQ(polys->polys[0].polyFlags, c.flags) << c.what;
    }
}

// The first polygon has four vertices but no area, since they run back and forth on one line, and
// the second has only two vertices. The third stays: an unknown texture only leaves the pointer
// null.
TEST_F(PolyListImport, UnusablePolygonsAreDropped) {
    auto* polys = test::makeObject<UPolys>("List", map);
    importPolyList(*polys,
                   "Begin Polygon\nVertex 0,0,0\nVertex 4,0,0\nVertex 0,0,0\nVertex 4,0,0\nEnd Polygon\n"
                   "Begin Polygon\nVertex 1,1,1\nVertex 2,2,2\nEnd Polygon\n"
                   "Begin Polygon Texture=Missing\nVertex 0,0,0\nVertex 0,4,0\nVertex 4,4,0\nEnd Polygon\n");
    ASSERT_EQ(polys->polys.size(), 1u);
    EXPECT_EQ(polys->polys[0].texture, nullptr);
    // These vertices run the other way round than in the first test, so the normal points down the
    // z axis.
    EXPECT_EQ(polys->polys[0].normal, (Vector{0, 0, -1}));
}

// Comparing the two exported texts covers each attribute the exporter writes, without listing
// fields here.
TEST_F(PolyListImport, ExportedListsReadBackAsWritten) {
    auto* polys = test::makeObject<UPolys>("List", map);
    Poly poly = test::squarePoly(32);
    poly.texture = texture("Rock");
    poly.itemName = Name("Side");
    poly.polyFlags = 0x8 | 0x100;
    poly.link = 3;
    poly.panU = -16;
    // The base differs from the first vertex, so it comes back only if the text carries it; the
    // fallback would give (0,0,0).
    poly.base = {1, 2, 0};
    polys->polys = {poly, test::squarePoly(16)};
    const std::string text = exportPolyList(*polys);
    auto* back = test::makeObject<UPolys>("Back", map);
    importPolyList(*back, text);
    EXPECT_EQ(exportPolyList(*back), text);
}

} // namespace
} // namespace hv
