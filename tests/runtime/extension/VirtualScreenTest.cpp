/*
 * Checks how the GUI scale, the root window and the wider virtual screen follow from the screen
 * size kept in the shared GUI state.
 */
#include "extension/VirtualScreen.h"
#include "extension/GuiState.h"

#include <gtest/gtest.h>

namespace hv::extension {
namespace {

// The screen size, then the expected results. For 1920x1080 the scale is 1080 / 600 = 1.8, rounded
// to 2, so the virtual screen is 1920 / 2 = 960 wide.
struct ScreenCase {
    float width, height;
    float scale, rootWidth, rootHeight, virtualWidth;
};

TEST(VirtualScreen, ScaleRootAndBandFollowTheScreen) {
    // Worked by hand: the 4:3 height min(0.75 W, H) over 600, rounded, is the scale.
    const ScreenCase cases[] = {
        {800, 600, 1, 800, 600, 800},   {1920, 1080, 2, 720, 540, 960}, {800, 480, 1, 640, 480, 800},
        {1280, 720, 1, 960, 720, 1280}, {3840, 2160, 4, 720, 540, 960}, {1199, 900, 1, 1200, 900, 1200},
    };
    for (const ScreenCase& c : cases) {
        guiState().screenWidth = c.width;
        guiState().screenHeight = c.height;
        EXPECT_EQ(guiScale(), c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(rootWindowWidth(), c.rootWidth) << c.width << "x" << c.height;
        EXPECT_EQ(virtualScreenHeight(), c.rootHeight) << c.width << "x" << c.height;
        EXPECT_EQ(virtualScreenWidth(), c.virtualWidth) << c.width << "x" << c.height;
    }
    // Later tests read the same global state, so the size is put back to 800x600.
    guiState().screenWidth = 800;
    guiState().screenHeight = 600;
}

} // namespace
} // namespace hv::extension
