#pragma once

#include "vm/fast/VerifiedCode.h"

// `&&` and `||` whose operands are comparisons of locals, constants, int operators of those and elements by
// such indices, laid out once their code is verified (AndOrPayload), read in place by the conditional jumps
// they are the condition of; and assignments of such leaves to such elements (StorePayload).
namespace hv::verified {

// Gives each verified `&&` and `||` with such an operand its comparisons (AndOrTests), kept in the code's own
// table (VerifiedCode::andOrTests).
void layOutConditionTests(VerifiedCode& verified);

// Gives each verified assignment to an element of a local or instance array by an int local or an int
// operator, of a constant, a local or such an element of its size, its store (ElementStore), kept in the
// code's own table (VerifiedCode::elementStores).
void layOutElementStores(VerifiedCode& verified);

} // namespace hv::verified
