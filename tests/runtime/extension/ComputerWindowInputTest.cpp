/*
 * Feeds keys to a terminal and checks what it keeps in inputLine, shows, sounds and reports to
 * script. lineInput() and keyWait() queue a request and run the clock, since the request has to
 * run before keys are taken. A typed key enters inputLine at once, but its echo goes through the
 * event queue and shows only after another run(). Enter, Escape or an awaited key calls
 * ComputerInputFinished, whose arguments noteInput adds to the same list as the sounds.
 */
#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/UWindow.h"
#include "extension/widgets/UComputerWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Events = std::vector<std::string>;
namespace cw = offsets::ComputerWindow;

constexpr uint16_t noteInputNative = 690; // notes "finished(<key>, <text>)"
// A native is a plain function and cannot hold a fixture, so it finds the list through this
// pointer. Each fixture points it at its own events, and it is valid only while that fixture
// lives.
std::vector<std::string>* notes = nullptr;

// Runs inside the body of ComputerInputFinished, so frame.node is that script function and its
// arguments lie in frame.locals. endParameters() first consumes the end marker of the native's
// empty argument list.
void noteInput(UObject*, Frame& frame, void*) {
    frame.endParameters();
    auto* function = dynamic_cast<UFunction*>(frame.node);
    // Reads by position, so the function must declare two string parameters, the key first.
    const auto* key = reinterpret_cast<const std::string*>(frame.locals + function->parameters[0]->offset);
    const auto* text = reinterpret_cast<const std::string*>(frame.locals + function->parameters[1]->offset);
    notes->push_back("finished(" + *key + ", " + *text + ")");
}

// A terminal whose ComputerInputFinished is noted, with a typing sound the fixture's hook notes as
// "sound Typing ...", and a clock that runs every queued event on run().
class ComputerInput : public ::testing::Test {
protected:
    ComputerInput() {
        notes = &fixture.events;
        registerNative(noteInputNative, &noteInput);
        test::ClassBuilder cls("Terminal", test::scriptClass("Extension.ComputerWindow"));
        cls.function("ComputerInputFinished")
            .param(PropertyKind::Str, "inputKey")
            .param(PropertyKind::Str, "text")
            .code(test::Bytecode().native(noteInputNative).end().bytes())
            .build();
        window = dynamic_cast<UComputerWindow*>(UWindow::newChild(root, cls.build(), true));
        window->textCols() = 40;
        window->textRows() = 4;
        window->throttle() = 1.0f;
        // A plain window object serves as the sound, as the hook notes it by name.
        UObject* sound = UWindow::newChild(root, fixture.plainClass, false);
        sound->name = Name("Typing");
        window->typingSound() = sound;
        fixture.events.clear();
    }
    // A maxLength of 0 means no limit.
    void lineInput(int32_t maxLength, const std::string& defaultText = "", const std::string& mask = "") {
        ComputerEvent event;
        event.type = ComputerEventType::LineInput;
        event.key = "name";
        event.maxLength = maxLength;
        event.defaultText = defaultText;
        event.mask = mask;
        window->enqueueEvent(event, false);
        run();
    }
    void keyWait(bool echo) {
        ComputerEvent event;
        event.type = ComputerEventType::WaitForKey;
        event.key = "any";
        event.echo = echo;
        window->enqueueEvent(event, false);
        run();
    }
    // Each key must be taken, even one that a full line then drops. The clock does not move here,
    // so echoes stay queued until run().
    void type(const std::string& keys) {
        for (char key : keys)
            EXPECT_TRUE(window->keyPressed(std::string(1, key)));
    }
    void run() { window->tick(1.0f); }
    std::string shown() const {
        std::string text;
        for (const ComputerEvent& item : window->displayItems)
            text += static_cast<char>(item.character);
        return text;
    }
    // rfind from position 0 can match only at the start of the string, so it tests for a prefix.
    int sounds() const {
        int count = 0;
        for (const std::string& event : fixture.events)
            count += event.rfind("sound Typing", 0) == 0;
        return count;
    }
    Events finished() const {
        Events result;
        for (const std::string& event : fixture.events)
            if (event.rfind("finished", 0) == 0)
                result.push_back(event);
        return result;
    }

    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();
    UComputerWindow* window = nullptr;
};

