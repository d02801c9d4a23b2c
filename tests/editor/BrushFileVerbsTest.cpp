// The builder brush's polygon files and the Add Special presets on a new map of the built game data.
#include "SelectionFixture.h"

#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"
#include "world/build/BrushCoords.h"
#include "support/FileSizeLimit.h"

namespace hv::editor::test {
namespace {

// Two triangles making one square at z 0, and a third like the first 64 higher, all facing up.
constexpr const char* threeTriangles = "Begin PolyList\r\n"
                                       "Begin Polygon Flags=8\r\n"
                                       "Vertex 0,0,0\r\nVertex 64,0,0\r\nVertex 64,64,0\r\n"
                                       "End Polygon\r\n"
                                       "Begin Polygon Flags=8\r\n"
                                       "Vertex 0,0,0\r\nVertex 64,64,0\r\nVertex 0,64,0\r\n"
                                       "End Polygon\r\n"
                                       "Begin Polygon Flags=8\r\n"
                                       "Vertex 0,0,64\r\nVertex 64,0,64\r\nVertex 64,64,64\r\n"
                                       "End Polygon\r\n"
                                       "End PolyList\r\n";

class BrushFileVerbs : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        editor->document().buildClassList();
    }
    Document& document() { return editor->document(); }
    // Looked up on each call, so the result is the brush as it stands after the last import, build
    // or undo.
    std::vector<Poly>& builderPolys() { return brushModelOf(*document().builderBrush())->polys->polys; }
};

// The flags word is read as a decimal number, so "0x100" reads as 0; the merge groups the coplanar pair.
TEST_F(BrushFileVerbs, ImportReadsThreeWordsAndLinksEveryPolygon) {
    const std::string path = dir.write("tris.t3d", threeTriangles).string();
    // The words after the path are the merge switch and the flags to add. Each case starts with a
    // space because it is appended directly to the path.
    const struct {
        const char* words;
        uint32_t addedFlags;
        // A polygon's link is the index of the first polygon in its group. Unmerged, they are 0,
        // 1, 2. Merged, the second joins the first and gets 0, while the third lies in a parallel
        // plane 64 higher and keeps its own 2.
        std::vector<int32_t> links;
    } cases[] = {
        {" 0 256", 0x100, {0, 1, 2}},
        {" 1 0x100", 0, {0, 0, 2}},
        {"", 0, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // A cube of six polygons replaces the previous case's import, which gives the undo at the
        // end a different count to return to.
        ASSERT_TRUE(editor->command("cube 32 32 32"));
        document().history().clear();
        ASSERT_TRUE(editor->command("brushimport " + path + c.words));
        EXPECT_EQ(document().status(), "imported 3 brush polygons");
        ASSERT_EQ(builderPolys().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(builderPolys()[i].link, c.links[i]) << i;
            // The mask keeps the file's own 0x8 and the added 0x100 and ignores other bits. The
            // first case must give 0x108, the other two 0x8, so added flags join the file's flags
            // and do not replace them.
            EXPECT_EQ(builderPolys()[i].polyFlags & 0x108u, 0x8u | c.addedFlags) << i;
        }
        // The corner at z 64 shows that the file's order is kept, which the link check by index
        // relies on.
        EXPECT_EQ(builderPolys()[2].vertices[0], (Vector{0, 0, 64}));
        EXPECT_EQ(document().history().undoLabel(), "Brush import");
        ASSERT_TRUE(editor->command("undo"));
        EXPECT_EQ(builderPolys().size(), 6u);
    }
}

TEST_F(BrushFileVerbs, ImportOfAMissingFileChangesNothing) {
    const std::string path = (dir.path() / "missing.t3d").string();
    EXPECT_FALSE(editor->command("brushimport " + path + " 1"));
    EXPECT_EQ(document().status(), "cannot read " + path);
    // The file is refused before a step is recorded, so there is nothing to undo.
    EXPECT_EQ(document().history().undoCount(), 0u);
}

// The file holds the builder brush's polygons, which read back as the same cube.
TEST_F(BrushFileVerbs, ExportWritesThePolyListAndAFailedWriteKeepsTheOldFile) {
    // Three different sizes, so that swapped axes could not read back as the same brush.
    ASSERT_TRUE(editor->command("cube 64 128 32"));
    // A copy, because the sheet and the import replace the polygons it is compared with.
    const std::vector<Poly> cube = builderPolys();
    const std::string path = (dir.path() / "cube.t3d").string();
    ASSERT_TRUE(editor->command("brushexport " + path));
    EXPECT_EQ(document().status(), "exported brush to " + path);
    const std::string text = hv::test::readFile(path);
    EXPECT_EQ(text.rfind("Begin PolyList", 0), 0u) << text;
    // The builder brush is changed in between, so an import that did nothing could not pass as a
    // round trip.
    ASSERT_TRUE(editor->command("sheet"));
    ASSERT_TRUE(editor->command("brushimport " + path));
    ASSERT_EQ(builderPolys().size(), cube.size());
    // Polygons and corners are compared in order, so a face that came back starting from another
    // corner would fail too.
    for (size_t i = 0; i < cube.size(); ++i)
        EXPECT_EQ(builderPolys()[i].vertices, cube[i].vertices) << i;

    dir.write("cube.t3d", "old");
    // Starts as true, so the check after the block passes only if the command itself reported
    // failure.
    bool written = true;
    {
        // The limit is far below what six polygons need as text, so the write breaks off. The
        // block ends it before the results are checked and the file is read.
        hv::test::FileSizeLimit limit(64);
        written = editor->command("brushexport " + path);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(document().status(), "cannot write " + path);
    // The old text survives a write that failed partway, so the target must not be emptied or
    // overwritten until the new text is complete.
    EXPECT_EQ(hv::test::readFile(path), "old");

    EXPECT_FALSE(editor->command("brushexport"));
    EXPECT_EQ(document().status(), "brushexport needs a file");
}

// The preset is found in any case and added by "csgadd" with its flags, whose step and status stand.
TEST_F(BrushFileVerbs, AddSpecialAddsTheBuilderBrushWithThePresetsFlags) {
    ASSERT_TRUE(editor->command("cube 64 64 64"));
    // The preset's name contains a space, so the rest of the line is taken as the name and not
    // just its first word.
    ASSERT_TRUE(editor->command("addspecial zone PORTAL"));
    // The added brush becomes the primary selection, which is how the test gets hold of it. The
    // builder brush remains a separate actor.
    UObject* brush = document().selection().primary();
    ASSERT_NE(brush, document().builderBrush());
    EXPECT_EQ(scriptValueAt<uint32_t>(*brush, offsets::Brush::PolyFlags), 0x4000109u);
    EXPECT_EQ(document().status(), "created " + brush->name.str());
    // The label is that of the plain add command. The preset adds no step of its own, so one undo
    // is enough.
    EXPECT_EQ(document().history().undoLabel(), "Add brush");
    EXPECT_EQ(document().history().undoCount(), 1u);

    // Case is ignored but inner spaces are not: two spaces match no preset, and the message
    // repeats the name as typed.
    EXPECT_FALSE(editor->command("addspecial Zone  Portal"));
    EXPECT_EQ(document().status(), "no special brush preset Zone  Portal");
    EXPECT_EQ(document().history().undoCount(), 1u);
}

} // namespace
} // namespace hv::editor::test
