// The Procedural Paint panel on a fire texture of the game data's Fire package: what counts as a change,
// and the canvas's texels.
#include "../PropertyGuiFixture.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/harness/ScriptedInput.h"
#include "editor/program/Editor.h"

#include "core/ScriptValues.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFireTexture.h"
#include "vm/offsets/Offsets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

namespace hv::editor::test {
namespace {

using ::testing::ElementsAre;

class PaintPanel : public PropertyGuiFixture {
protected:
    void SetUp() override {
        PropertyGuiFixture::SetUp();
        UClass* fireClass = findClass("Fire.FireTexture");
        ASSERT_NE(fireClass, nullptr);
        flames = dynamic_cast<UFireTexture*>(
            newObject(fireClass, findOrCreatePackage(Name("PaintedFire")), Name("Flames"), 0));
        ASSERT_NE(flames, nullptr);
        MipMap level;
        level.uSize = 16;
        level.vSize = 8;
        flames->mips.push_back(level);
        setScriptValueAt(*flames, offsets::FireTexture::SparkType, uint8_t{5});
        setScriptValueAt(*flames, offsets::FireTexture::SparksLimit, int32_t{64});
        setScriptValueAt(*flames, offsets::FireTexture::NumSparks, int32_t{0});
        editor->document().setCurrentTexture(flames);
    }
    int32_t numSparks() const { return scriptValueAt<int32_t>(*flames, offsets::FireTexture::NumSparks); }
    void draw() {
        frame([&] { editor->browsers().textureBrowser(); }, false);
    }

    UFireTexture* flames = nullptr;
};

TEST_F(PaintPanel, AChangeMarksThePackageAndACountOrRecordChangeIsOne) {
    Browsers& browsers = editor->browsers();
    EXPECT_TRUE(browsers.paintAt(3, 3, true, false));
    EXPECT_THAT(editor->content().modified, ElementsAre("PaintedFire"));
    EXPECT_FALSE(browsers.paintAt(3, 3, true, false));
    EXPECT_FALSE(browsers.paintAt(3, 3, false, false));
    EXPECT_TRUE(browsers.paintAt(3, 3, false, true));
    EXPECT_EQ(numSparks(), 0);
    EXPECT_THAT(editor->content().modified, ElementsAre("PaintedFire"));

    // Two stored sparks the list does not hold: an erase that finds none only lengthens the list.
    setScriptValueAt(*flames, offsets::FireTexture::NumSparks, int32_t{2});
    editor->content().modified.clear();
    EXPECT_FALSE(browsers.paintAt(15, 7, false, false));
    EXPECT_FALSE(browsers.paintAt(15, 7, false, true));
    EXPECT_EQ(flames->sparks.size(), 2u);
    EXPECT_TRUE(editor->content().modified.empty());

    // Not a fire or water texture: nothing is painted.
    editor->document().setCurrentTexture(nullptr);
    EXPECT_FALSE(browsers.paintAt(3, 3, true, false));
}

// "paintfractal": a press, an optional drag, then a release, so that the same stroke again is a new press.
TEST_F(PaintPanel, PaintFractalIsOneStrokeEndedByARelease) {
    EXPECT_TRUE(editor->command("paintfractal 3 3 left"));
    EXPECT_TRUE(editor->command("paintfractal 3 3 left"));
    EXPECT_EQ(numSparks(), 2);
    EXPECT_TRUE(editor->command("paintfractal 3 3 right"));
    EXPECT_EQ(numSparks(), 0);
    EXPECT_TRUE(editor->command("paintfractal 1 1 left 6 6"));
    EXPECT_EQ(numSparks(), 2);
    EXPECT_TRUE(editor->command("paintfractal 2 2 up 5 -1")); // the left button, and no drag
    EXPECT_EQ(numSparks(), 3);
    editor->document().setCurrentTexture(nullptr);
    EXPECT_FALSE(editor->command("paintfractal 3 3 left"));
}

// The canvas is 256 wide in the 900-pixel panel and 128 high for 16 × 8 texels: its middle is texel (8, 4).
TEST_F(PaintPanel, AClickOnTheCanvasPaintsTheTexelUnderThePointer) {
    draw();
    const PaneRegion* canvas = editor->viewports().paneRegion("paintcanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->width, 256.0f);
    EXPECT_EQ(canvas->height, 128.0f);
    click(
        ImVec2(canvas->x + 128.5f, canvas->y + 64.5f), [&] { editor->browsers().textureBrowser(); }, false);
    ASSERT_EQ(numSparks(), 1);
    EXPECT_EQ(flames->sparks[0].x, 8);
    EXPECT_EQ(flames->sparks[0].y, 4);
    // Hovering with the button up paints nothing more.
    io->AddMousePosEvent(canvas->x + 10.0f, canvas->y + 10.0f);
    draw();
    draw();
    EXPECT_EQ(numSparks(), 1);
}

} // namespace
} // namespace hv::editor::test