TEST_F(ComputerInput, AFullLineSwallowsKeysSilentlyAndNoLimitTakesAll) {
    lineInput(5);
    // The sixth key is taken but dropped: f reaches neither line nor screen, and six keys make
    // five sounds.
    type("abcdef");
    run();
    EXPECT_EQ(window->inputLine, "abcde");
    EXPECT_EQ(shown(), "abcde");
    EXPECT_EQ(sounds(), 5);

    // Enter closes the full line, so the next request starts empty and with its own limit.
    window->virtualKeyPressed(13, false);
    lineInput(0);
    type("abcdefgh");
    EXPECT_EQ(window->inputLine, "abcdefgh");
}

// The mask changes only the echo; inputLine keeps the real characters, the default included.
TEST_F(ComputerInput, AMaskHidesTheDefaultAndTheKeysButNotTheReport) {
    lineInput(0, "abc", "*");
    run();
    EXPECT_EQ(shown(), "***");
    type("de");
    run();
    EXPECT_EQ(shown(), "*****");
    EXPECT_TRUE(window->virtualKeyPressed(13, false));
    EXPECT_EQ(finished(), Events{"finished(name, abcde)"});
    EXPECT_FALSE(window->lineInputActive);
}

// Both keys end the input with a call. Escape discards ab and reports empty text, just as Enter
// does on an empty line, so the arguments do not tell a script which key it was.
TEST_F(ComputerInput, EscapeReportsNothingAndEnterAnEmptyLine) {
    lineInput(0);
    type("ab");
    EXPECT_TRUE(window->virtualKeyPressed(27, false));
    lineInput(0);
    EXPECT_TRUE(window->virtualKeyPressed(13, false));
    EXPECT_EQ(finished(), (Events{"finished(name, )", "finished(name, )"}));
}

TEST_F(ComputerInput, BackspaceErasesTheLastCellOnlyWhenThereIsOne) {
    lineInput(0);
    window->virtualKeyPressed(8, false);
    EXPECT_EQ(window->textX(), 0);
    type("ab");
    run();
    EXPECT_TRUE(window->virtualKeyPressed(8, false));
    // Backspace acts on line, screen and cursor at once, without the run() that an echo needs.
    EXPECT_EQ(window->inputLine, "a");
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(window->textX(), 1);

    // At column 0 there is no cell to the left, so the line loses its a while the screen keeps it.
    window->textX() = 0;
    EXPECT_TRUE(window->virtualKeyPressed(8, false));
    EXPECT_EQ(window->inputLine, "");
    EXPECT_EQ(shown(), "a");
}

TEST_F(ComputerInput, EchoesWaitForARunningClock) {
    lineInput(0);
    // Paused only after line input has begun, as the request is itself a queued event and needs
    // the clock.
    setScriptValueAt(*window, cw::bPauseProcessing, uint32_t{1});
    type("ab");
    run();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(window->inputLine, "ab");
}

TEST_F(ComputerInput, AKeyWaitDuringLineInputTakesTheNextKeyAndTheLineGoesOn) {
    lineInput(0);
    keyWait(true);
    // x answers the wait and is reported under its key; that ends the wait, so y goes to the line,
    // which is still active.
    type("xy");
    run();
    EXPECT_EQ(finished(), Events{"finished(any, x)"});
    EXPECT_TRUE(window->lineInputActive);
    EXPECT_EQ(window->inputLine, "y");
    EXPECT_EQ(shown(), "xy");
}

TEST_F(ComputerInput, AKeyWaitWithoutEchoAndOneEndedByEnter) {
    keyWait(false);
    type("q");
    run();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(sounds(), 0);
    keyWait(true);
    // Enter satisfies the wait and is reported as a newline, with nothing shown although echo is
    // on.
    EXPECT_TRUE(window->virtualKeyPressed(13, false));
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(finished(), (Events{"finished(any, q)", "finished(any, \n)"}));
}

TEST_F(ComputerInput, OtherKeysAreTakenOnlyDuringLineInput) {
    constexpr uint8_t arrowUp = 38;
    EXPECT_FALSE(window->virtualKeyPressed(arrowUp, false));
    EXPECT_FALSE(window->keyPressed("a"));
    EXPECT_FALSE(window->keyPressed(std::string(1, '\t')));
    lineInput(0);
    // Line input claims the arrow key too, but an empty string is still refused, having no
    // character to take.
    EXPECT_TRUE(window->virtualKeyPressed(arrowUp, false));
    EXPECT_FALSE(window->keyPressed(""));
}

} // namespace
} // namespace hv::extension
