/*
 * Lets scripts drive the terminal: the natives unpack their parameters from the frame, find the
 * terminal and either write a setting at once or queue a ComputerEvent. Queued work runs in order
 * as the terminal's clock reaches it, so text, colours, sounds and input requests keep the order
 * in which the script asked for them. Settings written directly also act on text still waiting in
 * the queue. A timed event moves the time of the next one on by an interval, while an untimed one
 * shares its time with the next. registerComputerWindowNatives() ties the numbers to the
 * functions.
 */
#include "extension/WindowNativeSupport.h"
#include "extension/widgets/ComputerWindowNatives.h"
#include "extension/widgets/UComputerWindow.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <string>

// Natives 1970-2002 of "Extension.ComputerWindow". Each reads all of its parameters first; on an object that
// is no terminal nothing happens.
namespace hv::extension {

namespace c = offsets::ComputerWindow;

namespace {

using vm::readParameter;
using Terminal = UComputerWindow;

// Reads a parameter the terminal has no use for, for its side effects.
void skipParameter(Frame& frame) {
    // An omitted parameter has no value to read, so it is tested first.
    if (!parameterMissing(frame))
        readParameter<uint64_t>(frame);
}

ComputerEvent eventOfType(int32_t type) {
    ComputerEvent event;
    event.type = type;
    return event;
}

// 1970
void setBackgroundTiles(UObject* object, Frame& frame, void*) {
    std::array<UObject*, 6> tiles{};
    // The tiles are taken by reference and in order, so the first parameter lands in tiles[0].
    for (UObject*& tile : tiles)
        tile = readParameter<UObject*>(frame);
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->backgroundTiles = tiles;
}

// 1971
void setTextSize(UObject* object, Frame& frame, void*) {
    const auto columns = readParameter<int32_t>(frame);
    const auto rows = readParameter<int32_t>(frame);
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object)) {
        // Not queued: text already waiting is laid out by the new size, because placeCharacter()
        // reads it when the character runs.
        terminal->textCols() = columns;
        terminal->textRows() = rows;
    }
}

// 1972 and 1984: the values are read and change nothing.
template <int Count> void ignoreValues(UObject*, Frame& frame, void*) {
    for (int i = 0; i < Count; ++i)
        skipParameter(frame);
    frame.endParameters();
}

// 1973: the font and cell size at once, the colour in its turn.
void setTextFont(UObject* object, Frame& frame, void*) {
    UObject* font = readParameter<UObject*>(frame);
    const auto width = readParameter<int32_t>(frame);
    const auto height = readParameter<int32_t>(frame);
    const auto color = readParameter<Color>(frame);
    frame.endParameters();
    Terminal* terminal = ownWindow<Terminal>(object);
    if (!terminal)
        return;
    terminal->textFont() = font;
    terminal->fontWidth() = width;
    terminal->fontHeight() = height;
    // The colour has to queue because executeEvent() copies fontColor() into each character as it
    // is placed. Written at once, it would also colour text that was printed earlier and is still
    // waiting.
    ComputerEvent event = eventOfType(ComputerEventType::SetColor);
    event.color = color;
    terminal->enqueueEvent(event, false);
}

// 1974
void setTextColor(UObject* object, Frame& frame, void*) {
    const auto color = readParameter<Color>(frame);
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object)) {
        ComputerEvent event = eventOfType(ComputerEventType::SetColor);
        event.color = color;
        terminal->enqueueEvent(event, false);
    }
}

// 1977
void setCursor(UObject* object, Frame& frame, void*) {
    UObject* texture = readParameter<UObject*>(frame);
    int32_t width = 0;
    const bool widthGiven = readOptionalParameterGiven(frame, width);
    const auto height = readOptionalParameter<int32_t>(frame, 2);
    frame.endParameters();
    Terminal* terminal = ownWindow<Terminal>(object);
    if (!terminal)
        return;
    setScriptValueAt(*terminal, c::cursorTexture, texture);
    // An omitted width becomes the font width of this moment. A later setTextFont() does not
    // change it, so the order of the two calls matters.
    setScriptValueAt(*terminal, c::cursorWidth, widthGiven ? width : terminal->fontWidth().get());
    setScriptValueAt(*terminal, c::cursorHeight, height);
}

