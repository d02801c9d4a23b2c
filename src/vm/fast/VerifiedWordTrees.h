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

// A 4-byte element of a local or instance array whose index is a word tree of int arithmetic (`Keys[J - 1]`,
// `Grid[Y * 16 + X]`): a leaf of a word tree (not of a step's operand), its index read as a tree of its own.
bool treeIndexedLeaf(const VerifiedOp& operand);

// A byte element of a local or instance array by an int local converted to int (`Composite[I]` compared with
// an int): a leaf of a word tree (not of a step's operand), read as the element's zero-extended byte.
bool byteElementLeaf(const VerifiedOp& operand);

// Marks a fused rotator operator as the head of a rotator tree (it holds a TreePayload) when its operands
// are leaves a flat tree reads in place or such rotator operators giving a rotator, and an operand it changes
// in place is a local or instance variable that holds a rotator.
void markRotatorTree(VerifiedOp& op);

// Lays out every word tree of the verified code as flat steps (TreePayload::wordSteps), kept in the code's
// own table (VerifiedCode::wordSteps).
void layOutWordTrees(VerifiedCode& verified);

} // namespace hv::verified
