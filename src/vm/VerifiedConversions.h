#pragma once

#include "vm/VerifiedCode.h"

// The verified forms of the int and float conversions a float counter needs (VerifiedConversions.cpp).
namespace hv::verified {

// Makes an assignment to a 4-byte local whose value is a float local as an int or an int local as a float
// (`I = F;`, `F = I;`) a convertedAssignment, its value's bytes compared with its own.
void fuseConvertedAssignment(VerifiedOp& assignment);

// convertedAssignment: the value read, converted as the conversion token converts it and stored, with the
// frame left as the assignment and its value leave it.
void convertedAssignment(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);

} // namespace hv::verified
