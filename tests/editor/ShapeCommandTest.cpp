// "shape": the 2D shape editor's command on the default square, its failures and their texts, the
// selection it keeps or clears, the file subcommands and the builds through the builder runner.
#include "SelectionFixture.h"

#include "brush/ShapeFile.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <algorithm>

namespace hv::editor::test {
namespace {

using Selection = std::vector<std::pair<uint64_t, uint64_t>>;
using Points = std::vector<std::pair<double, double>>;

// The shapes as coordinate pairs, comparable with ==.
std::vector<Points> all(const std::vector<Shape>& shapes) {
    // Flattened to pairs of doubles, keeping the order of shapes and points, so a test also
    // notices a changed starting point or winding.
    std::vector<Points> out;
    for (const Shape& shape : shapes) {
        out.emplace_back();
        for (const ShapePoint& p : shape)
            out.back().emplace_back(p.x, p.y);
    }
    return out;
}

class ShapeCommand : public SelectionFixture {
protected:
    BuilderTools& tools() { return editor->builderTools(); }
    // Refers into the live editor, so the reference must not be held across a command that edits
    // the shapes; points() returns a copy instead. Both use at(), which throws when the shape does
    // not exist.
    const Shape& shape(size_t i = 0) { return tools().shapeEditor.shapes.at(i); }
    Points points(size_t i = 0) { return all(tools().shapeEditor.shapes).at(i); }
    bool run(const std::string& line) { return editor->command(line); }
    const std::string& status() { return editor->document().status(); }
    // Scans every vertex of the builder brush, the place where a shape build leaves its result.
    // With no vertices it returns the starting value, -1e30.
    float highestZ() {
        float z = -1e30f;
        for (const Poly& poly : brushModelOf(*editor->document().builderBrush())->polys->polys)
            for (const Vector& v : poly.vertices)
                z = std::max(z, v.z);
        return z;
    }
};

TEST_F(ShapeCommand, EditsSnapToTheGridAndLeaveTheStatus) {
    // A marker text: finding it again at the end proves that none of the successful edits wrote a
    // status.
    editor->document().setStatus("before");
    // On the grid of 16, 10 is nearer to 16 than to 0, so the first corner lands on (16, 16).
    EXPECT_TRUE(run("shape move 0 0 10 10"));
    EXPECT_EQ(points(), (Points{{16, 16}, {-128, 128}, {128, 128}, {128, -128}}));
    // The new point goes after point 3, which makes it the last one, index 4.
    EXPECT_TRUE(run("shape insert 0 3 0 -128"));
    EXPECT_EQ(points(), (Points{{16, 16}, {-128, 128}, {128, 128}, {128, -128}, {0, -128}}));
    EXPECT_TRUE(run("shape split")); // side 0 of shape 0: midpoint (−56, 72), halves away from zero
    EXPECT_EQ(points()[1], (std::pair<double, double>{-64, 80}));
    // 7 rounds down to 0 and 9 rounds up to 16.
    EXPECT_TRUE(run("shape origin 7 9"));
    EXPECT_EQ(tools().shapeEditor.originX, 0);
    EXPECT_EQ(tools().shapeEditor.originY, 16);
    EXPECT_TRUE(run("shape addshape"));
    EXPECT_EQ(tools().shapeEditor.shapes.size(), 2u);
    EXPECT_EQ(points(1), all({defaultShape()})[0]);
    // Removes the edited shape, so the added default square moves down to index 0.
    EXPECT_TRUE(run("shape deleteshape 0"));
    EXPECT_EQ(tools().shapeEditor.shapes.size(), 1u);
    EXPECT_EQ(status(), "before");
    for (const char* line : {"shape grid 0", "shape grid -4"}) {
        // Reset before each line, so the second case cannot pass on the 1 left by the first.
        tools().shapeGrid = 16;
        EXPECT_TRUE(run(line));
        EXPECT_EQ(tools().shapeGrid, 1) << line;
    }
    EXPECT_TRUE(run("shape grid 8"));
    // Without a number the command succeeds and the grid stays at 8.
    EXPECT_TRUE(run("shape grid"));
    EXPECT_EQ(tools().shapeGrid, 8);
    EXPECT_TRUE(run("shape new"));
    EXPECT_EQ(points(), (Points{{-128, -128}, {-128, 128}, {128, 128}, {128, -128}}));
    EXPECT_EQ(status(), "before");
}

TEST_F(ShapeCommand, SelectionIsKeptOrCleared) {
    const struct {
        const char* line;
        bool cleared;
    } cases[] = {
        {"shape addshape", false},
        {"shape origin 1 1", false},
        {"shape grid 4", false},
        {"shape move 0 0 0 0", true},
        {"shape insert 0 0 5 5", true},
        {"shape split 0 0", true},
        {"shape delete 0 1", true},
        {"shape flip", true},
        {"shape deleteshape 1", true},
        {"shape delete 0 9", false},
        {"shape new", true},
    };
    // The cases run in order on one editor and build on each other: the first adds the shape 1
    // that a later one deletes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        tools().shapeSelection.clear();
        ASSERT_TRUE(run("shape select 0 0"));
        // Selecting the same point again appends a second entry; it neither toggles nor merges.
        ASSERT_TRUE(run("shape select 0 0"));
        EXPECT_EQ(tools().shapeSelection, (Selection{{0, 0}, {0, 0}}));
        // The result is not asserted, because the list includes a delete of point 9 while shape 0
        // has five points: four, plus the insert and the split, less one deleted. That case must
        // keep the selection.
        run(c.line);
        EXPECT_EQ(tools().shapeSelection.empty(), c.cleared);
    }
}

TEST_F(ShapeCommand, FailuresLeaveTheDocumentAndSayWhy) {
    const struct {
        const char* line;
        std::string status;
    } cases[] = {
        {"shape move 1 0 5 5", "no shape vertex there"},
        {"shape insert 0 4", "no shape vertex there"},
        {"shape split 0 -1", "no shape vertex there"},
        {"shape select 2 0", "no shape vertex there"},
        {"shape deleteshape 5", "no shape 5"},
        {"shape", "unknown shape command "},
        {"shape Move 0 0 1 1", "unknown shape command Move"},
        {"shape load /nonexistent/x.shp", "Cannot open /nonexistent/x.shp"},
    };
    // A copy taken by value; every failing line is compared with it, so a partial edit by any of
    // them shows up.
    const ShapeEditor before = tools().shapeEditor;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(run(c.line));
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(all(tools().shapeEditor.shapes), all(before.shapes));
    }
    // Four points become three, the minimum, so the same command is refused the next time.
    EXPECT_TRUE(run("shape delete 0 0"));
    EXPECT_EQ(shape().size(), 3u);
    // Selected only after the successful delete, since that clears the selection; the refused one
    // must leave this entry alone.
    ASSERT_TRUE(run("shape select 0 1"));
    EXPECT_FALSE(run("shape delete 0 0"));
    EXPECT_EQ(status(), "a shape needs at least 3 vertices");
    EXPECT_EQ(shape().size(), 3u);
    EXPECT_EQ(tools().shapeSelection, (Selection{{0, 1}}));
}

