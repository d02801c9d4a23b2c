// Text log windows: lines that expire on the log's own clock, pausing, the preferred size and drawing from
// the bottom when the lines are too tall, on the fixture font (every glyph 6 wide and 10 high).
#include "core/ScriptValues.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/TextWidgetNatives.h"
#include "extension/widgets/UTextLogWindow.h"
#include "runtime/extension/GCFixture.h"
#include "runtime/extension/NativeCallTest.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace hv::extension {
namespace {

namespace tl = offsets::TextLogWindow;
namespace t = offsets::TextWindow;
namespace w = offsets::Window;
using Events = std::vector<std::string>;
using test::boolArg;
using test::floatArg;
using test::stringArg;

// A log named "Log" whose ParentRequestedPreferredSize and Tick handlers note their arguments.
class TextLogs : public test::NativeCallTest {
protected:
    // Gives each test a fresh log of 100 by 40 under a new root, with ticking switched on. The log
    // belongs to a script subclass built here, so what the C++ code passes to its handlers can be
    // read back as text, in order with the requests that reach the root.
    TextLogs() {
        using K = PropertyKind;
        registerTextWindowNatives();
        // Both handlers share this bytecode: one call of the noting native, then the end of the
        // code.
        const std::vector<uint8_t> noting =
            test::Bytecode().native(test::WindowFixture::noteEventNative).end().bytes();
        test::ClassBuilder cls("NotingLog", test::scriptClass("Extension.TextLogWindow"));
        cls.function("ParentRequestedPreferredSize")
            .param(K::Bool, "bWidthSpecified")
            .outParam(K::Float, "preferredWidth")
            .param(K::Bool, "bHeightSpecified")
            .outParam(K::Float, "preferredHeight")
            .code(noting)
            .build();
        cls.function("Tick").param(K::Float, "deltaSeconds").code(noting).build();
        log = dynamic_cast<UTextLogWindow*>(UWindow::newChild(root, cls.build(), true));
        // The name is part of each noted event, so the expected strings in the tests depend on it.
        log->name = Name("Log");
        setScriptValueAt(*log, w::Width, 100.0f);
        setScriptValueAt(*log, w::Height, 40.0f);
        setScriptValueAt(*log, t::HAlign, uint8_t{0});
        setScriptValueAt(*log, w::bTickEnabled, uint32_t{1});
        // Drops whatever the set-up noted, so that a test's first look shows the effects of its
        // own calls.
        takeEvents();
    }

    void call(uint16_t native, std::initializer_list<test::Bytecode> args = {}) { runVoid(log, native, args); }
    Events takeEvents() {
        // A moved-from vector has no guaranteed content, so the list is cleared explicitly before
        // the next events are noted.
        Events taken = std::move(fixture.windows.events);
        fixture.windows.events.clear();
        return taken;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& line : log->lines)
            out.push_back(line.text);
        return out;
    }
    // (character, y, green) of the glyphs drawn with the context's origin at 0, 100.
    std::vector<std::tuple<char, float, int>> drawn() {
        // Earlier canvas calls are dropped first, since some tests draw several times and compare
        // each drawing by itself.
        fixture.canvas.calls.clear();
        fixture.gc->resetFromWindow(log, 0, 100);
        log->draw(fixture.gc);
        // Taking 100 off turns the canvas y into one within the log. Green arrives as a fraction
        // and is rounded back to its byte, so 10/255 gives 10; the drawing test gives each line
        // its own green to tell the lines apart.
        std::vector<std::tuple<char, float, int>> out;
        for (const auto& c : fixture.canvas.calls)
            if (c.kind == test::RecordingCanvas::Tile)
                out.emplace_back(static_cast<char>(c.values[4]), c.values[1] - 100.0f,
                                 static_cast<int>(c.color.g * 255.0f + 0.5f));
        return out;
    }

    test::GCFixture fixture;
    URootWindow* root = fixture.windows.makeRoot();
    UTextLogWindow* log = nullptr;
};

// What the root notes when the log asks to be laid out again.
const std::string reconfigure = "Root.ChildRequestedReconfiguration(Log)";

