// Tile windows: lines that wrap, truncated lengths, equal sizes, directions and alignment, the preferred
// size and the granularity of one tile.
#include "core/ScriptValues.h"
#include "extension/widgets/UTileWindow.h"
#include "runtime/extension/ContainerWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace hv::extension {
namespace {

namespace tw = offsets::TileWindow;
using Box = std::vector<float>; // x, y, width, height

// Each test adds children to a 50 by 50 tile window with margins of 3 and a spacing of 1, then
// asks for its preferred size or lays it out and compares the boxes. The helpers act on whatever
// tiles points to, so a test may swap the window and keep using them.
class TileWindows : public ::testing::Test {
protected:
    std::vector<test::SizedWindow*> children(int count, float width, float height) {
        std::vector<test::SizedWindow*> made;
        for (int i = 0; i < count; ++i)
            made.push_back(f.sized(tiles, width, height));
        return made;
    }
    // A negative argument leaves that direction open. A given one goes in as the size to fit and
    // may be rewritten, since both travel by reference.
    std::pair<float, float> preferred(float width = -1, float height = -1) {
        float w = width;
        float h = height;
        tiles->parentRequestedPreferredSize(width >= 0, w, height >= 0, h);
        return {w, h};
    }
    // Configured at the size; where each child went.
    std::vector<Box> laidOut(const std::vector<test::SizedWindow*>& kids, float width, float height) {
        tiles->width() = width;
        tiles->height() = height;
        // No size is passed here, so width and height have to be set first.
        tiles->configurationChanged();
        std::vector<Box> boxes;
        for (const test::SizedWindow* kid : kids)
            boxes.push_back({kid->x(), kid->y(), kid->width(), kid->height()});
        return boxes;
    }
    void setByte(std::uint64_t offset, uint8_t value) { setScriptValueAt(*tiles, offset, value); }
    void setFlag(std::uint64_t offset, bool on) { setScriptValueAt(*tiles, offset, uint32_t{on ? 1u : 0u}); }

