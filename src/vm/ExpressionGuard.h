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
inline int expressionNesting = 0;
inline uintptr_t outermostExpression = 0;

// Counts one expression (or one verified function body, whose expressions nest a bounded depth) as
// running for its lifetime, and throws when the stack used since the outermost one is over the bound.
class ExpressionGuard {
public:
    explicit ExpressionGuard(const Frame& frame) {
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        if (expressionNesting == 0)
            outermostExpression = here;
        else if (outermostExpression > here && outermostExpression - here > maxExpressionStack)
            throwBytecodeFault(frame, "bytecode nesting too deep");
        ++expressionNesting;
    }
    ~ExpressionGuard() { --expressionNesting; }
    ExpressionGuard(const ExpressionGuard&) = delete;
    ExpressionGuard& operator=(const ExpressionGuard&) = delete;
};

} // namespace hv
