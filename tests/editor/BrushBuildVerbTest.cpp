// "brushbuild" on a new map of the built game data: native and script builders into the builder brush,
// each build one undo step, refusals leaving brush and history alone.
#include "LevelFixture.h"

#include "brush/BrushBuilders.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/VectorMath.h"
#include "package/ClassLookup.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <cmath>

namespace hv::editor::test {
namespace {

// Sends "brushbuild" lines through the editor's command entry and reads the outcome back from
// three places: the builder brush's poly list, the document's status text and its undo history.
// SetUp opens a new map first, because the helpers reach the polys through that map's builder
// brush and its model. Accepted lines are judged by poly count, extent and Group name, refused
// ones by an exact status and by a brush and history that have not moved. Native builders go back
// to their defaults on every line, while a script builder keeps its last values on a parameter
// object, so the order of lines matters within a test.
class BrushBuildVerb : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->newMap("T"));
    }
    Document& document() { return editor->document(); }
    UModel* model() { return brushModelOf(*document().builderBrush()); }
    // Follows the live pointers on every call, so it needs a builder brush with both a model and a
    // poly list; tests that detach either one must not call it until they have put it back.
    std::vector<Poly>& polys() { return model()->polys->polys; }
    size_t undoCount() { return document().history().undoCount(); }
    // The largest |coordinate| of the builder brush's vertices on each axis.
    Vector extent() {
        // Starting from zero makes the result a half size for a brush centred on its origin: a
        // height of 64 comes back as z = 32.
        Vector most{};
        for (const Poly& poly : polys())
            for (const Vector& v : poly.vertices)
                most = {std::max(most.x, std::fabs(v.x)), std::max(most.y, std::fabs(v.y)),
                        std::max(most.z, std::fabs(v.z))};
        return most;
    }
    // Every poly of a closed convex brush faces away from the mean of its corners, a point inside.
    void expectFacingOut() {
        Vector inside{};
        float count = 0;
        for (const Poly& poly : polys())
            for (const Vector& v : poly.vertices) {
                // A corner shared by several polys is added once for each of them. That only
                // weights the mean, which still lies inside a closed convex brush.
                inside = inside + v;
                ++count;
            }
        // With no polys the loop below has nothing to check, so both callers compare the poly
        // count before they call this.
        inside = inside * (1 / count);
        for (const Poly& poly : polys()) {
            ASSERT_GE(poly.vertices.size(), 3u);
            // The cross product of the first two edges gives the facing by winding. On the top of
            // a unit cube, (0,0,1), (1,0,1), (1,1,1) has edges (1,0,0) and (0,1,0) and faces
            // (0,0,1); from the centre (0.5,0.5,0.5) the dot product is 0.5, above 0, so it faces
            // out.
            const Vector facing = crossProduct(poly.vertices[1] - poly.vertices[0],
                                               poly.vertices[2] - poly.vertices[1]);
            EXPECT_GT(dotProduct(facing, poly.vertices[0] - inside), 0.0f) << poly.itemName.str();
        }
    }
};

TEST_F(BrushBuildVerb, ANativeBuilderByAnyCaseWithTheOtherParametersAtTheirDefaults) {
    const size_t before = undoCount();
    ASSERT_TRUE(editor->command("brushbuild volumetric numsheets=3 Height=100"));
    EXPECT_EQ(document().status(), "built Volumetric");
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(document().history().undoLabel(), "Build Volumetric");
    ASSERT_EQ(polys().size(), 3u);
    // The z of 50 is half of Height=100; the x of 64 comes from a default, as the line sets only
    // the sheets and the height.
    EXPECT_EQ(polys()[0].vertices[0], (Vector{64, 0, 50}));
    EXPECT_EQ(scriptValueAt<Name>(*document().builderBrush(), offsets::Actor::Group), Name("Volumetric"));

    // Words without "=" and keys that name nothing change nothing; the panel's values are not used.
    ASSERT_TRUE(editor->command("brushbuild Volumetric junk Bogus=3 =7 Height=64"));
    // Two sheets, although the line before asked for three: a native builder starts from its
    // defaults again.
    EXPECT_EQ(polys().size(), 2u);
    EXPECT_EQ(extent(), (Vector{64, 64, 32}));

    // Undo goes back one build, to the three sheets, and not to the brush the map began with.
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(polys().size(), 3u);
}

