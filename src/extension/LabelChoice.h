#pragma once

#include <cstdint>
#include <random>

namespace hv::extension {

// The cycling state of a Random Label event, as its script properties hold it.
struct LabelCycle {
    bool cycleEvents = false;
    bool cycleOnce = false;
    bool cycleRandom = false;
    bool labelsCycled = false;
    int32_t cycleIndex = 0;
};

// The index of the label a Random Label event with `count` labels (at least one) gives next, advancing the
// cycle; random choices draw one output of the generator.
uint32_t chooseLabel(LabelCycle& cycle, uint32_t count, std::mt19937& generator);

// The generator all Random Label events share, seeded 12345 on first use.
std::mt19937& labelGenerator();

// Seeds the shared generator afresh, as on its first use.
void resetLabelGenerator();

} // namespace hv::extension
