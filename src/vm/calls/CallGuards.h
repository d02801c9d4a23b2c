#pragma once

#include "core/Frame.h"
#include "core/UFunction.h"
#include "core/UObject.h"
#include "vm/VmGlobals.h"

#include <cstdint>

namespace hv {

// The frame a function's body runs in on the object over its locals block, called from `caller`.
[[gnu::always_inline]] inline Frame bodyFrame(Frame& caller, UObject* object, UFunction* function, uint8_t* locals,
                                              const void* verified) {
    Frame body;
    body.object = object;
    body.node = function;
    body.code = function->code.data();
    body.locals = locals;
    body.previous = &caller;
    body.verified = verified;
    return body;
}

// A script body starts only while at most this many bodies run, so one more than this can run nested.
inline constexpr int32_t maxCallDepth = 250;
// The bound in force. Only fuzzing lowers it: a fault deep in a chain of calls unwinds every body's frames.
inline int32_t callDepthLimit = maxCallDepth;
inline constexpr const char* recursionMessage = "Infinite script recursion (250 calls) detected";

// Counts a script body as running for the guard's lifetime and, for a singular function, marks the
// object as running one. Both are undone however the body ends.
class BodyGuard {
public:
    BodyGuard(UObject* object, const UFunction* function) {
        if (function->functionFlags & FunctionFlags::Singular) {
            singularObject_ = object;
            object->inSingular = 1;
        }
        ++vmGlobals().callDepth;
    }
    ~BodyGuard() {
        --vmGlobals().callDepth;
        if (singularObject_)
            singularObject_->inSingular = 0;
    }
    BodyGuard(const BodyGuard&) = delete;
    BodyGuard& operator=(const BodyGuard&) = delete;

private:
    UObject* singularObject_ = nullptr;
};

// Counts a script body that is no singular function as running for the guard's lifetime.
class CallDepthGuard {
public:
    CallDepthGuard() { ++vmGlobals().callDepth; }
    ~CallDepthGuard() { --vmGlobals().callDepth; }
    CallDepthGuard(const CallDepthGuard&) = delete;
    CallDepthGuard& operator=(const CallDepthGuard&) = delete;
};

} // namespace hv
