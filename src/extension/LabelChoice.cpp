/*
 * Picks the next label of a Random Label event, either at random or by stepping through the labels
 * in order. The event's progress lives in the caller's LabelCycle, while the random generator is
 * shared by the process and can be reset to repeat its draws.
 */
#include "extension/LabelChoice.h"

#include <optional>

namespace hv::extension {

namespace {

std::optional<std::mt19937>& sharedGenerator() {
    static std::optional<std::mt19937> generator;
    return generator;
}

uint32_t cycleStep(LabelCycle& cycle, uint32_t count) {
    // A negative index counts as 0; the next one is taken in 64 bits so that it cannot overflow.
    const int64_t i = cycle.cycleIndex < 0 ? 0 : cycle.cycleIndex;
    // With 3 labels, indexes 0 and 1 advance; 2 returns the last label, marks the cycle done and
    // wraps to 0.
    if (i + 1 >= count) {
        cycle.labelsCycled = true;
        cycle.cycleIndex = 0;
    } else {
        cycle.cycleIndex = static_cast<int32_t>(i + 1);
    }
    return static_cast<uint32_t>(i % count);
}

} // namespace

uint32_t chooseLabel(LabelCycle& cycle, uint32_t count, std::mt19937& generator) {
    const auto randomChoice = [&] { return static_cast<uint32_t>(generator()) % count; };
    if (!cycle.cycleEvents)
        return randomChoice();
    if (cycle.labelsCycled) {
        // A finished single cycle stays on the last label.
        if (cycle.cycleOnce)
            return count - 1;
        if (cycle.cycleRandom)
            return randomChoice();
    }
    return cycleStep(cycle, count);
}

std::mt19937& labelGenerator() {
    std::optional<std::mt19937>& generator = sharedGenerator();
    if (!generator)
        generator.emplace(12345u);
    return *generator;
}

void resetLabelGenerator() {
    sharedGenerator().reset();
}

} // namespace hv::extension
