/*
 * Handles typing in the terminal, either as an open line of input or as a wait for one key. An
 * input event starts a mode, the key handlers fill or end it, and the result leaves through
 * sendInputFinished() with the key text of the request. Typed characters are not drawn here: they
 * join the event queue as quiet echoes and reach the screen when the queue runs them. The key
 * handlers go by lineInputActive and keyWaitActive; waitingForKey() is the flag kept in the script
 * object.
 */
#include "core/ScriptValues.h"
#include "extension/WindowEvents.h"
#include "extension/widgets/UComputerWindow.h"
#include "vm/offsets/Offsets.h"
#include "world/ScriptStrings.h"

#include <string>

namespace hv::extension {

namespace c = offsets::ComputerWindow;

namespace {

constexpr uint8_t backspaceKey = 8;
constexpr uint8_t enterKey = 13;
constexpr uint8_t escapeKey = 27;

void setString(UObject& object, std::uint64_t offset, const std::string& value) {
    if (std::string* text = scriptStringAt(object, offset))
        *text = value;
}

} // namespace

// A quiet event plays no text sound and starts its display time at 0. Not advancing leaves the
// time of later events alone.
void UComputerWindow::echoCharacter(char character) {
    ComputerEvent echo;
    echo.character = static_cast<uint8_t>(character);
    echo.quiet = true;
    enqueueEvent(echo, false);
}

void UComputerWindow::startLineInput(const ComputerEvent& event) {
    setString(*this, c::inputKey, event.key);
    setString(*this, c::inputMask, event.mask);
    // Zero or a negative value means no limit, as keyPressed() tests it.
    inputMaxLength = event.maxLength;
    inputLine = event.defaultText;
    lineInputActive = true;
    waitingForKey() = 1u;
    // The default text counts as already typed, so it is echoed too: "abc" with the mask "*" shows
    // "***".
    for (char ch : event.defaultText)
        echoCharacter(event.mask.empty() ? ch : event.mask[0]);
    setFocusWindow(this);
}

void UComputerWindow::startKeyWait(const ComputerEvent& event) {
    setString(*this, c::inputKey, event.key);
    setScriptValueAt(*this, c::bEchoKey, uint32_t{event.echo});
    keyWaitActive = true;
    waitingForKey() = 1u;
    setFocusWindow(this);
}

void UComputerWindow::sendInputFinished(const std::string& key, const std::string& text) {
    sendEvent(this, Name("ComputerInputFinished"), key, text);
}

void UComputerWindow::finishInput(bool cancel) {
    const std::string key = scriptStringValue(*this, c::inputKey);
    const std::string text = cancel ? std::string() : inputLine;
    // Both modes are closed before the event goes out, so its handler finds no input open.
    lineInputActive = false;
    keyWaitActive = false;
    waitingForKey() = 0u;
    sendInputFinished(key, text);
}

bool UComputerWindow::keyPressed(const std::string& text) {
    if (UWindow::keyPressed(text))
        return true;
    // The cast matters where char is signed: a character above 127 would otherwise be negative and
    // be refused as a control code.
    if (text.empty() || static_cast<uint8_t>(text[0]) < 32)
        return false;
    const char typed = text[0];
    if (keyWaitActive) {
        if (scriptBoolAt(*this, c::bEchoKey)) {
            echoCharacter(typed);
            playComputerSound(typingSound());
        }
        keyWaitActive = false;
        waitingForKey() = 0u;
        sendInputFinished(scriptStringValue(*this, c::inputKey), std::string(1, typed));
        return true;
    }
    if (!lineInputActive)
        return false;
    // A full line swallows the key without a sound.
    if (inputMaxLength > 0 && inputLine.size() >= static_cast<std::size_t>(inputMaxLength))
        return true;
    inputLine += typed;
    const std::string mask = scriptStringValue(*this, c::inputMask);
    echoCharacter(mask.empty() ? typed : mask[0]);
    playComputerSound(typingSound());
    return true;
}

bool UComputerWindow::virtualKeyPressed(uint8_t key, bool repeat) {
    if (UWindow::virtualKeyPressed(key, repeat))
        return true;
    if (lineInputActive) {
        if (key == enterKey) {
            finishInput(false);
        } else if (key == escapeKey) {
            finishInput(true);
        } else if (key == backspaceKey && !inputLine.empty()) {
            inputLine.pop_back();
            // The cursor stands one cell past the last character, so going from column 5 to 4
            // gives the cell whose text must go.
            if (textX() > 0) {
                textX() = textX() - 1;
                const int32_t column = textX();
                const int32_t row = textY();
                std::erase_if(displayItems, [column, row](const ComputerEvent& item) {
                    return item.type == ComputerEventType::Text && item.column == column && item.row == row;
                });
            }
        }
        // An open line swallows whatever key gets this far, even one without an action here.
        return true;
    }
    // keyPressed() refuses codes below 32, so Enter can answer a key wait only from here.
    if (key == enterKey && keyWaitActive) {
        keyWaitActive = false;
        waitingForKey() = 0u;
        sendInputFinished(scriptStringValue(*this, c::inputKey), "\n");
        return true;
    }
    return false;
}

} // namespace hv::extension
