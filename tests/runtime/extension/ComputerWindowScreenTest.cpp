/*
 * Runs queued text and graphics through a small terminal grid and checks which cell each lands in,
 * how rows wrap and scroll, and where the cursor ends. print() queues the whole text before run()
 * processes it, which matters for word wrap, as the row chosen depends on letters still to come.
 * screen() lists items in display order, so dropped or scrolled-off characters are simply absent.
 */
#include "extension/UWindow.h"
#include "extension/widgets/UComputerWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "support/ScriptClasses.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

// A terminal under the fixture's root with a 10 by 4 grid of 8 by 16 cells and one clock second between
// characters; print() queues text as native 1987 does, run() lets the clock pass everything queued.
class ComputerScreen : public ::testing::Test {
protected:
    ComputerScreen() {
        window = dynamic_cast<UComputerWindow*>(
            UWindow::newChild(root, test::scriptClass("Extension.ComputerWindow"), false));
        window->textCols() = 10;
        window->textRows() = 4;
        window->fontWidth() = 8;
        window->fontHeight() = 16;
        window->eventTimeInterval() = 1.0f;
        fixture.events.clear();
    }
    void print(const std::string& text) {
        for (char c : text) {
            ComputerEvent event;
            event.character = static_cast<uint8_t>(c);
            window->enqueueEvent(event, true);
        }
    }
    void run() {
        // Setting the clock instead of ticking it keeps the result independent of the throttle.
        window->timeCurrent() = 1e9f;
        window->processEvents();
    }
    // The screen as "<char>@<column>,<row>" in display order.
    std::vector<std::string> screen() const {
        std::vector<std::string> cells;
        for (const ComputerEvent& item : window->displayItems)
            cells.push_back(std::string(1, static_cast<char>(item.character)) + "@" + std::to_string(item.column) +
                            "," + std::to_string(item.row));
        return cells;
    }

    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();
    UComputerWindow* window = nullptr;
};

using Cells = std::vector<std::string>;

TEST_F(ComputerScreen, WithoutWrapTheLastColumnStartsANewRow) {
    ASSERT_NE(window, nullptr);
    print("ABCDEFGHIJ");
    run();
    EXPECT_EQ(screen(), (Cells{"A@0,0", "B@1,0", "C@2,0", "D@3,0", "E@4,0", "F@5,0", "G@6,0", "H@7,0", "I@8,0",
                               "J@0,1"}));
    EXPECT_TRUE(window->lastLineWrapped());
    EXPECT_EQ(window->textX(), 1);
}