// 1981, 1992: an event carrying an object.
template <int32_t Type> void queueObjectEvent(UObject* object, Frame& frame, void*) {
    // The event type is a template argument, so one body serves both natives and only the
    // registration tells them apart.
    UObject* carried = readParameter<UObject*>(frame);
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object)) {
        ComputerEvent event = eventOfType(Type);
        event.object = carried;
        terminal->enqueueEvent(event, false);
    }
}

// 1985 and 1988: an event without fields.
template <int32_t Type, bool Timed> void queuePlainEvent(UObject* object, Frame& frame, void*) {
    // Timed decides whether the event takes up an interval of its own before the next one is due.
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->enqueueEvent(eventOfType(Type), Timed);
}

// 1986
void clearTextLine(UObject* object, Frame& frame, void*) {
    const auto row = readParameter<int32_t>(frame);
    frame.endParameters();
    // Acts at once and on text only: graphics stay, and characters still queued for the row appear
    // later all the same.
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->removeRow(row);
}

// 1987: a timed event per character, "^" standing for a new line.
void print(UObject* object, Frame& frame, void*) {
    const auto text = readParameter<std::string>(frame);
    const bool newLine = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    Terminal* terminal = ownWindow<Terminal>(object);
    if (!terminal)
        return;
    // "ab^c" with the closing new line gives five events: a, b, new line, c, new line. At an
    // interval of 0.05 the last is due 0.2 after the first. The whole string is queued in one go,
    // which lets the word wrap look ahead to the end of a word.
    for (char ch : text) {
        ComputerEvent event = eventOfType(ch == '^' ? ComputerEventType::NewLine : ComputerEventType::Text);
        if (ch != '^')
            event.character = static_cast<uint8_t>(ch);
        terminal->enqueueEvent(event, true);
    }
    // An empty text still gives this one event, so printing nothing moves down a line.
    if (newLine)
        terminal->enqueueEvent(eventOfType(ComputerEventType::NewLine), true);
}

// 1989
void getInput(UObject* object, Frame& frame, void*) {
    // The request waits its turn in the queue, so a prompt printed before it is on the screen when
    // the input opens. The reads below must keep the order of the script's parameters.
    ComputerEvent event = eventOfType(ComputerEventType::LineInput);
    event.maxLength = readParameter<int32_t>(frame);
    event.key = readParameter<std::string>(frame);
    event.defaultText = readOptionalParameter<std::string>(frame, {});
    event.mask = readOptionalParameter<std::string>(frame, {});
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->enqueueEvent(event, false);
}

// 1990
void getChar(UObject* object, Frame& frame, void*) {
    ComputerEvent event = eventOfType(ComputerEventType::WaitForKey);
    event.key = readParameter<std::string>(frame);
    // With echo off, keyPressed() neither shows the key nor plays the typing sound, but still
    // reports the key.
    event.echo = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->enqueueEvent(event, false);
}

// 1991
void printGraphic(UObject* object, Frame& frame, void*) {
    ComputerEvent event = eventOfType(ComputerEventType::Graphic);
    event.object = readParameter<UObject*>(frame);
    event.width = readParameter<int32_t>(frame);
    event.height = readParameter<int32_t>(frame);
    // -1 stands for "not given": placeGraphic() then puts in the text position of the moment the
    // event runs, not of this call.
    event.x = readOptionalParameter<int32_t>(frame, -1);
    event.y = readOptionalParameter<int32_t>(frame, -1);
    // This parameter lies between y and pixelPosition, so it has to be read past for the next read
    // to find its own value.
    skipParameter(frame);
    event.pixelPosition = readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->enqueueEvent(event, true);
}

// 1993
void setTextPosition(UObject* object, Frame& frame, void*) {
    ComputerEvent event = eventOfType(ComputerEventType::SetCursorPosition);
    // The position changes when the event runs, after the text queued before it has been placed.
    event.x = readParameter<int32_t>(frame);
    event.y = readParameter<int32_t>(frame);
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->enqueueEvent(event, false);
}

// 1994: run events count until the queue is compacted.
void isBufferFlushed(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const Terminal* terminal = ownWindow<Terminal>(object);
    // Without a terminal the answer is true, so a script that waits for the buffer does not wait
    // on nothing.
    vm::storeResult(result, !terminal || terminal->eventQueue.empty());
}

