/*
 * Tests the path from a builder record, which is a name with a list of parameters, to the polys
 * placed in a brush. It starts with the default records, goes on to how single parameters are
 * looked up and converted, and ends with whole builds through buildSpecialBrush. Volumetric serves
 * as the sample builder, since its few flat sheets can be worked out by hand. The refusal tests
 * also check that polys, group and error text come out as promised.
 */
#include "BrushFixture.h"

#include "brush/BuilderGeometry.h"
#include "brush/NativeBuilderParams.h"
#include "brush/NativeBuilderRecord.h"
#include "core/VectorMath.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace hv {
namespace {

using test::expectNear;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// NumSheets alone is marked as an integer, yet the value is a double, so tests can pass 2.7 or NaN
// for it.
NativeBuilderRecord volumetric(double sheets, double height, double radius) {
    return {"Volumetric", {{"NumSheets", sheets, true, false}, {"Height", height}, {"Radius", radius}}};
}

TEST(NativeBuilderDefaults, SixBuildersWithTheirParametersInOrder) {
    const std::vector<NativeBuilderRecord> records = specialBrushDefaults();
    const struct {
        const char* name;
        size_t count;
    } expected[] = {{"LinearStair", 5}, {"CurvedStair", 8}, {"SpiralStair", 13},
                    {"Sphere", 5},      {"Volumetric", 3},  {"Tube", 6}};
    // Stops here on a wrong count, because the loop and the samples below index by position.
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].name, expected[i].name);
        EXPECT_EQ(records[i].parameters.size(), expected[i].count) << expected[i].name;
    }
    // A sample of every kind, by position.
    const NativeBuilderParam& curveAngle = records[1].parameters[4];
    EXPECT_EQ(curveAngle.name, "CurveAngle");
    EXPECT_EQ(curveAngle.value, 90);
    EXPECT_FALSE(curveAngle.isInteger || curveAngle.isBoolean);
    const NativeBuilderParam& surfaceSloped = records[2].parameters[12];
    EXPECT_EQ(surfaceSloped.name, "SurfaceSloped");
    EXPECT_TRUE(surfaceSloped.isBoolean && !surfaceSloped.isInteger);
    const NativeBuilderParam& innerRadius = records[3].parameters[1];
    EXPECT_EQ(innerRadius.name, "InnerRadius");
    EXPECT_EQ(innerRadius.value, 496);
    EXPECT_TRUE(innerRadius.isInteger && !innerRadius.isBoolean);
    const NativeBuilderRecord& vol = records[4];
    EXPECT_EQ(vol.parameters[0].name, "NumSheets");
    EXPECT_EQ(vol.parameters[1].value, 128);
    EXPECT_EQ(vol.parameters[2].name, "Radius");
    EXPECT_EQ(records[5].parameters[5].name, "AlignSide");
    EXPECT_EQ(records[5].parameters[5].value, 1);

    // Each call builds new records.
    std::vector<NativeBuilderRecord> again = specialBrushDefaults();
    // Changing one returned list must not show up in the next call, which still gives the default
    // of 2 sheets.
    again[4].parameters[0].value = 9;
    EXPECT_EQ(specialBrushDefaults()[4].parameters[0].value, 2);
}

// A name that isn't found, whether through case, a missing letter or absence, reads as 0 and not
// as an error.
TEST(NativeBuilderParams, LookupIsExactAndTheFirstMatchCounts) {
    const NativeBuilderRecord record{"X", {{"Radius", 5}, {"Radius", 7}, {"Sides", 2}}};
    EXPECT_EQ(builderParamRaw(record, "Radius"), 5);
    EXPECT_EQ(builderParamRaw(record, "radius"), 0);
    EXPECT_EQ(builderParamRaw(record, "Radiu"), 0);
    EXPECT_EQ(builderParamRaw(record, "Missing"), 0);
}

