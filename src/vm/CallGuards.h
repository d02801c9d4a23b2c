#pragma once

#include <cstdint>

namespace hv {

class UFunction;
class UObject;

// A script body starts only while at most this many bodies run, so one more than this can run nested.
inline constexpr int32_t maxCallDepth = 250;
inline constexpr const char* recursionMessage = "Infinite script recursion (250 calls) detected";

// Counts a script body as running for the guard's lifetime and, for a singular function, marks the
// object as running one. Both are undone however the body ends.
class BodyGuard {
public:
    BodyGuard(UObject* object, const UFunction* function);
    ~BodyGuard();
    BodyGuard(const BodyGuard&) = delete;
    BodyGuard& operator=(const BodyGuard&) = delete;

private:
    UObject* singularObject_ = nullptr;
};

} // namespace hv
