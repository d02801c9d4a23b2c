#pragma once

#include "core/NativeFunction.h"
#include "vm/CodeGeneration.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace hv {

class UFunction;
struct Frame;

// Native indexes run from 0 to 4095.
inline constexpr int32_t nativeSlotCount = 4096;

// The virtual machine's process-wide record: the native table by index, what runs now, and the counters
// that stop runaway scripts. Nothing in it needs a constructor, so that it is there before any code runs
// and reading it costs no first-use check.
struct VmGlobals {
    std::array<NativeFunction, nativeSlotCount> natives{};     // by native index
    std::array<UFunction*, nativeSlotCount> nativeFunctions{}; // the function last resolved per index
    UFunction* currentNative = nullptr; // written just before every native is entered
    Frame* currentFrame = nullptr;      // the innermost frame whose code runs; null when no script runs
    void* world = nullptr;              // the world the host runs code for now (opaque); null outside one
    int32_t callDepth = 0;              // script function bodies running
    int32_t assertionFailureCount = 0;
    int32_t runawayCount = 0; // jumps since the counter was last set to 0
};

inline constinit VmGlobals vmGlobalsRecord{};

inline VmGlobals& vmGlobals() {
    return vmGlobalsRecord;
}

// The VM's records looked up by name, made on first use.
struct VmNameRecords {
    std::unordered_map<std::string, NativeFunction> nativesByName; // "class.function", lower case
    std::set<std::string> reportedUnimplemented;
};
VmNameRecords& vmNameRecords();

// Makes a frame the current one for its lifetime and restores the frame that was current before.
class CurrentFrameScope {
public:
    explicit CurrentFrameScope(Frame* frame) : saved_(vmGlobals().currentFrame) { vmGlobals().currentFrame = frame; }
    ~CurrentFrameScope() { vmGlobals().currentFrame = saved_; }
    CurrentFrameScope(const CurrentFrameScope&) = delete;
    CurrentFrameScope& operator=(const CurrentFrameScope&) = delete;

private:
    Frame* saved_;
};

namespace vm {

// Sets the runaway counter and the call depth to 0; the world runs it at the start of every tick.
void resetTickCounters();

// Native code is about to start script code. When no script runs (no current frame, call depth 0) the
// runaway counter starts again at 0, so that its limit applies to each call from native code and not to
// a whole editing session, in which no world ticks.
void enterFromNative();

// Failed script assertions since start.
int32_t assertionFailures();

} // namespace vm

} // namespace hv