TEST_F(ComputerScreen, WordWrapMovesWordsAndDropsTheSpaceAtTheBreak) {
    struct Case {
        const char* text;
        Cells cells;
    };
    // A word fits if its column plus its length is at most 9. WORLD would start at column 6, and 6
    // + 5 is 11, so it moves down while the space stays at column 5. In the second case nine
    // letters fill the row, so the space falls on the break and is dropped.
    const Case cases[] = {
        {"HELLO WORLD",
         {"H@0,0", "E@1,0", "L@2,0", "L@3,0", "O@4,0", " @5,0", "W@0,1", "O@1,1", "R@2,1", "L@3,1", "D@4,1"}},
        {"ABCDEFGHI JK",
         {"A@0,0", "B@1,0", "C@2,0", "D@3,0", "E@4,0", "F@5,0", "G@6,0", "H@7,0", "I@8,0", "J@0,1", "K@1,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one window, so items and cursor go back to the start; ten rows leave no
        // cause to scroll.
        window->displayItems.clear();
        window->textX() = 0;
        window->textY() = 0;
        window->textRows() = 10;
        window->wordWrap() = 1u;
        print(c.text);
        run();
        EXPECT_EQ(screen(), c.cells);
    }
}

// A at 0 + 12, B at 1 + 11, C at 1 + 10 and D at 1 + 9 all exceed 9, so each moves to a new row, A
// even from column 0. E at 1 + 8 fits, and the rest follows on its row.
TEST_F(ComputerScreen, AWordLongerThanARowGoesOneCharacterPerRowUntilTheRestFits) {
    window->wordWrap() = 1u;
    window->textRows() = 10;
    print("ABCDEFGHIJKL");
    run();
    // Only from E on does the rest of the word fit the nine cells a row has left after column 0.
    EXPECT_EQ(screen(), (Cells{"A@0,1", "B@0,2", "C@0,3", "D@0,4", "E@1,4", "F@2,4", "G@3,4", "H@4,4",
                               "I@5,4", "J@6,4", "K@7,4", "L@8,4"}));
}

TEST_F(ComputerScreen, ALeadingSpaceIsDroppedButStillSounds) {
    window->wordWrap() = 1u;
    // The sound hook takes any object.
    UObject* sound = UWindow::newChild(root, fixture.plainClass, false);
    sound->name = Name("Click");
    // Emptied after the sound object is created, so the count below comes from printing alone.
    fixture.events.clear();
    window->textSound() = sound;
    print(" A");
    run();
    EXPECT_EQ(screen(), (Cells{"A@0,0"}));
    ASSERT_EQ(fixture.events.size(), 2u);
    EXPECT_EQ(fixture.events[0].rfind("sound Click", 0), 0u);
}

TEST_F(ComputerScreen, PrintingPastTheLastRowScrollsEverythingUp) {
    // These 37 characters fill four rows of nine and leave one over. E forces a scroll that drops
    // the nine As, so 28 remain and the cursor stays on the last row.
    print("AAAAAAAAABBBBBBBBBCCCCCCCCCDDDDDDDDDE");
    run();
    EXPECT_EQ(window->displayItems.size(), 28u);
    EXPECT_EQ(screen().front(), "B@0,0");
    EXPECT_EQ(screen().back(), "E@0,3");
    EXPECT_EQ(window->textY(), 3);
}

TEST_F(ComputerScreen, ACursorBelowTheGridNeverScrolls) {
    ComputerEvent move;
    move.type = ComputerEventType::SetCursorPosition;
    move.x = 0;
    move.y = 6;
    window->enqueueEvent(move, false);
    // The cursor is already below the last row, 3, so the wrap from row 6 to 7 moves no row up.
    print("AAAAAAAAAB");
    run();
    EXPECT_EQ(screen().front(), "A@0,6");
    EXPECT_EQ(screen().back(), "B@0,7");
}

TEST_F(ComputerScreen, AGraphicAtTheCursorMovesTheRowByItsHeight) {
    window->textX() = 3;
    window->textY() = 1;
    ComputerEvent graphic;
    graphic.type = ComputerEventType::Graphic;
    // 64 units at a font height of 16 are four rows, so the cursor goes from row 1 to 5. With no x
    // or y set, the graphic takes the cursor's cell.
    graphic.height = 64;
    window->enqueueEvent(graphic, true);
    run();
    ASSERT_EQ(window->displayItems.size(), 1u);
    EXPECT_EQ(window->displayItems[0].x, 3);
    EXPECT_EQ(window->displayItems[0].y, 1);
    EXPECT_EQ(window->textY(), 5);
    EXPECT_EQ(window->textX(), 3);
}

TEST_F(ComputerScreen, RemovingARowLeavesAGap) {
    window->textRows() = 10;
    // The loop variable only counts three passes; the Xs land on rows 0, 1 and 2.
    for (int row = 2; row <= 4; ++row) {
        print("X");
        ComputerEvent line;
        line.type = ComputerEventType::NewLine;
        window->enqueueEvent(line, true);
    }
    run();
    // Row 2 is not pulled up into the gap, unlike in a scroll.
    window->removeRow(1);
    EXPECT_EQ(screen(), (Cells{"X@0,0", "X@0,2"}));
}

TEST_F(ComputerScreen, ScriptValuesAtTheIntEndsSaturate) {
    // The step past INT_MAX must stop there, as signed overflow is undefined.
    window->textX() = INT_MAX;
    print("A");
    run();
    EXPECT_EQ(window->textX(), INT_MAX);

    window->wordWrap() = 1u;
    // A negative column counts up like any other, and word wrap does not send B to a new row.
    window->textX() = -5;
    print("B");
    run();
    EXPECT_EQ(window->textX(), -4);

    window->textY() = INT_MIN;
    window->displayItems = {ComputerEvent{}};
    // One row up from INT_MIN must not come round to INT_MAX; the item has to count as scrolled
    // off.
    window->displayItems[0].row = INT_MIN;
    window->scrollUp();
    EXPECT_TRUE(window->displayItems.empty());

    ComputerEvent graphic;
    graphic.type = ComputerEventType::Graphic;
    graphic.y = INT_MAX;
    graphic.height = INT_MAX;
    // A font height of 1 makes the graphic INT_MAX rows tall, and adding that to its y of INT_MAX
    // must stop at INT_MAX.
    window->fontHeight() = 1;
    window->enqueueEvent(graphic, true);
    run();
    EXPECT_EQ(window->textY(), INT_MAX);
}

} // namespace
} // namespace hv::extension
