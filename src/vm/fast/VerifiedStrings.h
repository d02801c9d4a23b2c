#pragma once

#include "vm/fast/VerifiedCode.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The string natives run fused (VerifiedStrings.cpp): their operands read without the native's own
// dispatch, local strings and constant texts read in place where nothing after them can change them, and
// the result written straight into the caller's storage.
namespace hv::verified {

enum StringOperation : uint8_t {
    StringConcat = 1, // $
    StringConcatSpace, // @
    StringLess,
    StringGreater,
    StringLessEqual,
    StringGreaterEqual,
    StringEqual,
    StringNotEqual,
    StringAlike, // ~=
    StringLength, // Len
    StringFind, // InStr
    StringMid,
    StringLeft,
    StringRight,
    StringCaps,
    StringChr,
    StringAsc,
};

// The StringOperation of the system native with that number, when `native` is that system native; 0
// otherwise.
uint8_t stringOperation(uint32_t nativeIndex, NativeFunction native);

// The verifier's walk, for a fused form's build: the operand at a code offset verified against storage of
// a type (null: it runs the checked way), and the end of the expression at an offset (none: unknown).
using OperandAt = std::function<const VerifiedOp*(size_t offset, const ResultType& type)>;
using ExpressionEndAt = std::function<std::optional<size_t>(size_t offset)>;

// Makes the native op whose operands begin at `args` a fused string op, when they end with the
// end-of-parameters token; leaves it as it is otherwise.
void fuseString(VerifiedOp& op, const std::vector<uint8_t>& code, size_t args, uint8_t operation,
                const OperandAt& operandAt, const ExpressionEndAt& endAt);

// A string native of StringOperation, with the system native's results.
void fusedString(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);

} // namespace hv::verified