// Native 1572 sets the lifetime given to lines added afterwards, and 1570 adds a line. With a
// lifetime of 2, "one" is added at clock 0 and is due at 2.0.
TEST_F(TextLogs, LinesLeaveFromTheFrontWhenTheClockReachesThem) {
    call(1572, {floatArg(2.0f)});
    call(1570, {stringArg("one")});
    EXPECT_EQ(takeEvents(), Events{reconfigure});
    log->tick(1.0f);
    call(1570, {stringArg("two")});
    // The expiry is the clock at the moment of adding plus the lifetime: 1.0 + 2.0.
    EXPECT_EQ(log->lines.back().expiry, 3.0);
    takeEvents();
    const std::vector<std::pair<std::vector<std::string>, Events>> ticks = {
        {{"one", "two"}, {"Log.Tick(0.5)"}},              // 1.5
        {{"two"}, {reconfigure, "Log.Tick(0.5)"}},        // 2.0
        {{"two"}, {"Log.Tick(0.5)"}},                     // 2.5
        {{}, {reconfigure, "Log.Tick(0.5)"}},             // 3.0
    };
    // A line goes on the tick where the clock equals its expiry, not one tick later. The request
    // for a new layout comes before the script's Tick, and a tick that removes nothing makes no
    // request.
    for (const auto& [lines, events] : ticks) {
        log->tick(0.5f);
        EXPECT_EQ(texts(), lines) << log->clock;
        EXPECT_EQ(takeEvents(), events) << log->clock;
    }
    EXPECT_EQ(log->clock, 3.0);
}

// Native 1573 pauses and resumes. Time that passes during a pause is not made up later.
TEST_F(TextLogs, APausedLogKeepsItsClockAndLinesButStillTicks) {
    call(1572, {floatArg(1.0f)});
    call(1570, {stringArg("one")});
    call(1573, {boolArg(true)});
    takeEvents();
    // Five seconds would be well past the expiry of 1.0, but the clock stands still. The handler
    // still gets the full 5.
    log->tick(5.0f);
    EXPECT_EQ(log->clock, 0.0);
    EXPECT_EQ(texts(), std::vector<std::string>{"one"});
    EXPECT_EQ(takeEvents(), Events{"Log.Tick(5)"});
    call(1573, {boolArg(false)});
    // The clock resumes from 0, so the line survives 0.5 and leaves at 1.0.
    log->tick(0.5f);
    EXPECT_EQ(texts(), std::vector<std::string>{"one"});
    log->tick(0.5f);
    EXPECT_EQ(texts(), std::vector<std::string>{});
}

// "forever" is added before a lifetime is set and gets the expiry 0, which means that it stays.
TEST_F(TextLogs, ALineThatNeverExpiresHoldsBackTheOnesBehindIt) {
    call(1570, {stringArg("forever")});
    call(1572, {floatArg(1.0f)});
    call(1570, {stringArg("brief")});
    EXPECT_EQ(log->lines.front().expiry, 0.0);
    // The clock is now 5 and "brief" was due at 1.0, yet it remains: lines are taken from the
    // front, and the first one that stays ends the search.
    log->tick(5.0f);
    EXPECT_EQ(texts(), (std::vector<std::string>{"forever", "brief"}));
    takeEvents();
    // Clearing empties the log whatever the expiries are and asks once for a new layout. The clock
    // runs on from 5, so later expiries still count from there.
    call(1571);
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_EQ(takeEvents(), Events{reconfigure});
    EXPECT_EQ(log->clock, 5.0);
}

// The colour is stored with the line when it is added, so changing the window's text colour
// afterwards leaves existing lines as they are.
TEST_F(TextLogs, ALineWithoutAColourTakesTheTextColourOfItsMoment) {
    setScriptValueAt(*log, w::TextColor, Color{1, 2, 3, 4});
    call(1570, {stringArg("x")});
    call(1570, {stringArg("y"), test::colourArg(9, 8, 7, 6)});
    setScriptValueAt(*log, w::TextColor, Color{5, 5, 5, 5});
    EXPECT_EQ(log->lines[0].colour, (Color{1, 2, 3, 4}));
    EXPECT_EQ(log->lines[1].colour, (Color{9, 8, 7, 6}));
}

