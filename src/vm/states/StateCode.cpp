// The runner of state code.

#include "core/UObject.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/RunCode.h"
#include "vm/natives/NativeWatch.h"
#include "vm/states/States.h"

#include <cstdio>
#include <exception>

namespace hv {

namespace {

// State changes one run of state code follows; the next one ends the run.
constexpr int maxStateChangesPerRun = 4;

// Marks the object's state code as running for the guard's lifetime.
class RunningFlag {
public:
    explicit RunningFlag(StateFrame& frame) : frame_(frame) { frame_.running = 1; }
    ~RunningFlag() { frame_.running = 0; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    StateFrame& frame_;
};

void runStatements(UObject* object, StateFrame& frame) {
    const UState* state = frame.state;
    int changes = 0;
    while (frame.code && frame.latentAction == 0) {
        if (object->pendingKill)
            return;
        if (!codeRemains(frame)) {
            frame.code = nullptr;
            return;
        }
        runStatement(frame);
        if (frame.state != state) {
            if (++changes > maxStateChangesPerRun)
                return;
            state = frame.state;
        }
    }
}

} // namespace

void runStateCode(UObject* object) {
    if (vm::nativeWatch.stateCode) [[unlikely]] {
        vm::nativeWatch.stateCode(object);
        return;
    }
    runStateCodeUnwatched(object);
}

void runStateCodeUnwatched(UObject* object) {
    StateFrame* frame = object ? object->stateFrame.get() : nullptr;
    if (!frame || !frame->code || frame->latentAction != 0 || frame->running || object->pendingKill)
        return;
    vm::enterFromNative();
    frame->object = object; // the frame's code runs against its owner, however the frame was made
    RunningFlag running(*frame);
    CurrentFrameScope current(frame);
    try {
        runStatements(object, *frame);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "script error in state code of %s: %s\n", object->name.c_str(), e.what());
        frame->code = nullptr;
    }
}

} // namespace hv
