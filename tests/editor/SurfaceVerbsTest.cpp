// The surface edit verbs on a box room made by CSG: each edit of the selected surfaces is one undo step
// that also reaches the brush polygons the surfaces came from.
#include "SelectionFixture.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <cmath>

namespace hv::editor::test {
namespace {

// Runs the surface edit commands on a box room and checks the model's surfaces, the brush polygons
// behind them, the status text and the undo history. Each test selects surfaces by index, sends
// command lines and reads the results back through the fixture's accessors, which look the model
// up afresh on each call. Edits pile up on the same room within a test, so later expectations
// build on earlier commands unless the test resets the state itself.
class SurfaceVerbs : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        buildBoxRoom();
    }
    UModel& model() { return *editor->document().level()->model; }
    BspSurf& surf(int32_t i) { return model().surfs[static_cast<size_t>(i)]; }
    // The brush polygon a surface came from.
    Poly& brushPoly(int32_t i) {
        // The way back goes from the surface to its actor, to that actor's brush model, and then
        // to the polygon at the surface's brushPoly index. The surface must have an actor and a
        // valid index, as nothing is checked here.
        UModel* brush = brushModelOf(*surf(i).actor);
        return brush->polys->polys[static_cast<size_t>(surf(i).brushPoly)];
    }
    // Returns a copy, so a vector read before an edit keeps its old value for comparison.
    Vector vectorAt(int32_t index) { return model().vectors[static_cast<size_t>(index)]; }
    void select(std::set<int32_t> surfaces) {
        editor->document().selection().surfaces() = std::move(surfaces);
    }
    std::string undoLabel() const { return editor->document().history().undoLabel(); }
    size_t undoCount() const { return editor->document().history().undoCount(); }
};

TEST_F(SurfaceVerbs, PansAddUpAsTwoStepsAndAbsolutePanSetsThem) {
    select({0, 2});
    const int16_t before = surf(0).panU;
    const int16_t untouched = surf(1).panU;
    ASSERT_TRUE(editor->command("surfpan 16 0"));
    ASSERT_TRUE(editor->command("surfpan 16 0"));
    EXPECT_EQ(surf(0).panU, static_cast<int16_t>(before + 32));
    // Surface 1 was not selected, so its pan must not move.
    EXPECT_EQ(surf(1).panU, untouched);
    EXPECT_EQ(brushPoly(0).panU, surf(0).panU);
    EXPECT_EQ(editor->document().status(), "Pan surface on 2 surfaces");
    // Two equal pans in a row stay two undo steps and are not merged into one.
    EXPECT_EQ(undoCount(), 2u);
    EXPECT_EQ(undoLabel(), "Pan surface");
    ASSERT_TRUE(editor->command("surfpanabs 0 -7"));
    EXPECT_EQ(surf(2).panU, 0);
    EXPECT_EQ(surf(2).panV, -7);
    ASSERT_TRUE(editor->command("undo"));
    // The first undo takes back the absolute pan and the second the later 16, so one pan of 16
    // remains on the surface and on its brush polygon.
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(surf(0).panU, static_cast<int16_t>(before + 16));
    EXPECT_EQ(brushPoly(0).panU, surf(0).panU);
}