TEST(NativeBuilderParams, WholeCountAndFlagForms) {
    // Whole rounds down, not towards zero, so −2.5 gives −3 and −0.5 gives −1. Count is that whole
    // number held within the int32_t range, so 3e10 becomes the maximum. Flag tests the raw value
    // against zero, so −0.5 is true.
    const struct {
        double value, whole;
        int32_t count;
        bool flag;
    } cases[] = {
        {2.7, 2, 2, true},
        {-2.5, -3, -3, true},
        {3e10, 3e10, std::numeric_limits<int32_t>::max(), true},
        {-3e10, -3e10, std::numeric_limits<int32_t>::min(), true},
        {9007199254740993.0, 9007199254740993.0, std::numeric_limits<int32_t>::max(), true}, // past 2^52
        {-0.5, -1, -1, true},
        {0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const NativeBuilderRecord record{"X", {{"P", c.value}}};
        EXPECT_EQ(builderParamWhole(record, "P"), c.whole) << c.value;
        EXPECT_EQ(builderParamCount(record, "P"), c.count) << c.value;
        EXPECT_EQ(builderParamFlag(record, "P"), c.flag) << c.value;
    }
    // NaN is kept apart because it equals nothing, itself included, so the table's EXPECT_EQ on
    // the whole value could not pass. Its count is 0, but as a flag it is true, since it isn't
    // equal to zero.
    const NativeBuilderRecord record{"X", {{"P", nan}}};
    EXPECT_TRUE(std::isnan(builderParamWhole(record, "P")));
    EXPECT_EQ(builderParamCount(record, "P"), 0);
    EXPECT_TRUE(builderParamFlag(record, "P"));
}

class NativeBuilderBuild : public test::BrushFixture {
protected:
    // The facing of a builder poly: (v1 − v0) × (v2 − v1).
    static Vector facing(const Poly& poly) {
        // Only the first three vertices are used, which is enough for a flat poly whose first
        // corners aren't in line.
        return crossProduct(poly.vertices[1] - poly.vertices[0], poly.vertices[2] - poly.vertices[1]);
    }
};

TEST_F(NativeBuilderBuild, VolumetricDefaultsGiveTwoCrossedSheets) {
    UObject* brush = brushActor();
    std::string error = "stale";
    ASSERT_TRUE(buildSpecialBrush(specialBrushDefaults()[4], brush, &error));
    EXPECT_EQ(error, "");
    const std::vector<Poly>& polys = polysOf(brush);
    ASSERT_EQ(polys.size(), 2u);
    // Defaults are 2 sheets, height 128 and radius 64, so the corners lie at ±64 in z. The second
    // sheet stands at 90°, where the computed cosine is a tiny positive number and not zero.
    // Rounded down to four decimals it gives 0 on one side, and its negative gives −0.0001 on the
    // other.
    const std::vector<Vector> expected[] = {
        {{64, 0, 64}, {64, 0, -64}, {-64, 0, -64}, {-64, 0, 64}},
        {{0, 64, 64}, {0, 64, -64}, {-0.0001f, -64, -64}, {-0.0001f, -64, 64}},
    };
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(polys[i].vertices, expected[i]) << "sheet " << i;
        EXPECT_EQ(polys[i].itemName, Name("Sheet"));
        EXPECT_EQ(polys[i].polyFlags, 0x108u);
    }
    // The negated zero sine keeps its sign.
    EXPECT_TRUE(std::signbit(polys[0].vertices[2].y));
    // Negative zero compares equal to zero, so the vertex comparison above can't tell them apart
    // and the sign bit has to be read.
    EXPECT_FALSE(std::signbit(polys[0].vertices[0].y));
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("Volumetric"));
}

TEST_F(NativeBuilderBuild, VolumetricSheetsLieAtEvenAnglesAndFaceAcross) {
    UObject* brush = brushActor();
    // The second sheet stands at 60°: 50 · sin 60° is 43.30127, which rounds down to 43.3012,
    // while −43.30127 rounds down to −43.3013.
    ASSERT_TRUE(buildSpecialBrush(volumetric(3, 100, 50), brush));
    const std::vector<Poly>& polys = polysOf(brush);
    ASSERT_EQ(polys.size(), 3u);
    EXPECT_EQ(polys[1].vertices,
              (std::vector<Vector>{{25, 43.3012f, 50}, {25, 43.3012f, -50}, {-25, -43.3013f, -50},
                                   {-25, -43.3013f, 50}}));
    for (size_t i = 0; i < 3; ++i) {
        // A sheet reaches out to both sides of the axis, so the angles divide a half turn: 0°, 60°
        // and 120° for three sheets.
        const double a = static_cast<double>(i) * std::numbers::pi / 3;
        const Vector expected{static_cast<float>(-std::sin(a)), static_cast<float>(std::cos(a)), 0};
        // The tolerance leaves room for the corners being rounded to four decimals.
        expectNear(unitVector(facing(polys[i])), expected, 1e-4f, "facing");
    }
}

