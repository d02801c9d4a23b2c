#pragma once

#include "vm/fast/VerifiedCode.h"

#include <cstdint>

// Word trees (VerifiedOp::wordTree) and rotator trees (TreePayload) laid out flat once their code
// is verified, run by evalWordTree and fusedRotator.
namespace hv::verified {

// The most operators a tree lays out; a larger tree runs through its operators' handlers.
inline constexpr uint8_t maxWordSteps = 32;

// The operators of the tree the fused operator heads, counting itself, when its operands are word-tree
// leaves or such operators (TreePayload::wordStepCount of each).
uint8_t wordStepsOf(const VerifiedOp& op);

// Marks a fused rotator operator as the head of a rotator tree (it holds a TreePayload) when its operands
// are leaves a flat tree reads in place or such rotator operators giving a rotator, and an operand it changes
// in place is a local or instance variable that holds a rotator.
void markRotatorTree(VerifiedOp& op);

// Lays out every word tree of the verified code as flat steps (TreePayload::wordSteps), kept in the code's
// own table (VerifiedCode::wordSteps).
void layOutWordTrees(VerifiedCode& verified);

} // namespace hv::verified
