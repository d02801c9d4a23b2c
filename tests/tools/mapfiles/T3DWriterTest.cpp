/*
 * Checks the exact text of the T3D exporter, from a single vector up to a whole map. The tests
 * build actors, textures, models and polygon lists through the fixture, change values on an object
 * or on its class's default object, and compare the complete output with a literal. A changed
 * indent, space or line ending therefore fails as surely as a wrong value. Polygon lists are
 * checked alone and nested inside a brush actor, where the same lines move to the right.
 */
#include "T3DFixture.h"

#include "core/UClass.h"
#include "geometry/Poly.h"
#include "mapfiles/T3DText.h"
#include "mapfiles/T3DWriter.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

namespace hv {
namespace {

using T3DWriter = test::T3DFixture;

// The five integer digits are a minimum width: 123456.25 keeps its sixth digit instead of being
// cut. Zero takes a plus sign. The inputs are exact in a float, so rounding cannot blur the
// comparison.
TEST(T3DVector, SignedZeroPaddedSixDecimals) {
    EXPECT_EQ(formatT3DVector(0, -0.5f, 123456.25f), "+00000.000000,-00000.500000,+123456.250000");
    EXPECT_EQ(formatT3DVector(1.5f, -12.0f, 99999.5f), "+00001.500000,-00012.000000,+99999.500000");
}

TEST_F(T3DWriter, AnActorAtItsDefaultsHasOnlyItsStartAndEndLines) {
    // Name and Class differ from the default object's but are never written.
    UObject* light = actor("Engine.Light", "Light3");
    // The header line alone carries class and name, which is why neither shows up as a property
    // line even though both differ from the default object.
    EXPECT_EQ(exportT3DMap({light}), "Begin Map\r\n"
                                     "Begin Actor Class=Light Name=Light3\r\n"
                                     "End Actor\r\n"
                                     "End Map\r\n");
    // An empty list still yields the frame, without a blank line between its two lines.
    EXPECT_EQ(exportT3DMap({}), "Begin Map\r\nEnd Map\r\n");
}

TEST_F(T3DWriter, ChangedElementsAreWrittenWithTheirIndexesAndStringsQuoted) {
    UClass* lightClass = test::scriptClass("Engine.Light");
    // A property is written when it differs from the class's default object. With 64 there and 200
    // on the actor, one line with 200 is expected.
    test::valueOf<uint8_t>(lightClass->defaultObject.get(), "LightBrightness") = 64;
    UObject* light = actor("Engine.Light", "Light3");
    test::valueOf<uint8_t>(light, "LightBrightness") = 200;
    UObject* rock = texture("Rock");
    // Elements 0 and 3 are set and 1 and 2 stay at their defaults, so the output skips from
    // MultiSkins(0) to MultiSkins(3): elements are compared one by one, not as a whole array.
    test::valueOf<UObject*>(light, "MultiSkins", 0) = rock;
    test::valueOf<UObject*>(light, "MultiSkins", 3) = rock;
    // Inner quotes come out as they are, without an escape, giving two quotes in a row at the end
    // of the line.
    test::valueOf<std::string>(light, "BindName") = "say \"hi\"";
    // A line break in a value would start a property line of its own.
    test::valueOf<std::string>(light, "FamiliarName") = "one\r\nbHidden=True";

    std::string text;
    exportT3DActor(text, *light);
    // The lines do not follow the order of the assignments above: MultiSkins comes before
    // LightBrightness. In FamiliarName the carriage return and the line feed each become one
    // space, hence the two spaces after "one".
    EXPECT_EQ(text, "Begin Actor Class=Light Name=Light3\r\n"
                    "    MultiSkins(0)=Texture'Test.Rock'\r\n"
                    "    MultiSkins(3)=Texture'Test.Rock'\r\n"
                    "    LightBrightness=200\r\n"
                    "    BindName=\"say \"hi\"\"\r\n"
                    "    FamiliarName=\"one  bHidden=True\"\r\n"
                    "End Actor\r\n");
}

// Three polygons separate what is written always from what is written on demand. Origin, Normal,
// TextureU and TextureV appear even when zero, while the header attributes, Pan and the vertices
// appear only when there is something to tell.
TEST_F(T3DWriter, PolygonsWriteTheirAttributesFrameAndVertices) {
    auto* polys = test::makeObject<UPolys>("Sheet", map);
    Poly full;
    full.itemName = Name("Panel");
    full.texture = texture("Rock");
    // Flags are printed as a signed 32-bit number: 0x80000008 is 2147483656, and less 4294967296
    // that gives -2147483640.
    full.polyFlags = 0x80000008;
    full.link = 5;
    full.base = {0, -0.5f, 123456.25f};
    full.normal = {0, 0, 1};
    // Only V is set here, yet the Pan line carries both parts, as U=0 V=4.
    full.panV = 4;
    full.textureU = {1, 0, 0};
    full.textureV = {0, -1, 0};
    full.vertices = {{0, 0, 0}, {16, 0, 0}, {16, 16, 0}};
    Poly bare;
    // A negative pan counts as set and keeps its sign, giving U=-1 V=0.
    bare.panU = -1;
    bare.vertices = {{1, 2, 3}};
    // Left at its defaults, this polygon has neither a Pan line nor a Vertex line, but still gets
    // its own Begin and End.
    Poly unpanned;
    polys->polys = {full, bare, unpanned};

    // In the polygon header the texture is the bare name Rock, unlike the Texture'Test.Rock' form
    // of an actor's property line.
    EXPECT_EQ(exportPolyList(*polys), "Begin PolyList\r\n"
                                      "   Begin Polygon Item=Panel Texture=Rock Flags=-2147483640 Link=5\r\n"
                                      "      Origin   +00000.000000,-00000.500000,+123456.250000\r\n"
                                      "      Normal   +00000.000000,+00000.000000,+00001.000000\r\n"
                                      "      Pan      U=0 V=4\r\n"
                                      "      TextureU +00001.000000,+00000.000000,+00000.000000\r\n"
                                      "      TextureV +00000.000000,-00001.000000,+00000.000000\r\n"
                                      "      Vertex   +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "      Vertex   +00016.000000,+00000.000000,+00000.000000\r\n"
                                      "      Vertex   +00016.000000,+00016.000000,+00000.000000\r\n"
                                      "   End Polygon\r\n"
                                      "   Begin Polygon\r\n"
                                      "      Origin   +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "      Normal   +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "      Pan      U=-1 V=0\r\n"
                                      "      TextureU +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "      TextureV +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "      Vertex   +00001.000000,+00002.000000,+00003.000000\r\n"
                                      "   End Polygon\r\n"
                                      "   Begin Polygon\r\n"
                                      "      Origin   +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "      Normal   +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "      TextureU +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "      TextureV +00000.000000,+00000.000000,+00000.000000\r\n"
                                      "   End Polygon\r\n"
                                      "End PolyList\r\n");
}

// The nested list keeps its own steps of three spaces and is shifted by seven as a whole: the list
// starts at column 7, its polygons at 10 and their lines at 13.
TEST_F(T3DWriter, ABrushModelWithPolygonsComesIndentedBeforeItsPropertyLine) {
    UObject* brush = actor("Engine.Brush", "Brush9");
    Poly square;
    square.vertices = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}};
    set<UObject*>(brush, offsets::Actor::Brush, brushModel("Wall", {square}));
    UObject* bare = actor("Engine.Brush", "Brush10");
    UModel* withoutList = brushModel("Bare", {});
    // Without a polygon list there is no Begin Brush block at all, not even an empty one, and only
    // the reference line remains.
    withoutList->polys = nullptr;
    set<UObject*>(bare, offsets::Actor::Brush, withoutList);

