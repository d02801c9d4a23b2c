#pragma once

#include "vm/fast/VerifiedCode.h"
#include "vm/fast/VerifiedStrings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The rotator operators run fused (VerifiedRotators.cpp), as the vector ones are (fusedVector): both
// operands with a fixed end, read without the native's own dispatch.
namespace hv::verified {

enum RotatorOperation : uint8_t {
    RotatorEqual = 1,
    RotatorNotEqual,
    RotatorScale,     // rotator * float
    RotatorScaleLeft, // float * rotator
    RotatorDivide,    // rotator / float
    RotatorAdd,
    RotatorSubtract,
    // In place on the first operand, as `*=`, `/=`, `+=` and `-=` change it.
    RotatorScaleAssign,
    RotatorDivideAssign,
    RotatorAddAssign,
    RotatorSubtractAssign,
};

// The RotatorOperation of the system native with that number, when `native` is that system native; 0
// otherwise.
uint8_t rotatorOperation(uint32_t nativeIndex, NativeFunction native);

// Makes the native op whose operands begin at `args` a fused rotator op, when both operands are verified
// with a fixed end and the end-of-parameters token follows them; leaves it as it is otherwise.
void fuseRotator(VerifiedOp& op, const std::vector<uint8_t>& code, size_t args, uint8_t operation,
                 const OperandAt& operandAt);

void fusedRotator(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);

} // namespace hv::verified