TEST_F(NativeBuilderBuild, VolumetricCountsAndHalvesItsParameters) {
    UObject* brush = brushActor();
    // The sheet count drops its fraction, 2.7 giving 2, but the height keeps its own: 0.5 is
    // halved to ±0.25.
    ASSERT_TRUE(buildSpecialBrush(volumetric(2.7, 0.5, 64), brush));
    ASSERT_EQ(polysOf(brush).size(), 2u);
    EXPECT_EQ(polysOf(brush)[0].vertices[0].z, 0.25f);
    EXPECT_EQ(polysOf(brush)[0].vertices[1].z, -0.25f);
}

TEST_F(NativeBuilderBuild, RefusalsLeaveTheBrushAlone) {
    const Poly before = test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The first three rows break Volumetric's own limits: fewer than two sheets, zero height,
    // negative radius. An empty list fails the same way because missing parameters read as 0. The
    // last three rows show that names are matched with case, and that an unknown name is reported
    // ahead of a NaN parameter.
    const struct {
        NativeBuilderRecord record;
        const char* error;
    } cases[] = {
        {volumetric(1, 128, 64), "Bad parameters in brush builder"},
        {volumetric(2, 0, 64), "Bad parameters in brush builder"},
        {volumetric(2, 128, -1), "Bad parameters in brush builder"},
        {{"Volumetric", {}}, "Bad parameters in brush builder"},
        {volumetric(2, nan, 64), "Bad parameters in brush builder"},
        {volumetric(2, 128, inf), "Bad parameters in brush builder"},
        {volumetric(nan, 128, 64), "Bad parameters in brush builder"},
        // Refused before the builder reads anything, even a parameter it does not use.
        {[] {
             // Valid in every parameter Volumetric uses, so the extra infinite one is the sole
             // cause of the refusal.
             NativeBuilderRecord record = volumetric(2, 128, 64);
             record.parameters.push_back({"Unused", -inf});
             return record;
         }(),
         "Bad parameters in brush builder"},
        {{"Cube", {}}, "Unknown brush builder"},
        {{"volumetric", {}}, "Unknown brush builder"},
        {{"tube", {{"Height", nan}}}, "Unknown brush builder"},
    };
    for (const auto& c : cases) {
        UObject* brush = brushActor({before});
        std::string error = "stale";
        EXPECT_FALSE(buildSpecialBrush(c.record, brush, &error)) << c.record.name;
        EXPECT_EQ(error, c.error) << c.record.name;
        ASSERT_EQ(polysOf(brush).size(), 1u);
        EXPECT_EQ(polysOf(brush)[0].vertices, before.vertices);
        // The group is set by a successful build, so it must still be the empty name here.
        EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name());
        // The error pointer is optional, and leaving it out must not change the outcome.
        EXPECT_FALSE(buildSpecialBrush(c.record, brush)) << "without an error text";
    }
}

TEST_F(NativeBuilderBuild, AFlagMayBeNaN) {
    NativeBuilderRecord record = volumetric(2, 128, 64);
    // Marked as a boolean and not an integer, which exempts it from the check that refuses NaN in
    // number parameters.
    record.parameters.push_back({"Unused", nan, false, true});
    EXPECT_TRUE(buildSpecialBrush(record, brushActor()));
}

TEST_F(NativeBuilderBuild, TheModelAndThePolyBoundAreReported) {
    std::string error;
    // A null brush is reported through the error text and the return value.
    EXPECT_FALSE(buildSpecialBrush(volumetric(2, 128, 64), nullptr, &error));
    EXPECT_EQ(error, "The builder brush has no model");

    // The limit outlives this call, so it is put back before the results are checked and later
    // tests get the full bound. Five sheets make five polys, one more than the 4 allowed.
    setBuilderPolyLimit(4);
    UObject* brush = brushActor();
    const bool built = buildSpecialBrush(volumetric(5, 128, 64), brush, &error);
    setBuilderPolyLimit(maxBuilderPolys);
    EXPECT_FALSE(built);
    EXPECT_EQ(error, "The brush would have more than 4 polygons");
    EXPECT_TRUE(polysOf(brush).empty());
}

} // namespace
} // namespace hv