// Nothing selected: no step, and the status says so.
TEST_F(SurfaceVerbs, AnEditWithoutSelectedSurfacesRecordsNothing) {
    // The bare "surfscale" gets the same answer as the complete lines, so an empty selection is
    // reported even when the numbers are absent.
    for (const char* line : {"surfpan 1 1", "surfscale", "surfrotate 90", "surfalign floor", "surfflags 1 0",
                             "surfdetail low"}) {
        SCOPED_TRACE(line);
        editor->document().setStatus("before");
        EXPECT_FALSE(editor->command(line));
        EXPECT_EQ(editor->document().status(), "no surfaces selected");
    }
    // Zero also shows that building the room in the fixture leaves no undo step behind.
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(SurfaceVerbs, EachEditCarriesItsLabel) {
    select({0, 1, 5});
    const struct {
        const char* line;
        const char* label;
    } cases[] = {
        {"surfscale 2 0 0 2", "Scale surface"}, {"surfrotate 45", "Rotate surface"},
        {"surfalign wall", "Align surface"},    {"surfflags 0x20 0", "Surface flags"},
        {"surfdetail low", "Light map detail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(editor->command(c.line));
        EXPECT_EQ(undoLabel(), c.label);
        EXPECT_EQ(editor->document().status(), std::string(c.label) + " on 3 surfaces");
    }
    // Five successful commands make five steps, one for each line of the table.
    EXPECT_EQ(undoCount(), 5u);
}

// A quarter turn: U' = cos·U + sin·V = V and V' = −U, worked in double and stored as floats.
TEST_F(SurfaceVerbs, RotateTurnsTheTextureAxes) {
    select({3});
    const Vector u = vectorAt(surf(3).textureUVector);
    const Vector v = vectorAt(surf(3).textureVVector);
    ASSERT_TRUE(editor->command("surfrotate 90"));
    // The axis indices are read again from the surface, so the check holds even if the edit points
    // it at other entries in the vector pool.
    const Vector u2 = vectorAt(surf(3).textureUVector);
    const Vector v2 = vectorAt(surf(3).textureVVector);
    EXPECT_NEAR(u2.x, v.x, 1e-5);
    EXPECT_NEAR(u2.y, v.y, 1e-5);
    EXPECT_NEAR(u2.z, v.z, 1e-5);
    EXPECT_NEAR(v2.x, -u.x, 1e-5);
    EXPECT_NEAR(v2.y, -u.y, 1e-5);
    EXPECT_NEAR(v2.z, -u.z, 1e-5);
    EXPECT_EQ(surf(3).lightMap, -1);
}

// Scaling normalises the axes first unless told "relative".
TEST_F(SurfaceVerbs, ScaleNormalisesUnlessRelative) {
    select({4});
    // Looks up the axis on each call, so it measures the length as the latest edit left it.
    const auto uLength = [&] {
        const Vector u = vectorAt(surf(4).textureUVector);
        return std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    };
    const float before = uLength();
    ASSERT_TRUE(editor->command("surfscale 3 0 0 3 relative"));
    EXPECT_NEAR(uLength(), 3 * before, 1e-4);
    // The axis is now three times its first length. Without "relative" that is normalised to 1
    // before the factor applies, so the result is 2 and not 6 times the first length.
    ASSERT_TRUE(editor->command("surfscale 2 0 0 2"));
    EXPECT_NEAR(uLength(), 2.0f, 1e-5);
}

// Flags are set and cleared by words in any base; the detail words replace both lightmap detail bits.
TEST_F(SurfaceVerbs, FlagsAndDetail) {
    select({0});
    // Written to the surface alone, so the brush polygon may hold other flags; that is why only
    // bit 0x20 is compared there. On the surface 0x8004 gains 0x20 and loses 0x4, which gives
    // 0x8020.
    surf(0).polyFlags = 0x8000 | 0x4;
    ASSERT_TRUE(editor->command("surfflags 0x20 04"));
    EXPECT_EQ(surf(0).polyFlags, 0x8020u);
    EXPECT_EQ(brushPoly(0).polyFlags & 0x20u, 0x20u);
    const struct {
        const char* word;
        uint32_t flags;
    } cases[] = {{"high", 0x800020}, {"low", 0x8020}, {"lowest", 0x808020}, {"medium", 0x20}, {"", 0x20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Each word starts with both detail bits, 0x8000 and 0x800000, set. "low" must therefore
        // clear 0x800000 as well as keep 0x8000, while "medium" and an absent word clear both; the
        // unrelated 0x20 survives each time.
        surf(0).polyFlags = 0x808020;
        ASSERT_TRUE(editor->command(std::string("surfdetail ") + c.word));
        EXPECT_EQ(surf(0).polyFlags, c.flags);
    }
}

} // namespace
} // namespace hv::editor::test
