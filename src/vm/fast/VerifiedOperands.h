#pragma once

// Reading the operands of a fused native in the native's order, shared by the fused forms outside
// VerifiedOps.cpp (VerifiedStrings.cpp, VerifiedRotators.cpp).

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UStruct.h"
#include "vm/fast/VerifiedCode.h"
#include "vm/fast/VerifiedLocals.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/interpreter/Interpreter.h"

namespace hv::verified {

// True while the op's layouts and bytes are as verified.
inline bool holds(const VerifiedOp& op) {
    return op.layoutCount == structLayoutCount && intact(op);
}

// True while a sub-expression the op runs itself holds: one with a fixed end lies in the op's own
// comparison (VerifiedOp::direct), which has held; any other is compared here.
inline bool directHolds(const VerifiedOp& sub) {
    return sub.layoutCount == structLayoutCount && (sub.next || intact(sub));
}

// The operand at the frame's position: `sub`, a direct sub-expression verified at `at`, where the position
// is there and it holds; else the checked way, from wherever the operand before left the position, as the
// native reads it.
inline void readOperandAt(const VerifiedOp* sub, const uint8_t* at, const ResultType& type, Frame& frame,
                          void* value) {
    if (frame.code == at && sub && directHolds(*sub)) {
        // A local nests nothing: read in place.
        if (sub->run == localVariable)
            readLocal(*sub, frame, value);
        else
            sub->run(*sub, frame, frame.object, value, type);
    } else {
        stepFrame(frame, frame.object, value, type);
    }
}

// Closes the parameter list as the native does: past the end-of-parameters token `next` follows, where
// the operands left the position before it, else as Frame::endParameters.
inline void endOperands(Frame& frame, const uint8_t* next) {
    const uint8_t* parametersEnd = next - 1;
    if (frame.code == parametersEnd && *parametersEnd == token::EndOfParameters)
        frame.code = next;
    else
        frame.endParameters();
}

} // namespace hv::verified
