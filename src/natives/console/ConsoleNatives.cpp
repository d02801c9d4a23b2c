/*
 * Connects script calls to the console and to a few text helpers. The console natives share
 * runConsoleLine, which reads the command and passes it to executeConsoleCommand with the calling
 * object; they differ in what they do with the output. Each native reads its parameters in order
 * and closes the list before it acts. The lookups that have nothing to report still do this and
 * return empty strings.
 */
#include "natives/level/LevelNatives.h"

#include "core/Frame.h"
#include "natives/console/ConsoleCommands.h"
#include "natives/console/InputBindings.h"
#include "vm/calls/ScriptCall.h"
#include "vm/system/NativeParameters.h"

#include <string_view>

namespace hv::natives {

namespace {

std::string runConsoleLine(UObject* self, Frame& frame) {
    const std::string command = vm::readParameter<std::string>(frame);
    frame.endParameters();
    return executeConsoleCommand(self, command);
}

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), value);
        // Continues after the inserted value, so a value that contains its own placeholder, such
        // as a killer named "%k", is not expanded again and cannot loop forever.
        at += value.size();
    }
}

} // namespace

void nativeActorConsoleCommand(UObject* self, Frame& frame, void* result) {
    vm::storeResult(result, runConsoleLine(self, frame));
}

void nativePlayerConsoleCommand(UObject* self, Frame& frame, void* result) {
    vm::storeResult(result, runConsoleLine(self, frame));
}

// The console shows what the line printed through its own Message event.
void nativeConsoleConsoleCommand(UObject* self, Frame& frame, void* result) {
    const std::string output = runConsoleLine(self, frame);
    // A command without output sends no event.
    if (!output.empty()) {
        vm::ScriptCall call;
        call.prepareEvent(self, Name("Message"));
        // The arguments are pushed in the order of the event's parameters: no object, the text,
        // then the name "Console" as its index.
        call.pushObject(nullptr).pushString(output).pushInt32(Name("Console").index());
        call.invoke();
    }
    // The result is true whether or not the command was recognized; the output goes only to the
    // event.
    vm::storeResult(result, true);
}

void nativeReloadInputBindings(UObject*, Frame& frame, void*) {
    frame.endParameters();
    loadInputBindings();
}

// The message is taken by value, so the edits stay in a copy. "%o fell to %k" with killer Ann and
// victim Bob becomes "Bob fell to Ann", and a repeated placeholder is filled each time.
std::string fillKillMessage(std::string message, const std::string& killer, const std::string& victim,
                            const std::string& weapon) {
    replaceAll(message, "%k", killer);
    replaceAll(message, "%o", victim);
    replaceAll(message, "%w", weapon);
    return message;
}

void nativeParseKillMessage(UObject*, Frame& frame, void* result) {
    const std::string killer = vm::readParameter<std::string>(frame);
    const std::string victim = vm::readParameter<std::string>(frame);
    const std::string weapon = vm::readParameter<std::string>(frame);
    // The script passes the message last, while fillKillMessage takes it first.
    const std::string message = vm::readParameter<std::string>(frame);
    frame.endParameters();
    vm::storeResult(result, fillKillMessage(message, killer, victim, weapon));
}

// This engine plays alone: it has no network address or number.
void nativeNoNetworkText(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    vm::storeResult(result, std::string());
}

void nativeGetNextIntDesc(UObject*, Frame& frame, void*) {
    // The inputs are dropped, but reading them brings the frame to the two strings that follow.
    vm::readParameter<std::string>(frame);
    vm::readParameter<int32_t>(frame);
    std::string* name = vm::readStringParameter(frame);
    std::string* description = vm::readStringParameter(frame);
    frame.endParameters();
    name->clear();
    description->clear();
}

void nativeEmptyTwoStringLookup(UObject*, Frame& frame, void*) {
    vm::readParameter<std::string>(frame);
    vm::readParameter<std::string>(frame);
    vm::readParameter<int32_t>(frame);
    std::string* first = vm::readStringParameter(frame);
    std::string* second = vm::readStringParameter(frame);
    frame.endParameters();
    // Clearing both strings keeps the caller from seeing text left over from an earlier lookup.
    first->clear();
    second->clear();
}

} // namespace hv::natives