    test::ContainerWindowFixture f;
    UClass* noting = f.handlers("NotingTiles", "Extension.TileWindow", {{"ChildRequestedReconfiguration"}});
    UTileWindow* tiles = f.make<UTileWindow>(noting, f.buttons.root, 0, 0, 50, 50);
};

TEST_F(TileWindows, RowsWrapAtTheWidthInsideTheMargins) {
    // Inside the margins 50 - 6 = 44 remain. Four tiles take 4 x 11 - 1 = 43, as the last needs no
    // gap after it; a fifth would need 54 and so starts the next line.
    const auto kids = children(10, 10, 8);
    // Lines of 4, 4 and 2: three rows of 8 with 1 between them and the margins, 32 high.
    EXPECT_EQ(preferred(50), std::make_pair(50.0f, 32.0f));
    const std::vector<Box> boxes = laidOut(kids, 50, 32);
    EXPECT_EQ(boxes[0], (Box{3, 3, 10, 8}));
    EXPECT_EQ(boxes[3], (Box{36, 3, 10, 8})); // the full row ends at 46: 43 long
    EXPECT_EQ(boxes[4], (Box{3, 12, 10, 8}));
    EXPECT_EQ(boxes[8], (Box{3, 21, 10, 8}));
    EXPECT_EQ(boxes[9], (Box{14, 21, 10, 8}));
    // With the width open nothing wraps: one row of 10 x 11 - 1.
    EXPECT_EQ(preferred(), std::make_pair(115.0f, 14.0f));
}

TEST_F(TileWindows, LengthsAreTruncatedChildByChild) {
    // Each step adds 10.5 and the gap of 1 to an already truncated sum: 11.5 becomes 11, then 22.5
    // becomes 22. The margins bring the 21 to 27; truncating just once at the end would give 28.
    children(2, 10.5f, 8);
    // 11 after the first, 22 after the second, less the last spacing: 21, not 22.
    EXPECT_EQ(preferred().first, 27.0f);
}

TEST_F(TileWindows, ANoWrapColumnFillsTheWidthAndCentresAcross) {
    setByte(tw::orientation, 1);
    setFlag(tw::bWrap, false);
    const auto kids = children(3, 10, 8);
    EXPECT_EQ(preferred(100), std::make_pair(100.0f, 32.0f));
    EXPECT_EQ(kids[0]->givenWidth, 94.0f);
    const std::vector<Box> boxes = laidOut(kids, 100, 32);
    EXPECT_EQ(boxes[0], (Box{3, 3, 94, 8}));
    EXPECT_EQ(boxes[2], (Box{3, 21, 94, 8}));

    // Natural widths in a wrapping column: 15 across, and the 10-wide child centred by (int)5 / 2.
    setFlag(tw::bWrap, true);
    setByte(tw::hChildAlign, 1);
    kids[0]->preferredWidth = 15;
    EXPECT_EQ(laidOut(kids, 100, 100)[1], (Box{5, 12, 10, 8}));
    // All 5 spare units now go in front of the narrower child: 3 + 5 = 8.
    setByte(tw::hChildAlign, 2);
    EXPECT_EQ(laidOut(kids, 100, 100)[1], (Box{8, 12, 10, 8}));
}

TEST_F(TileWindows, DirectionsStartFromTheFarEdges) {
    setByte(tw::hDirection, 1);
    setByte(tw::vDirection, 1);
    // The first child touches both far margins: 97 - 10 = 87 and 47 - 8 = 39. The second sits one
    // width and one gap further left, 87 - 11 = 76, on the same line.
    const auto kids = children(2, 10, 8);
    const std::vector<Box> boxes = laidOut(kids, 100, 50);
    EXPECT_EQ(boxes[0], (Box{87, 39, 10, 8})); // right edge 97, bottom edge 47
    EXPECT_EQ(boxes[1], (Box{76, 39, 10, 8}));
}

TEST_F(TileWindows, WithoutChildrenTheSizeIsTheMargins) {
    EXPECT_EQ(preferred(), std::make_pair(6.0f, 6.0f));
}

TEST_F(TileWindows, TheGranularityIsOneTileOverTheScriptsAnswer) {
    tiles = f.make<UTileWindow>(f.granularityClass("GrainTiles", "Extension.TileWindow", 7, 5),
                                f.buttons.root, 0, 0, 50, 50);
    float h = 1, v = 1;
    tiles->parentRequestedGranularity(h, v);
    EXPECT_EQ(std::make_pair(h, v), std::make_pair(7.0f, 5.0f)); // no child: the script's
    f.make<UWindow>(f.sizedClass, tiles, 0, 0, 10, 8);
    tiles->parentRequestedGranularity(h, v);
    EXPECT_EQ(std::make_pair(h, v), std::make_pair(7.0f, 9.0f)); // equal heights: 8 and a line gap
    // In a column of equal widths the width becomes a tile plus its gap as well, 10 + 1 = 11 in
    // place of the script's 7.
    setFlag(tw::bEqualWidth, true);
    setByte(tw::orientation, 1);
    tiles->parentRequestedGranularity(h, v);
    EXPECT_EQ(std::make_pair(h, v), std::make_pair(11.0f, 9.0f));
}

TEST_F(TileWindows, AChildsRequestGoesOnWithoutMarkingTheTiles) {
    test::SizedWindow* kid = children(1, 10, 8)[0];
    // Creating the child may already have marked the window or logged events, so the flag and the
    // log are cleared right before the request.
    setFlag(offsets::Window::bNeedsReconfigure, false);
    f.takeEvents();
    EXPECT_FALSE(tiles->childRequestedReconfiguration(kid));
    EXPECT_FALSE(scriptBoolAt(*tiles, offsets::Window::bNeedsReconfigure));
    EXPECT_EQ(f.takeEvents(), std::vector<std::string>{});
}

TEST_F(TileWindows, ChildSizesThatAreNotNumbersOrHugeGiveFiniteSizes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Lengths are truncated along the way, and C++ leaves the conversion of a NaN or an
    // out-of-range float to an integer undefined, so such sizes need handling before that step.
    for (const auto& [w, h] : {std::pair{nan, nan}, std::pair{1e30f, -1e30f}, std::pair{-1e30f, 1e30f}}) {
        const auto kids = children(3, w, h);
        const auto [pw, ph] = preferred(50);
        EXPECT_TRUE(std::isfinite(pw) && std::isfinite(ph)) << w << " x " << h;
        setByte(tw::orientation, 1);
        setFlag(tw::bWrap, false);
        const auto [cw, ch] = preferred();
        EXPECT_TRUE(std::isfinite(cw) && std::isfinite(ch)) << w << " x " << h;
        laidOut(kids, 50, 50);
        // The next pair must start without children and with wrapping rows again, or the sizes of
        // this one would take part in its measurement.
        for (test::SizedWindow* kid : kids)
            UWindow::destroyWindow(kid);
        setByte(tw::orientation, 0);
        setFlag(tw::bWrap, true);
    }
}

} // namespace
} // namespace hv::extension
