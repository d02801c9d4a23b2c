#pragma once

#include "core/BytecodeError.h"
#include "core/Frame.h"

#include <cstdint>

namespace hv {

// Expressions nest inside each other, across script calls and natives that evaluate their arguments, and
// code from a file may nest without end. The interpreter counts the levels of the expressions running, from
// the outermost, and refuses the expression one level past this bound. Both ways of running code keep the
// same count (the checked way one level per expression, the verified way as VerifiedOps.cpp says), so that
// code nesting without end is stopped at the same expression either way. Well-formed code nests at most
// 65 levels in a statement, and a chain of script calls to the call limit (251 bodies) fits at up to 6
// levels a body.
inline constexpr int maxExpressionLevels = 1536;
// The bound in force. Only fuzzing lowers it: an input that nests without end unwinds a frame per level
// when it is stopped, and at the full bound that unwinding is most of what such an input costs.
inline int expressionLevelLimit = maxExpressionLevels;
// The stack that the frames from the outermost expression or body running to the innermost may take: a
// backstop for code whose levels take more stack than the interpreter's own. A level takes up to about
// 3.3 KB in the sanitizer build (a call evaluating its arguments), so that the count is met first.
inline constexpr uintptr_t maxExpressionStack = uintptr_t{6} << 20;
// The level of the innermost expression running; 0 while none runs.
inline int expressionLevel = 0;
// The frame of the outermost expression or body that began while no expression ran.
inline uintptr_t outermostFrame = 0;

// Throws when the stack used since the outermost expression or body is over its bound; notes the frame
// as the outermost while no expression runs.
[[gnu::always_inline]] inline void checkExpressionStack(const Frame& frame, uintptr_t here) {
    if (expressionLevel == 0)
        outermostFrame = here;
    else if (outermostFrame > here && outermostFrame - here > maxExpressionStack)
        throwBytecodeFault(frame, "bytecode nesting too deep");
}

// Counts one expression run the checked way as one level for its lifetime, and throws when that level is
// past the bound or the stack is.
class ExpressionGuard {
public:
    explicit ExpressionGuard(const Frame& frame) : saved_(expressionLevel) {
        if (saved_ >= expressionLevelLimit)
            throwBytecodeFault(frame, "bytecode nesting too deep");
        checkExpressionStack(frame, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
        expressionLevel = saved_ + 1;
    }
    ~ExpressionGuard() { expressionLevel = saved_; }
    ExpressionGuard(const ExpressionGuard&) = delete;
    ExpressionGuard& operator=(const ExpressionGuard&) = delete;

private:
    int saved_;
};

// Raises the level by `levels` for its lifetime: a verified expression runs its sub-expressions, its call or
// its native at its own level, as the checked way's guard would have counted it. The bound needs no test
// here: a verified expression runs only where all its levels fit.
class ExpressionLevel {
public:
    explicit ExpressionLevel(int levels = 1) : saved_(expressionLevel) { expressionLevel = saved_ + levels; }
    ~ExpressionLevel() { expressionLevel = saved_; }
    ExpressionLevel(const ExpressionLevel&) = delete;
    ExpressionLevel& operator=(const ExpressionLevel&) = delete;

private:
    int saved_;
};

// True when `levels` more levels than those running stay within the bound: a verified expression whose
// sub-expressions nest that deep runs where they all fit, else the checked way, which stops at the level
// past the bound.
inline bool levelsFit(int levels) { return levels <= expressionLevelLimit - expressionLevel; }

// Keeps the level a verified body began at for its lifetime (its statements run one level below the
// expression that called it, however one ends) and checks the stack it begins on.
class VerifiedBodyGuard {
public:
    explicit VerifiedBodyGuard(const Frame& frame) : saved_(expressionLevel) {
        checkExpressionStack(frame, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    }
    ~VerifiedBodyGuard() { expressionLevel = saved_; }
    VerifiedBodyGuard(const VerifiedBodyGuard&) = delete;
    VerifiedBodyGuard& operator=(const VerifiedBodyGuard&) = delete;

private:
    int saved_;
};

} // namespace hv