// The vertical margins are 3 each, so the room for lines is the height less 6. The three lines
// need 30.
TEST_F(TextLogs, TooTallLinesAreDrawnUpwardFromTheBottomMargin) {
    setScriptValueAt(*log, w::textVSpacing, 0.0f); // lines of 10
    call(1570, {stringArg("a"), test::colourArg(0, 10, 0, 255)});
    call(1570, {stringArg("b"), test::colourArg(0, 20, 0, 255)});
    call(1570, {stringArg("c"), test::colourArg(0, 30, 0, 255)});
    using Glyphs = std::vector<std::tuple<char, float, int>>;
    setScriptValueAt(*log, w::Height, 46.0f); // inner 40: from the top margin
    EXPECT_EQ(drawn(), (Glyphs{{'a', 3, 10}, {'b', 13, 20}, {'c', 23, 30}}));
    EXPECT_FALSE(scriptBoolAt(*log, tl::bTooTall));
    // The block now ends at the bottom margin: 3 + 25 - 30 = -2 for the first line, which is still
    // drawn because it reaches down to 8, past the top margin at 3.
    setScriptValueAt(*log, w::Height, 31.0f); // inner 25: the first line starts 5 above the margin
    EXPECT_EQ(drawn(), (Glyphs{{'a', -2, 10}, {'b', 8, 20}, {'c', 18, 30}}));
    EXPECT_TRUE(scriptBoolAt(*log, tl::bTooTall));
    // Here the first line would run from 3 + 15 - 30 = -12 to -2, wholly above the margin, so it
    // is skipped and drawing begins with "b".
    setScriptValueAt(*log, w::Height, 21.0f); // inner 15: the first line ends above the margin
    EXPECT_EQ(drawn(), (Glyphs{{'b', -2, 20}, {'c', 8, 30}}));
    // One reset after the lines: the context has the window's colour again.
    EXPECT_EQ(scriptValueAt<Color>(*fixture.gc, offsets::GC::TextColor), scriptValueAt<Color>(*log, w::TextColor));
}

// The handler notes sizes that are already computed, which shows that measuring comes before the
// script event.
TEST_F(TextLogs, ThePreferredSizeMeasuresTheLinesBeforeTheScriptSees) {
    call(1570, {stringArg("ab")});
    call(1570, {stringArg("abc")});
    takeEvents();
    // Lines of 10 + the spacing of 1; the widest 18.
    float width = 0;
    float height = 0;
    log->parentRequestedPreferredSize(false, width, false, height);
    // Both margins are included: 18 + 6 = 24 wide and 2 * 11 + 6 = 28 high.
    EXPECT_EQ(takeEvents(), Events{"Log.ParentRequestedPreferredSize(false, 24, false, 28)"});
    // The minimum applies to the width without margins: 30 beats 18, and 30 + 6 = 36.
    setScriptValueAt(*log, t::MinWidth, 30.0f);
    log->parentRequestedPreferredSize(false, width, false, height);
    EXPECT_EQ(width, 36.0f);
    takeEvents();
    // A given width of 18 wraps at 12: "abc" takes two lines. The given width stays.
    width = 18.0f;
    log->parentRequestedPreferredSize(true, width, false, height);
    // "ab" just fits into 12 and "abc" wraps, which makes three text lines: 3 * 11 + 6 = 39.
    EXPECT_EQ(takeEvents(), Events{"Log.ParentRequestedPreferredSize(true, 18, false, 39)"});
    // Line bounds count text lines.
    setScriptValueAt(*log, t::MaxLines, int32_t{1});
    // The log holds two lines, but the bound of 1 leaves the height of a single text line plus the
    // margins.
    log->parentRequestedPreferredSize(false, width, false, height);
    EXPECT_EQ(height, 6.0f + 11.0f);
}

} // namespace
} // namespace hv::extension
