#pragma once

#include <random>

namespace hv {

// The AI layer's process-wide state, in one record that resetAiState clears: its generators start again
// from their seeds, so that runs in one process repeat.
struct AiState {
    std::mt19937 sightRandom{777};      // the corners pawn sight tries (ai/PawnSenses.h)
    std::mt19937 obstacleRandom{31337}; // the side a pawn steps to past an obstacle (ai/ObstacleMoves.h)
};

AiState& aiState();

// The record back to its state before start-up. The runtime reset runs it (the AI layer adds it to the
// layer resets).
void resetAiState();

} // namespace hv
