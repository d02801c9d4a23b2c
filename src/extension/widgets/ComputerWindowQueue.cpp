/*
 * Holds the terminal's timed event queue and carries out its events. enqueueEvent() stamps an
 * event with its due time, processEvents() runs those the clock has passed, in queue order, and
 * executeEvent() turns each into display items, changed state, a sound or an input request.
 * nextEventIndex separates the events that have run from those that wait.
 */
#include "extension/widgets/UComputerWindow.h"

#include "vm/offsets/Offsets.h"

namespace hv::extension {

void UComputerWindow::enqueueEvent(const ComputerEvent& event, bool advance) {
    ComputerEvent& queued = eventQueue.emplace_back(event);
    // Stamped before the advance: with the next time at 5.0 and an interval of 0.1, this event is
    // due at 5.0 and the following one at 5.1.
    queued.time = timeNextEvent();
    timeLastEvent() = timeCurrent().get();
    if (advance)
        timeNextEvent() = timeNextEvent() + eventTimeInterval();
}

void UComputerWindow::processEvents() {
    // Running an event may queue more (input echoes), so the size is read on every pass.
    while (nextEventIndex < eventQueue.size() && timeCurrent() > eventQueue[nextEventIndex].time) {
        executeEvent(nextEventIndex);
        ++nextEventIndex;
    }
    // Events that have run are dropped in blocks, not one by one from the front. The index moves
    // back by the same amount to stay on the same event: compactionCount + 3 becomes 3.
    if (nextEventIndex >= compactionCount) {
        eventQueue.erase(eventQueue.begin(), eventQueue.begin() + compactionCount);
        nextEventIndex -= compactionCount;
    }
}

void UComputerWindow::executeEvent(std::size_t index) {
    if (index >= eventQueue.size())
        return;
    // A copy: the queue may grow, and move, while the event runs.
    const ComputerEvent event = eventQueue[index];
    switch (event.type) {
    case ComputerEventType::Text: {
        cursorVisible() = 1u;
        // Restarts the blink, so the cursor stays visible for a full period after each character.
        cursorNextEvent() = cursorBlinkSpeed().get();
        int32_t column = -1;
        int32_t row = -1;
        // Takes the index, not the copy, because the word wrap reads the events that follow.
        if (placeCharacter(index, column, row)) {
            ComputerEvent& item = displayItems.emplace_back(event);
            item.column = column;
            item.row = row;
            item.color = fontColor();
            // tick() counts this down to 0; an echo starts there.
            item.time = event.quiet ? 0.0f : fadeSpeed().get();
        }
        // A space swallowed at a wrap still clicks.
        if (!event.quiet)
            playComputerSound(textSound());
        break;
    }
    case ComputerEventType::SetColor:
        fontColor() = event.color;
        break;
    case ComputerEventType::SetTextSound:
        textSound() = event.object;
        break;
    case ComputerEventType::SetCursorPosition:
        textX() = event.x;
        textY() = event.y;
        break;
    case ComputerEventType::NewLine:
        newLine();
        break;
    case ComputerEventType::Graphic:
        cursorVisible() = 1u;
        cursorNextEvent() = cursorBlinkSpeed().get();
        displayItems.push_back(event);
        // The stored item is passed, since placeGraphic() writes the final x and y into it.
        placeGraphic(displayItems.back());
        break;
    case ComputerEventType::ClearScreen:
        waitingForKey() = 0u; // the input requests themselves stay open
        displayItems.clear();
        textX() = 0;
        textY() = 0;
        break;
    case ComputerEventType::PlaySound:
        playComputerSound(event.object);
        break;
    case ComputerEventType::LineInput:
        startLineInput(event);
        break;
    case ComputerEventType::WaitForKey:
        startKeyWait(event);
        break;
    case ComputerEventType::FadeOut:
        fadeOutStart() = event.duration;
        fadeOutTimer() = event.duration;
        break;
    default:
        break;
    }
}

} // namespace hv::extension