// Split and delete over the selection go from the highest point down and edit a twice-selected point once.
TEST_F(ShapeCommand, SelectionEditsRunHighestFirstAndOncePerPoint) {
    // Sides 3 and 1 of the square, split 3 first: each midpoint lands on its own side.
    ASSERT_TRUE(run("shape select 0 1"));
    // Splitting side 3 first appends (0, -128) at the end and leaves side 1 where it was, to get
    // (0, 128). The other way round, the old point 3 would have moved to index 4, and side 3 would
    // then be the right side of the square.
    ASSERT_TRUE(run("shape select 0 3"));
    ASSERT_TRUE(run("shape select 0 1"));
    tools().splitShapeSides();
    EXPECT_EQ(points(), (Points{{-128, -128}, {-128, 128}, {0, 128}, {128, 128}, {128, -128}, {0, -128}}));
    EXPECT_TRUE(tools().shapeSelection.empty());

    // One point selected twice: only it goes, not the point after it as well.
    ASSERT_TRUE(run("shape new"));
    // A second shape shows that entries are pairs of shape and point: shape 1 loses its own point
    // 2, (128, 128), and shape 0 only its point 0.
    ASSERT_TRUE(run("shape addshape"));
    ASSERT_TRUE(run("shape select 0 0"));
    ASSERT_TRUE(run("shape select 1 2"));
    ASSERT_TRUE(run("shape select 0 0"));
    tools().deleteShapeVertices();
    EXPECT_EQ(points(0), (Points{{-128, 128}, {128, 128}, {128, -128}}));
    EXPECT_EQ(points(1), (Points{{-128, -128}, {-128, 128}, {128, -128}}));
}

TEST_F(ShapeCommand, FlipIsHorizontalOnlyForH) {
    // Makes the square lopsided so that the two flips give different results. The ASSERT_NE below
    // confirms it; otherwise a flip in the wrong direction could pass unnoticed.
    ASSERT_TRUE(run("shape move 0 0 -128 -64"));
    ShapeEditor vertical = tools().shapeEditor, horizontal = tools().shapeEditor;
    vertical.flip(false);
    horizontal.flip(true);
    ASSERT_NE(all(vertical.shapes), all(horizontal.shapes));
    for (const char* line : {"shape flip x", "shape flip", "shape flip h"}) {
        SCOPED_TRACE(line);
        // Taken anew for each line, because each flip works on the result of the one before.
        const ShapeEditor before = tools().shapeEditor;
        ASSERT_TRUE(run(line));
        ShapeEditor expected = before;
        expected.flip(std::string(line) == "shape flip h");
        EXPECT_EQ(all(tools().shapeEditor.shapes), all(expected.shapes));
    }
}