    EXPECT_EQ(exportT3DMap({brush, bare}),
              "Begin Map\r\n"
              "Begin Actor Class=Brush Name=Brush9\r\n"
              "    Begin Brush Name=Wall\r\n"
              "       Begin PolyList\r\n"
              "          Begin Polygon\r\n"
              "             Origin   +00000.000000,+00000.000000,+00000.000000\r\n"
              "             Normal   +00000.000000,+00000.000000,+00000.000000\r\n"
              "             TextureU +00000.000000,+00000.000000,+00000.000000\r\n"
              "             TextureV +00000.000000,+00000.000000,+00000.000000\r\n"
              "             Vertex   +00000.000000,+00000.000000,+00000.000000\r\n"
              "             Vertex   +00008.000000,+00000.000000,+00000.000000\r\n"
              "             Vertex   +00008.000000,+00008.000000,+00000.000000\r\n"
              "          End Polygon\r\n"
              "       End PolyList\r\n"
              "    End Brush\r\n"
              "    Brush=Model'MyMap.Wall'\r\n"
              "End Actor\r\n"
              "Begin Actor Class=Brush Name=Brush10\r\n"
              "    Brush=Model'MyMap.Bare'\r\n"
              "End Actor\r\n"
              "End Map\r\n");
}

TEST_F(T3DWriter, AModelInAPropertyWithoutThePolygonFlagTravelsAsAReferenceOnly) {
    // The flag is cleared on the property of the shared class, not on the actor, so it holds for
    // whatever is exported afterwards in this test.
    test::scriptClass("Engine.Actor")->findProperty(Name("Brush"))->propertyFlags &= ~0x8u;
    UObject* brush = actor("Engine.Brush", "Brush9");
    // The model does have a polygon, so the missing Begin Brush block can only come from the
    // cleared flag.
    set<UObject*>(brush, offsets::Actor::Brush, brushModel("Wall", {test::squarePoly(8)}));
    std::string text;
    exportT3DActor(text, *brush);
    EXPECT_EQ(text, "Begin Actor Class=Brush Name=Brush9\r\n"
                    "    Brush=Model'MyMap.Wall'\r\n"
                    "End Actor\r\n");
}

} // namespace
} // namespace hv
