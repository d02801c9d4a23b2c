/*
 * Carries script faults and warnings out of the interpreter: a critical message goes to one
 * replaceable handler, a warning to the sink or, up to a cap, to standard error. Handler and sink
 * calls sit inside a ForeignRun, because they may change code the fast path has already confirmed.
 * A handler may return, so raising a critical error does not by itself end the caller.
 */
#include "vm/ErrorReporting.h"

#include "core/Frame.h"
#include "core/UFunction.h"
#include "core/UState.h"
#include "vm/CodeGeneration.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/CodePosition.h"
#include "vm/startup/RuntimeResetParts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace hv::vm {

namespace {

void defaultCriticalHandler(const std::string& message) {
    std::fprintf(stderr, "Critical Error: %s\n", message.c_str());
    // _exit runs no exit handlers and flushes no streams, so the message is flushed first.
    std::fflush(stderr);
    _exit(1);
}

// Warnings printed so far. It stops counting at the cap, so it cannot overflow in a long session.
int32_t warningCount = 0;
// Compared before the count grows: counts 0 to 2000 still print, which makes 2001 lines, and the
// count then rests at 2001.
constexpr int32_t lastPrintedWarning = 2000;
WarningSink warningSink = nullptr;

} // namespace

CriticalHandler& criticalHandler() {
    // A local static is built on first use, so the handler is ready even for a call made during
    // static initialisation.
    static CriticalHandler handler = defaultCriticalHandler;
    return handler;
}

// The trace switch is not part of this reset and keeps the value it has.
void resetErrorReporting() {
    criticalHandler() = defaultCriticalHandler;
    warningCount = 0;
    warningSink = nullptr;
}

WarningSink setWarningSink(WarningSink sink) {
    return std::exchange(warningSink, sink);
}

CriticalHandler setCriticalHandler(CriticalHandler handler) {
    CriticalHandler previous = std::move(criticalHandler());
    criticalHandler() = std::move(handler);
    return previous;
}

void raiseCriticalError(const std::string& message) {
    // A copy, so that a handler that replaces itself is not destroyed while it runs.
    CriticalHandler handler = criticalHandler();
    ForeignRun ran;
    handler(message);
}

std::string frameLocation(const Frame& frame) {
    std::string location = frame.object ? frame.object->fullName() : std::string("None");
    if (!frame.node)
        return location;
    const char* kind = dynamic_cast<const UState*>(frame.node) ? "State " : "Function ";
    char offset[32];
    // Four hex digits at least: offset 26 prints as 001A, and 0000 stands in when the frame has no
    // known offset.
    std::snprintf(offset, sizeof offset, "%04lX",
                  static_cast<unsigned long>(nodeCodeOffset(frame).value_or(0)));
    return location + " (" + kind + frame.node->pathName() + ":" + offset + ")";
}

void criticalScriptError(const Frame& frame, const std::string& message) {
    raiseCriticalError(frameLocation(frame) + " " + message);
}

void scriptWarning(const Frame& frame, const std::string& message) {
    // Leaves before any text is built, so warnings past the cap cost little.
    if (!warningSink && warningCount > lastPrintedWarning)
        return;
    std::string objectName = frame.object ? frame.object->name.str() : std::string("?");
    std::string nodePath = frame.node ? frame.node->pathName() : std::string("?");
    if (warningSink) {
        // Lines given to a sink do not raise the count, so they use up none of the printed ones.
        ForeignRun ran;
        warningSink("script warning: " + message + " (" + objectName + " in " + nodePath + ")");
        return;
    }
    ++warningCount;
    std::fprintf(stderr, "script warning: %s (%s in %s)\n", message.c_str(), objectName.c_str(),
                 nodePath.c_str());
}

int32_t printedWarningCount() {
    return warningCount;
}

void setPrintedWarningCount(int32_t count) {
    warningCount = count;
}

void traceCallSwitched(const char* kind, const UObject* object, const UFunction* function) {
    // The environment is read once; later changes to HV_TRACE have no effect while the switch is 0
    // or 1.
    if (traceSwitch < 0)
        traceSwitch = std::getenv("HV_TRACE") != nullptr ? 1 : 0;
    if (traceSwitch > 0)
        printTraceLine(kind, object, function);
}

void printTraceLine(const char* kind, const UObject* object, const UFunction* function) {
    // Two spaces per running body, so depth 3 indents by 6; a negative depth counts as 0.
    int indent = 2 * std::max(vmGlobals().callDepth, 0);
    std::string objectName = object ? object->name.str() : std::string("None");
    std::fprintf(stderr, "%*s%s %s.%s\n", indent, "", kind, objectName.c_str(), function->pathName().c_str());
}

} // namespace hv::vm