TEST_F(ShapeCommand, SaveAndLoadTakeTheRestOfTheLine) {
    const std::string path = (dir.path() / "my shapes.bin").string();
    ASSERT_TRUE(run("shape move 0 0 -64 -64"));
    ASSERT_TRUE(run("shape select 0 0"));
    // The extra spaces before the path are skipped, while the space inside the file name is kept.
    ASSERT_TRUE(run("shape save   " + path));
    EXPECT_EQ(status(), "saved " + path);
    EXPECT_EQ(tools().shapeFilePath, path);
    EXPECT_TRUE(tools().shapeSelection.empty());
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto saved = all(tools().shapeEditor.shapes);

    ASSERT_TRUE(run("shape new"));
    // A new document forgets its file, so the path checked after the load must come from the load.
    EXPECT_TRUE(tools().shapeFilePath.empty());
    ASSERT_TRUE(run("shape load " + path));
    EXPECT_EQ(status(), "loaded " + path);
    EXPECT_EQ(tools().shapeFilePath, path);
    EXPECT_EQ(all(tools().shapeEditor.shapes), saved);

    // The window's field keeps 255 bytes of a longer path.
    const std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e');
    // Split over two directories and a file because Linux limits a single name to 255 bytes. The
    // three parts of 100 and their separators already make 302 characters.
    const std::string longName = (dir.mkdir(deep) / std::string(100, 'f')).string();
    ASSERT_GT(longName.size(), 300u);
    ASSERT_TRUE(run("shape save " + longName)) << status();
    EXPECT_EQ(tools().shapeFilePath, longName.substr(0, 255));
    // Only the field is cut; the status still names the whole path.
    EXPECT_EQ(status(), "saved " + longName);
}

TEST_F(ShapeCommand, BuildsRunThroughTheRunnerAndKeepTheirSettings) {
    editor->document().history().clear();
    EXPECT_TRUE(run("shape extrude 512"));
    EXPECT_EQ(status(), "built 2D Extrude");
    EXPECT_EQ(tools().shapeExtrudeDepth, 512);
    // The extrusion is centred on z = 0, so a depth of 512 reaches 256 and the later 64 reaches
    // 32.
    EXPECT_EQ(highestZ(), 256);
    EXPECT_EQ(editor->document().history().undoLabel(), "2D Extrude");
    // Set directly, to show that the command without a number takes the stored depth.
    tools().shapeExtrudeDepth = 64;
    EXPECT_TRUE(run("shape extrude"));
    EXPECT_EQ(highestZ(), 32);

    const struct {
        const char* line;
        const char* status;
    } builds[] = {{"shape sheet", "built 2D Sheet"},
                  {"shape extrudepoint 96", "built 2D Extrude to Point"},
                  {"shape bevel 100 20", "built 2D Extrude to Bevel"},
                  {"shape revolve 12 3", "built 2D Revolve"}};
    ASSERT_TRUE(run("shape origin -128 0")); // the revolve's axis along the square's left side
    for (const auto& b : builds) {
        EXPECT_TRUE(run(b.line)) << b.line;
        EXPECT_EQ(status(), b.status);
    }
    // Checked after all four builds, so a build that overwrote another's setting would fail here.
    EXPECT_EQ(tools().shapePointDepth, 96);
    EXPECT_EQ(tools().shapeBevelDepth, 100);
    EXPECT_EQ(tools().shapeBevelCap, 20);
    EXPECT_EQ(tools().shapeRevolvePer360, 12);
    EXPECT_EQ(tools().shapeRevolveSides, 3);

    // A failing build keeps its setting and leaves no undo step.
    const size_t steps = editor->document().history().undoCount();
    // This was the only shape, so the extrude that follows has nothing to build from.
    ASSERT_TRUE(run("shape deleteshape 0"));
    EXPECT_FALSE(run("shape extrude 100"));
    // rfind from position 0 returns 0 only when the status starts with "built", the wording of a
    // success.
    EXPECT_NE(status().rfind("built", 0), 0u);
    EXPECT_EQ(tools().shapeExtrudeDepth, 100);
    EXPECT_EQ(editor->document().history().undoCount(), steps);
}

} // namespace
} // namespace hv::editor::test