TEST_F(BrushBuildVerb, RefusalsOpenNoUndoStepAndLeaveTheBrush) {
    // A copy, not a reference, so that it still holds the starting polys if a refused line should
    // change the live ones.
    const std::vector<Poly> cube = polys();
    // The expected status shows the value as it was read, so "text" appears as 0 and 1e9 as 1e+09.
    // Names must match whole: "Cube" does not find CubeBuilder.
    const struct {
        const char* line;
        const char* status;
    } cases[] = {
        // Lengths the geometry cannot hold: no number, not above 0, or beyond the world extent.
        {"brushbuild Volumetric Height=nan", "Volumetric: Height nan must be > 0 and \u2264 8192"},
        {"brushbuild Volumetric Radius=inf", "Volumetric: Radius inf must be > 0 and \u2264 8192"},
        {"brushbuild Volumetric Radius=-inf", "Volumetric: Radius -inf must be > 0 and \u2264 8192"},
        {"brushbuild Volumetric Height=text", "Volumetric: Height 0 must be > 0 and \u2264 8192"},
        {"brushbuild Tube Height=8192.5", "Tube: Height 8192.5 must be > 0 and \u2264 8192"},
        {"brushbuild LinearStair StepWidth=1e9", "LinearStair: StepWidth 1e+09 must be > 0 and \u2264 8192"},
        {"brushbuild Sphere InnerRadius=-5", "Sphere: InnerRadius -5 must be > 0 and \u2264 8192"},
        {"brushbuild CubeBuilder Height=-5", "CubeBuilder: Height -5 must be > 0 and \u2264 8192"},
        {"brushbuild CubeBuilder Width=nan", "CubeBuilder: Width nan must be > 0 and \u2264 8192"},
        {"brushbuild CubeBuilder Breadth=1e38", "CubeBuilder: Breadth 1e+38 must be > 0 and \u2264 8192"},
        {"brushbuild CylinderBuilder Radius=1e30", "CylinderBuilder: Radius 1e+30 must be > 0 and \u2264 8192"},
        {"brushbuild CylinderBuilder Height=0", "CylinderBuilder: Height 0 must be > 0 and \u2264 8192"},
        // What the builders refuse themselves.
        {"brushbuild Volumetric NumSheets=1", "Bad parameters in brush builder"},
        {"brushbuild CylinderBuilder Sides=1025", "Bad parameters in brush builder"},
        {"brushbuild Cube", "no brush builder Cube"},
        {"brushbuild NoSuch Height=3", "no brush builder NoSuch"},
        {"brushbuild", "no brush builder "},
    };
    for (const auto& c : cases) {
        // Counted afresh for each line, so a stray step is blamed on the line that made it.
        const size_t before = undoCount();
        EXPECT_FALSE(editor->command(c.line)) << c.line;
        EXPECT_EQ(document().status(), c.status) << c.line;
        EXPECT_EQ(undoCount(), before) << c.line;
        // An unchanged count is not enough, since a step that was opened and never closed would
        // not show in it.
        EXPECT_FALSE(document().history().isRecording()) << c.line;
        ASSERT_EQ(polys().size(), cube.size()) << c.line;
        for (size_t i = 0; i < cube.size(); ++i)
            EXPECT_EQ(polys()[i].vertices, cube[i].vertices) << c.line;
    }
}

TEST_F(BrushBuildVerb, ABuilderBrushWithoutAModelOrPolyListIsReported) {
    UObject* brush = document().builderBrush();
    // Kept so that the same list can be hung back on the model after each refusal.
    UPolys* list = model()->polys;
    // One native and one script builder, as both must find the missing model before they record
    // anything.
    for (const char* line : {"brushbuild Volumetric", "brushbuild cubebuilder"}) {
        model()->polys = nullptr;
        EXPECT_FALSE(editor->command(line)) << line;
        EXPECT_EQ(document().status(), "The builder brush has no model") << line;
        EXPECT_EQ(undoCount(), 0u);
        EXPECT_FALSE(document().history().isRecording());
        model()->polys = list;

        // Has to be read before the Brush property is cleared, because model() finds the model
        // through that property.
        UModel* kept = model();
        setScriptValueAt<UObject*>(*brush, offsets::Actor::Brush, nullptr);
        EXPECT_FALSE(editor->command(line)) << line;
        EXPECT_EQ(document().status(), "The builder brush has no model") << line;
        // The next turn of the loop starts from a whole brush again and calls model() at once.
        setScriptValueAt<UObject*>(*brush, offsets::Actor::Brush, kept);
    }
}

