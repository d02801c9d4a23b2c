// The level's polygons after a geometry rebuild carry the item names the brush builders gave the brush
// polys they came from.
#include "LevelFixture.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <set>

namespace hv::editor::test {
namespace {

using RebuildItemNames = LevelFixture;

TEST_F(RebuildItemNames, ASubtractedCylinderGivesTheLevelPolysItsWallAndCapNames) {
    ASSERT_TRUE(editor->newMap("T"));
    ASSERT_TRUE(editor->command("brushbuild CylinderBuilder"));
    ASSERT_TRUE(editor->command("csgsubtract"));
    UObject* added = editor->document().level()->actors.back();
    const UModel* brush = brushModelOf(*added);
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(brush->polys, nullptr);
    const std::vector<Poly>& brushPolys = brush->polys->polys;

    // "rebuildgeometry" runs the CSG step alone, whose Polys list keeps the level's merged polygons.
    ASSERT_TRUE(editor->command("rebuildgeometry"));
    const UModel& level = *editor->document().level()->model;
    ASSERT_NE(level.polys, nullptr);
    std::set<std::string> names;
    size_t fromTheBrush = 0;
    for (const Poly& poly : level.polys->polys) {
        if (poly.actor != added)
            continue;
        ++fromTheBrush;
        ASSERT_GE(poly.brushPoly, 0);
        ASSERT_LT(static_cast<size_t>(poly.brushPoly), brushPolys.size());
        EXPECT_EQ(poly.itemName, brushPolys[static_cast<size_t>(poly.brushPoly)].itemName);
        names.insert(poly.itemName.str());
    }
    EXPECT_GT(fromTheBrush, 0u);
    EXPECT_EQ(names, (std::set<std::string>{"Cap", "Wall"}));
}

} // namespace
} // namespace hv::editor::test