// 1995: a gap before what is queued next, or with no delay a stop of the clock.
void pause(UObject* object, Frame& frame, void*) {
    const float delay = readOptionalParameter<float>(frame, -1.0f);
    frame.endParameters();
    Terminal* terminal = ownWindow<Terminal>(object);
    if (!terminal)
        return;
    // Only exactly -1, the default, stops the clock; any other value shifts the next time. From
    // 10, a delay of 2 stamps the next event with 12. Events already queued keep their times, and
    // the shift holds until tick() sets timeNextEvent() anew after an idle interval.
    if (delay != -1.0f)
        terminal->timeNextEvent() = terminal->timeNextEvent() + delay;
    else
        setBoolAt(*terminal, c::bPauseProcessing, true);
}

// 1996
void resume(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object)) {
        // What is queued next is stamped with the current time and does not wait out an earlier
        // delay. Events already in the queue keep the times they were given.
        terminal->timeNextEvent() = terminal->timeCurrent().get();
        setBoolAt(*terminal, c::bPauseProcessing, false);
    }
}

// 1999
void getThrottle(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    Terminal* terminal = ownWindow<Terminal>(object);
    // 1 is the neutral factor, at which the terminal's clock runs at the speed of the tick.
    vm::storeResult(result, terminal ? terminal->throttle().get() : 1.0f);
}

// 2000
void resetThrottle(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->throttle() = 1.0f;
}

// 2002
void fadeOutText(UObject* object, Frame& frame, void*) {
    ComputerEvent event = eventOfType(ComputerEventType::FadeOut);
    // Running the event starts the countdown in tickFadeOut(), which reports its end to the window
    // and its ancestors.
    event.duration = readOptionalParameter<float>(frame, 2.0f);
    frame.endParameters();
    if (Terminal* terminal = ownWindow<Terminal>(object))
        terminal->enqueueEvent(event, false);
}

} // namespace

void registerComputerWindowNatives() {
    registerNative(1970, &setBackgroundTiles);
    registerNative(1971, &setTextSize);
    registerNative(1972, &ignoreValues<2>);
    registerNative(1973, &setTextFont);
    registerNative(1974, &setTextColor);
    // Plain settings need no function of their own: a shared template takes the class, the offset
    // and the value type. The type has to agree with the accessor for the same offset in
    // UComputerWindow.
    registerNative(1975, &setProperty<Terminal, c::eventTimeInterval, float>);
    registerNative(1976, &setProperty<Terminal, c::fadeSpeed, float>);
    registerNative(1977, &setCursor);
    registerNative(1978, &setProperty<Terminal, c::cursorColor, Color>);
    registerNative(1979, &setProperty<Terminal, c::cursorBlinkSpeed, float>);
    registerNative(1980, &setFlagOrTrue<Terminal, c::bShowCursor>);
    registerNative(1981, &queueObjectEvent<ComputerEventType::SetTextSound>);
    registerNative(1982, &setProperty<Terminal, c::typingSound, UObject*>);
    registerNative(1983, &setProperty<Terminal, c::computerSoundVolume, float>);
    registerNative(1984, &ignoreValues<1>);
    // Clearing takes no time of its own, while the new line of 1988 uses up an interval like a
    // printed character.
    registerNative(1985, &queuePlainEvent<ComputerEventType::ClearScreen, false>);
    registerNative(1986, &clearTextLine);
    registerNative(1987, &print);
    registerNative(1988, &queuePlainEvent<ComputerEventType::NewLine, true>);
    registerNative(1989, &getInput);
    registerNative(1990, &getChar);
    registerNative(1991, &printGraphic);
    registerNative(1992, &queueObjectEvent<ComputerEventType::PlaySound>);
    registerNative(1993, &setTextPosition);
    registerNative(1994, &isBufferFlushed);
    registerNative(1995, &pause);
    registerNative(1996, &resume);
    // tick() sets this flag as well when the game pauses, so a script can read true without having
    // called pause().
    registerNative(1997, &getProperty<Terminal, c::bPauseProcessing, bool>);
    registerNative(1998, &setProperty<Terminal, c::throttle, float>);
    registerNative(1999, &getThrottle);
    registerNative(2000, &resetThrottle);
    registerNative(2001, &setFlagOrTrue<Terminal, c::bWordWrap>);
    registerNative(2002, &fadeOutText);
}

} // namespace hv::extension