TEST_F(BrushBuildVerb, EveryNameNeedsABuilderBrush) {
    registerMap("Bare");
    ASSERT_TRUE(editor->openMapByName("Bare"));
    ASSERT_EQ(document().builderBrush(), nullptr);
    // The missing brush is reported even for NoSuch, so that refusal comes ahead of the one for an
    // unknown builder name.
    for (const char* line : {"brushbuild Volumetric", "brushbuild NoSuch", "brushbuild CubeBuilder"}) {
        EXPECT_FALSE(editor->command(line));
        EXPECT_EQ(document().status(), "no builder brush");
    }
}

TEST_F(BrushBuildVerb, AScriptBuilderTakesItsKeysIntoItsParameterObject) {
    // Breadth runs along x, Width along y and Height along z, so 16, 32 and 64 give the half sizes
    // 8, 16 and 32. The second "Width" has no "=" and leaves the 32 alone.
    ASSERT_TRUE(editor->command("brushbuild cubebuilder height=64 Width=32 Breadth=16 Bogus=1 Width GroupName=Box"));
    EXPECT_EQ(document().status(), "built CubeBuilder");
    EXPECT_EQ(document().history().undoLabel(), "Build CubeBuilder");
    ASSERT_EQ(polys().size(), 6u);
    EXPECT_EQ(extent(), (Vector{8, 16, 32}));
    expectFacingOut();
    EXPECT_EQ(scriptValueAt<Name>(*document().builderBrush(), offsets::Actor::Group), Name("Box"));

    // The values stay on the parameter object for the next build.
    UObject* parameters = transientObjectOf(findClass("Editor.CubeBuilder"));
    EXPECT_EQ(hv::test::valueOf<float>(parameters, "Height"), 64.0f);
    // Only x changes, to 100 / 2 = 50; y and z still come from the Width and Height of the earlier
    // line.
    ASSERT_TRUE(editor->command("brushbuild CubeBuilder Breadth=100"));
    EXPECT_EQ(extent(), (Vector{50, 16, 32}));

    // A refused line leaves the lengths as they were, those it gave well too.
    EXPECT_FALSE(editor->command("brushbuild CubeBuilder Height=16 Breadth=1e38"));
    EXPECT_EQ(hv::test::valueOf<float>(parameters, "Height"), 64.0f);
    EXPECT_EQ(hv::test::valueOf<float>(parameters, "Breadth"), 100.0f);
    EXPECT_EQ(extent(), (Vector{50, 16, 32}));
}

TEST_F(BrushBuildVerb, TheScriptBuildersOfPackageEditorMakeClosedBrushes) {
    const struct {
        const char* name;
        size_t polys;
        // False for the sheet: the mean of a single flat poly lies in its own plane, so the facing
        // test would get 0 and fail.
        bool closed;
    } cases[] = {
        {"CubeBuilder", 6, true},     {"CylinderBuilder", 10, true}, {"ConeBuilder", 9, true},
        {"SheetBuilder", 1, false},   {"TetrahedronBuilder", 4, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(editor->command(std::string("brushbuild ") + c.name)) << document().status();
        EXPECT_EQ(document().status(), std::string("built ") + c.name);
        EXPECT_EQ(polys().size(), c.polys) << c.name;
        if (c.closed)
            expectFacingOut();
    }
    // Reads the brush left by the last row of the table, so the tetrahedron has to stay last.
    EXPECT_EQ(polys()[0].polyFlags & 0x108u, 0u) << "the tetrahedron is solid";
    ASSERT_TRUE(editor->command("brushbuild SheetBuilder"));
    EXPECT_EQ(polys()[0].polyFlags, 0x108u);
}

// A flag reads NaN as set: the tube builds hollow, where a NaN measure would be refused.
TEST_F(BrushBuildVerb, ANaNFlagBuildsAHollowTube) {
    ASSERT_TRUE(editor->command("brushbuild Tube Hollow=nan"));
    EXPECT_EQ(document().status(), "built Tube");
    // The poly count together with a poly named "Inner" at index 8 shows that the hollow form was
    // built.
    ASSERT_EQ(polys().size(), 32u);
    EXPECT_EQ(polys()[8].itemName, Name("Inner"));
    EXPECT_EQ(scriptValueAt<Name>(*document().builderBrush(), offsets::Actor::Group), Name("TUBE"));
}

} // namespace
} // namespace hv::editor::test
