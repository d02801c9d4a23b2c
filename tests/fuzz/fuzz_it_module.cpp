// Loads arbitrary bytes as an "IMPM" module. A module that loads must be whole: every pattern holds all
// its rows of cells or none (a pattern the file does not store), cells are normalised for the player,
// envelopes keep at most ten nodes, a sample's loop lies inside its data, and the totals stay under the
// loader's bounds.
#include "audio/ItModule.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

bool normalised(const hv::audio::ItCell& cell) {
    const bool note = cell.note < 120 || cell.note == 253 || cell.note == 255 || cell.note == hv::audio::itNoNote;
    const bool volume = cell.volume <= 64 || cell.volume == hv::audio::itNoVolume;
    return note && volume && cell.command <= 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::audio::ItModule module;
    if (!module.load(std::span<const uint8_t>(data, size)))
        return 0;
    if (module.orders.empty())
        std::abort();
    uint64_t cells = 0, frames = 0;
    for (const auto& pattern : module.patterns) {
        if (!pattern.cells.empty() && pattern.cells.size() != size_t(pattern.rows) * hv::audio::itColumns)
            std::abort();
        cells += pattern.cells.size();
        for (const auto& cell : pattern.cells)
            if (!normalised(cell))
                std::abort();
    }
    for (const auto& instrument : module.instruments)
        for (const auto* envelope : {&instrument.volumeEnvelope, &instrument.panEnvelope, &instrument.pitchEnvelope})
            if (envelope->nodes.size() > hv::audio::itMaxEnvelopeNodes || (envelope->nodes.empty() && envelope->flags))
                std::abort();
    for (const auto& sample : module.samples) {
        frames += sample.data.size();
        if (sample.loops() && !(sample.loopBegin < sample.loopEnd && sample.loopEnd <= sample.data.size()) &&
            sample.hasData())
            std::abort();
    }
    if (cells > hv::audio::maxItCells || frames > hv::audio::maxItSampleFrames)
        std::abort();
    return 0;
}
