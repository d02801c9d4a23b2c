// Checkboxes: the text beside the box, the box's colour and style, and their own preferred size.
#include "core/ScriptValues.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UButtonWindow.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/ButtonWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace hv::extension {
namespace {

namespace cb = offsets::CheckboxWindow;
namespace t = offsets::TextWindow;

class Checkboxes : public ::testing::Test {
protected:
    Checkboxes() {
        setScriptValueAt<UObject*>(*box, cb::toggleOff, f.gc.square); // 16 by 16
        setScriptValueAt(*box, cb::checkboxSpacing, 4.0f);
        setScriptValueAt(*box, t::HAlign, uint8_t{0});
        setScriptValueAt(*box, t::VAlign, uint8_t{0});
        *box->text() = "ab";
    }
    // (texture or glyph character, x, y, w, h) of each tile drawn.
    std::vector<std::vector<float>> drawn() {
        f.gc.canvas.calls.clear();
        f.gc.gc->resetFromWindow(box, 0, 0);
        box->draw(f.gc.gc);
        std::vector<std::vector<float>> tiles;
        for (const auto& call : f.gc.canvas.calls) {
            const float what = call.texture == f.gc.square ? -1.0f : call.values[4];
            tiles.push_back({what, call.values[0], call.values[1], call.values[2], call.values[3]});
        }
        return tiles;
    }
    std::pair<float, float> preferred(float width = -1, float height = -1) {
        float outWidth = width;
        float outHeight = height;
        box->parentRequestedPreferredSize(width >= 0, outWidth, height >= 0, outHeight);
        return {outWidth, outHeight};
    }

    test::ButtonWindowFixture f;
    UCheckboxWindow* box =
        f.make<UCheckboxWindow>(test::scriptClass("Extension.CheckboxWindow"), 0, 0, 100, 30);
};

TEST_F(Checkboxes, TheTextComesFirstBesideTheBoxWhichIsCentredDownAndWhiteForBlack) {
    setScriptValueAt<UObject*>(*box, offsets::ButtonWindow::curTexture, f.gc.solid);
    // Text after the box and the spacing: 3 + 16 + 4; the box at y 3 + floor((24 - 16) / 2).
    EXPECT_EQ(drawn(), (std::vector<std::vector<float>>{
                           {'a', 23, 3, 6, 10}, {'b', 29, 3, 6, 10}, {-1, 3, 7, 16, 16}}));
    const auto& boxTile = f.gc.canvas.calls.back();
    EXPECT_EQ(boxTile.style, 2); // style 0 draws masked
    EXPECT_EQ(boxTile.color.r, 1.0f);
    EXPECT_EQ(boxTile.color.b, 1.0f);
    // A checkbox's draw leaves the button's record of its look alone.
    EXPECT_EQ(scriptValueAt<UObject*>(*box, offsets::ButtonWindow::curTexture), f.gc.solid);

    setScriptValueAt(*box, cb::bRightSide, uint32_t{1});
    setScriptValueAt(*box, cb::checkboxColor, Color{0, 0, 255, 0});
    setScriptValueAt(*box, cb::checkboxStyle, uint8_t{3});
    setScriptValueAt(*box, cb::textureWidth, 20.0f);
    EXPECT_EQ(drawn(),
              (std::vector<std::vector<float>>{{'a', 3, 3, 6, 10}, {'b', 9, 3, 6, 10}, {-1, 77, 7, 20, 16}}));
    EXPECT_EQ(f.gc.canvas.calls.back().style, 3);
    EXPECT_EQ(f.gc.canvas.calls.back().color.r, 0.0f);
}

TEST_F(Checkboxes, TheOnTextureShowsWhenOnAndNoInnerRoomDrawsNothing) {
    setScriptValueAt<UObject*>(*box, cb::toggleOn, f.gc.solid);
    box->setToggleQuietly(true);
    EXPECT_EQ(drawn().back()[3], 1.0f); // the 1 by 1 texture
    setScriptValueAt(*box, t::vMargin, 15.0f);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(Checkboxes, AGivenWidthIsKeptAndAnOpenHeightFitsTheBoxOrTheText) {
    EXPECT_EQ(preferred(60), std::make_pair(60.0f, 6.0f + 16.0f));
    *box->text() = "a\nb\nc";
    EXPECT_EQ(preferred(60), std::make_pair(60.0f, 6.0f + 33.0f));
    EXPECT_EQ(preferred(60, 12), std::make_pair(60.0f, 12.0f));
    // Given, the width wraps the text at 60 - 6 - 16 - 4 = 34: five letters a line.
    *box->text() = "aa bb cc dd";
    EXPECT_EQ(preferred(60).second, 6.0f + 22.0f);
    // Open: box, text and spacing; the text never wraps.
    EXPECT_EQ(preferred().first, 16.0f + 66.0f + 4.0f + 6.0f);
    setScriptValueAt(*box, t::MinWidth, 80.0f);
    EXPECT_EQ(preferred(), std::make_pair(16.0f + 80.0f + 4.0f + 6.0f, 6.0f + 16.0f));
}

} // namespace
} // namespace hv::extension
