#pragma once

#include "core/BytecodeError.h"
#include "core/Frame.h"

#include <cstdint>

namespace hv {

// Expressions nest inside each other, across script calls and natives that evaluate their arguments.
// Well-formed code nests a few levels per statement and at most 251 script calls run at once; code from
// a file may nest without end. The interpreter therefore bounds the stack it uses: the frames from the
// outermost expression running to the innermost may take this many bytes, whatever the size of each.
inline constexpr uintptr_t maxExpressionStack = uintptr_t{3} << 20;
// What verified bodies may add above the outermost expression: their expressions nest no deeper than a
// load allows, but they call each other up to the script call limit.
inline constexpr uintptr_t maxVerifiedStack = uintptr_t{1} << 20;
inline int expressionNesting = 0;
// The frame of the outermost expression running; 0 while none runs (only verified bodies, or nothing).
inline uintptr_t outermostExpression = 0;
// The frame of the outermost expression or verified body running.
inline uintptr_t outermostFrame = 0;

// Counts one expression as running for its lifetime, and throws when the stack used since the outermost
// one is over the bound.
class ExpressionGuard {
public:
    explicit ExpressionGuard(const Frame& frame) {
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        if (expressionNesting == 0)
            outermostFrame = here;
        checkFrames(frame, here);
        if (outermostExpression == 0) {
            outermostExpression = here;
            base_ = true;
        } else if (outermostExpression > here && outermostExpression - here > maxExpressionStack) {
            throwBytecodeFault(frame, "bytecode nesting too deep");
        }
        ++expressionNesting;
    }
    ~ExpressionGuard() {
        --expressionNesting;
        if (base_)
            outermostExpression = 0;
    }
    ExpressionGuard(const ExpressionGuard&) = delete;
    ExpressionGuard& operator=(const ExpressionGuard&) = delete;

protected:
    struct Body {};
    // A verified body is no expression (a checked body is a loop over statements that holds no guard),
    // so that its own frames are left out of the expression measure: code that nests without end runs
    // into the bound at the same position either way. It still counts towards the bound on all frames,
    // as its expressions recurse without a guard of their own.
    ExpressionGuard(const Frame& frame, Body) {
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        if (expressionNesting == 0)
            outermostFrame = here;
        checkFrames(frame, here);
        ++expressionNesting;
    }

private:
    static void checkFrames(const Frame& frame, uintptr_t here) {
        if (outermostFrame > here && outermostFrame - here > maxExpressionStack + maxVerifiedStack)
            throwBytecodeFault(frame, "bytecode nesting too deep");
    }

    bool base_ = false; // it is the outermost expression
};

// Counts one verified function body as running for its lifetime.
class VerifiedBodyGuard : public ExpressionGuard {
public:
    explicit VerifiedBodyGuard(const Frame& frame) : ExpressionGuard(frame, Body{}) {}
};

} // namespace hv
