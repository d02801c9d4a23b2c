#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hv {

class UFunction;
class UObject;
struct Frame;

namespace vm {

// Receives the message of a fault after which a script must not go on.
using CriticalHandler = std::function<void(const std::string& message)>;

// The process-wide handler; on first use the default, which prints "Critical Error: <message>", flushes
// standard error and ends the process at once with status 1. A handler that returns lets the script go
// on as each caller defines; an empty handler makes every critical error throw std::bad_function_call.
CriticalHandler& criticalHandler();
// Installs a handler and returns the one it replaces.
CriticalHandler setCriticalHandler(CriticalHandler handler);

// Passes the message unchanged to the handler.
void raiseCriticalError(const std::string& message);
// Passes "<location of the frame> <message>" to the handler.
void criticalScriptError(const Frame& frame, const std::string& message);
// The location text of a frame: the object's full name, then the node's kind, path and code offset.
std::string frameLocation(const Frame& frame);

// Prints "script warning: <message> (<object name> in <node path>)"; only the first 2001 warnings of the
// process are printed. With a sink set, every warning's line goes to the sink instead.
void scriptWarning(const Frame& frame, const std::string& message);

// The count of warnings printed so far, and putting it back: a run that must print what an earlier run of
// the same code printed (the differential runs) starts from the count that run started from.
int32_t printedWarningCount();
void setPrintedWarningCount(int32_t count);

// Receives the line of a script warning, without the newline, in place of standard error.
using WarningSink = void (*)(const std::string& line);
// Installs a sink (null: standard error again) and returns the one it replaces. Fuzzing counts warnings
// this way rather than writing a log of gigabytes; a reset puts standard error back.
WarningSink setWarningSink(WarningSink sink);

// The trace switch: -1 until the first trace check reads the environment, then 0 (off) or 1 (on).
inline int8_t traceSwitch = -1;
// traceCall once the switch is not known to be off: reads it when unknown, prints when on.
void traceCallSwitched(const char* kind, const UObject* object, const UFunction* function);
// The trace line of one call, printed whatever the switch says.
void printTraceLine(const char* kind, const UObject* object, const UFunction* function);
// Prints one call-trace line when the environment variable HV_TRACE is set. Kinds: "call", "native",
// "event".
inline void traceCall(const char* kind, const UObject* object, const UFunction* function) {
    if (traceSwitch != 0 && function)
        traceCallSwitched(kind, object, function);
}

} // namespace vm

} // namespace hv
