// "floor" on the editor's grid and "heightmap" from an image: clamps, bounds, their texts, the status
// they leave, and the two height-map paths (applied to the grid, or built from a lofter of its own).
#include "BuildPaths.h"
#include "SelectionFixture.h"

#include "brush/BuilderGeometry.h"

#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

namespace hv::editor::test {
namespace {

class FloorCommand : public SelectionFixture {
protected:
    // Returned by reference, so the checks read the editor's live tools and grid after each
    // command.
    BuilderTools& tools() { return editor->builderTools(); }
    FloorLofter& grid() { return tools().floorLofter; }
    bool run(const std::string& line) { return editor->command(line); }
    const std::string& status() { return editor->document().status(); }
    size_t builderPolys() { return brushModelOf(*editor->document().builderBrush())->polys->polys.size(); }
    std::string heightMapPath() { return std::string(HV_TEST_DATA_DIR) + "/brush/heightmaps/rgb24.bmp"; }
};

TEST_F(FloorCommand, SubcommandsEditTheGridAndLeaveTheStatus) {
    // A marker: it must still be there after the successful subcommands, which leave the status
    // alone.
    editor->document().setStatus("before");
    EXPECT_TRUE(run("floor base 32"));
    EXPECT_TRUE(run("floor scale 2"));
    // The counts are clamped, 40 to 32 and 0 to 1, while the cell size of 16 is taken as given.
    // The base and scale set before it survive the new grid.
    EXPECT_TRUE(run("floor new 40 0 16"));
    EXPECT_EQ(grid().cellsX, 32);
    EXPECT_EQ(grid().cellsY, 1);
    EXPECT_EQ(grid().cellSize, 16);
    EXPECT_EQ(grid().baseDepth, 32);
    EXPECT_EQ(grid().renderScale, 2);
    // Heights belong to vertices, one more than the cells each way: (32 + 1) * (1 + 1) = 66 zeros.
    EXPECT_EQ(grid().heights, std::vector<double>(33 * 2, 0));
    // Without arguments the defaults return: 4 cells of size 64, not the 16 used last.
    EXPECT_TRUE(run("floor new"));
    EXPECT_EQ(grid().cellsX, 4);
    EXPECT_EQ(grid().cellSize, 64);
    // With 4 cells the vertices run from 0 to 4, so (4, 4) is the last corner and still valid.
    EXPECT_TRUE(run("floor height 4 4 12.5"));
    EXPECT_EQ(grid().height(4, 4), 12.5);
    EXPECT_TRUE(run("floor reverse 3 3"));
    // Cells are stored in rows of 4, so cell (3, 3) is at 3 * 4 + 3 = 15. The same command again
    // turns it back.
    EXPECT_EQ(grid().reversed[15], 1);
    EXPECT_TRUE(run("floor reverse 3 3"));
    EXPECT_EQ(grid().reversed[15], 0);
    // Rows are clamped to the grid's vertex rows, 0 to 4, rather than refused: 9 becomes 4 and -2
    // becomes 0.
    EXPECT_TRUE(run("floor row 9"));
    EXPECT_EQ(tools().floorLevel, 4);
    EXPECT_TRUE(run("floor row -2"));
    EXPECT_EQ(tools().floorLevel, 0);
    EXPECT_EQ(status(), "before");

    // Unlike rows, vertices and cells outside the grid are refused: vertex 5 is past the last
    // vertex 4, and cell 4 past the last cell 3. Missing numbers give the same text, and
    // subcommand names are case-sensitive, so "New" is unknown.
    const struct {
        const char* line;
        std::string status;
    } failures[] = {{"floor height 5 0 1", "no floor vertex there"},
                    {"floor height", "no floor vertex there"},
                    {"floor reverse 4 0", "no floor cell there"},
                    {"floor reverse 0 -1", "no floor cell there"},
                    {"floor", "unknown floor command "},
                    {"floor New", "unknown floor command New"},
                    {"floor heightmap /nonexistent.bmp", "Cannot open /nonexistent.bmp"}};
    for (const auto& f : failures) {
        EXPECT_FALSE(run(f.line)) << f.line;
        EXPECT_EQ(status(), f.status) << f.line;
    }
}

TEST_F(FloorCommand, BuildRunsThroughTheRunner) {
    ASSERT_TRUE(run("floor new 4 4"));
    EXPECT_TRUE(run("floor build"));
    EXPECT_EQ(status(), "built Floor Lofter");
    // 16 cells, 4 * 4 = 16 pieces of side wall and one bottom make 33.
    EXPECT_EQ(builderPolys(), 33u);
    EXPECT_EQ(editor->document().history().undoLabel(), "Floor Lofter");
    // The heights are all 0, so with the base at 0 no vertex lies above it. The build must fail
    // and keep the 33 polygons of the one before.
    ASSERT_TRUE(run("floor base 0"));
    EXPECT_FALSE(run("floor build"));
    EXPECT_EQ(status(), "Every vertex must be above the base");
    EXPECT_EQ(builderPolys(), 33u);
}

// Past the builder poly bound both build paths fail with its text, leave the brush and record no step.
TEST_F(FloorCommand, BuildsPastThePolyBoundLeaveTheBrush) {
    // Takes the limit when constructed and puts it back when the test ends, even through a failed
    // check. It has to exist before the limit is changed, which would otherwise carry over into
    // later tests.
    struct RestoredBound {
        size_t saved = builderPolyLimit();
        ~RestoredBound() { setBuilderPolyLimit(saved); }
    } restored;
    const size_t polys = builderPolys();
    setBuilderPolyLimit(20); // a flat 4 × 4 grid makes 33, the 7 × 5 image more
    EXPECT_FALSE(run("floor build"));
    EXPECT_EQ(status(), "The brush would have more than 20 polygons");
    EXPECT_FALSE(run("heightmap " + heightMapPath()));
    EXPECT_EQ(status(), "The brush would have more than 20 polygons");
    EXPECT_EQ(builderPolys(), polys);
    EXPECT_EQ(editor->document().history().undoLabel(), "");
}

TEST_F(FloorCommand, HeightMapsApplyToTheGridOrBuildTheirOwn) {
    ASSERT_TRUE(run("floor new 2 8"));
    EXPECT_TRUE(run("floor heightmap " + heightMapPath() + " 0.5"));
    EXPECT_EQ(status(), "applied height map " + heightMapPath());
    HeightImage image;
    ASSERT_TRUE(FloorLofter::loadHeightMap(heightMapPath(), image));
    // Pixels are stored by row, 7 to a row, so vertex (2, 4) reads pixel 4 * 7 + 2 = 30, scaled by
    // the 0.5 on the command line.
    EXPECT_EQ(grid().height(2, 4), image.pixels[4 * 7 + 2] * 0.5);
    EXPECT_EQ(grid().height(2, 5), 0); // below the 5-row image

    // A 7 × 5 image: 6 × 4 cells, whatever the editor's grid is.
    const FloorLofter before = grid();
    EXPECT_TRUE(run("heightmap " + heightMapPath() + " 32"));
    EXPECT_EQ(status(), "built Height Map");
    EXPECT_EQ(tools().heightMapStep, 64);
    EXPECT_EQ(grid().heights, before.heights);
    EXPECT_EQ(grid().cellsY, 8);
    const size_t polys = builderPolys();
    // At least one polygon for each of the 24 cells, 2 * 6 + 2 * 4 side walls and a bottom: 45. It
    // is a lower bound because the image's cells need not be flat.
    EXPECT_GE(polys, 24u + 2 * 6 + 2 * 4 + 1);
    EXPECT_FALSE(run("heightmap /nonexistent.bmp"));
    EXPECT_EQ(status(), "Cannot open /nonexistent.bmp");
    EXPECT_EQ(builderPolys(), polys);
}

} // namespace
} // namespace hv::editor::test
