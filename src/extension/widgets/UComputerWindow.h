#pragma once

#include "core/IntMath.h"
#include "extension/ScriptProperty.h"
#include "extension/UWindow.h"
#include "extension/WindowResources.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hv::extension {

// What a queued event does when it runs; in the display list only Text and Graphic occur. Code 8 and
// codes above FadeOut do nothing.
namespace ComputerEventType {
enum : int32_t {
    Text = 0,
    SetColor = 1,
    SetTextSound = 2,
    SetCursorPosition = 3,
    NewLine = 4,
    Graphic = 5,
    ClearScreen = 6,
    PlaySound = 7,
    LineInput = 9,
    WaitForKey = 10,
    FadeOut = 11,
};
} // namespace ComputerEventType

// One record for a queued event and for an item on the screen.
struct ComputerEvent {
    int32_t type = ComputerEventType::Text;
    float time = 0.0f; // queued: clock time after which it runs; a shown character: fade-in left
    uint8_t character = 0;
    Color color{255, 255, 255, 255};
    int32_t column = -1;
    int32_t row = -1;
    bool quiet = false; // an input echo: no text sound, no fade-in
    UObject* object = nullptr;
    int32_t x = -1; // -1: at the cursor
    int32_t y = -1;
    int32_t width = 0;
    int32_t height = 0;
    bool pixelPosition = false; // x and y in virtual units rather than cells
    float duration = 0.0f;
    int32_t maxLength = 0;
    std::string key;
    std::string defaultText;
    std::string mask;
    bool echo = false;
};

// The terminal of an in-game computer: scripts queue text, colours, graphics and input requests, and the
// tick runs them against an event clock onto a grid of character cells.
class UComputerWindow : public UWindow {
public:
    // Run events stay queued until this many have run, then go in one move.
    static constexpr std::size_t compactionCount = 4096;

    // --- Native part ---
    std::vector<ComputerEvent> eventQueue; // waiting events, and run ones until compaction
    uint64_t nextEventIndex = 0;
    std::vector<ComputerEvent> displayItems; // characters and graphics on the screen, drawn in order
    std::array<UObject*, 6> backgroundTiles{};
    std::string inputLine;
    int32_t inputMaxLength = 0; // 0 or less: no limit
    bool lineInputActive = false;
    bool keyWaitActive = false;

    // --- Overrides (ComputerWindowTick.cpp) ---
    // The window's own start, then the blink countdown.
    void initWindow() override;
    // The size of the grid, without the script event.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven, float& height) override;
    // Becoming visible before "ComputerStart" was sent asks the next tick to send it.
    void visibilityChanged(bool shown) override;
    // The start event, the blink, the event clock, the fade-out and the fade-in, then the window's tick.
    void tick(float seconds) override;

    // Typed characters: the key wait first, then the line (ComputerWindowInput.cpp).
    bool keyPressed(const std::string& text) override;
    // Enter, Escape and Backspace of a line input, which takes every key; Enter ends a key wait.
    bool virtualKeyPressed(uint8_t key, bool repeat) override;
    // Background tiles, characters with their fades, graphics, then the cursor over the window's own
    // drawing (ComputerWindowDrawing.cpp).
    void draw(UObject* gc) override;

    // --- The queue and the clock (ComputerWindowQueue.cpp) ---
    // Stamps the event with timeNextEvent and appends it; a timed one moves timeNextEvent on one interval.
    void enqueueEvent(const ComputerEvent& event, bool advance);
    // Runs, in queue order, the events whose time the clock has passed.
    void processEvents();
    void executeEvent(std::size_t index);
    // Counts a running fade-out down; at 0 the window and each ancestor are told.
    void tickFadeOut(float seconds);

    // --- Input (ComputerWindowInput.cpp) ---
    void startLineInput(const ComputerEvent& event);
    void startKeyWait(const ComputerEvent& event);
    // Ends the line input, and a key wait with it, reporting the line or, cancelled, nothing.
    void finishInput(bool cancel);
    void sendInputFinished(const std::string& key, const std::string& text);
    // Queues the character as an untimed, quiet text event: shown when the queue reaches it.
    void echoCharacter(char character);

    // --- The screen (ComputerWindowScreen.cpp) ---
    // The cell of the text event at the queue index; false when the character is dropped.
    bool placeCharacter(std::size_t index, int32_t& column, int32_t& row);
    // The cursor to the start of the next row, scrolling when it leaves the last one.
    void newLine();
    // Moves every item up one row and drops those above the top; the cursor stays.
    void scrollUp();
    // Removes the characters of one row.
    void removeRow(int32_t row);
    // Gives the last display item, a graphic, its place and moves the cursor row below it.
    void placeGraphic(ComputerEvent& graphic);
    // A character's colour darkened by the running fade-out, else by its fade-in.
    Color characterColor(const ComputerEvent& item);

    // --- Script properties ---
    ScriptProperty<float> eventTimeInterval();
    ScriptProperty<float> timeNextEvent();
    ScriptProperty<float> timeLastEvent();
    ScriptProperty<float> timeCurrent();
    ScriptProperty<float> fadeSpeed();
    ScriptProperty<float> throttle();
    ScriptProperty<float> fadeOutTimer();
    ScriptProperty<float> fadeOutStart();
    ScriptProperty<int32_t> textCols();
    ScriptProperty<int32_t> textRows();
    ScriptProperty<UObject*> textFont();
    ScriptProperty<int32_t> fontWidth();
    ScriptProperty<int32_t> fontHeight();
    ScriptProperty<Color> fontColor();
    ScriptProperty<UObject*> textSound();
    ScriptProperty<UObject*> typingSound();
    ScriptProperty<uint32_t> wordWrap();
    ScriptProperty<uint32_t> lastLineWrapped();
    ScriptProperty<float> cursorBlinkSpeed();
    ScriptProperty<uint32_t> cursorVisible();
    ScriptProperty<float> cursorNextEvent();
    ScriptProperty<int32_t> textX();
    ScriptProperty<int32_t> textY();
    ScriptProperty<uint32_t> waitingForKey();

    // Plays a sound at the window's SoundVolume; nothing for none.
    void playComputerSound(UObject* sound);
};

// Calls the named script function on the window, then on each ancestor until one answers true; a window
// without the function passes it up. True when one answered true.
bool sendEventUpChain(UWindow* window, Name function);

} // namespace hv::extension
