/*
 * Drives the song clock and mixes the channels into the output. render cuts the request into
 * chunks that end at tick boundaries; each tick runs a row or its running effects, refreshes every
 * channel's gains and pitch, and may move on to another row. Order, row and tick are shared state:
 * row effects only note a wanted jump, break or loop, and advanceRow carries it out when the row's
 * last tick is done.
 */
#include "audio/ItPlayer.h"

#include <algorithm>
#include <cmath>

namespace hv::audio {

// Twelve notes double the rate: note 72 with a c5Speed of 8363 gives 16726.
double itNoteFrequency(int note, double c5Speed) { return std::exp2(double(note - 60) / 12.0) * c5Speed; }

// A rate of 0 would make every tick zero frames long; the audio system never asks for one.
ItPlayer::ItPlayer(std::shared_ptr<const ItModule> module, uint32_t outputRate)
    : module_(std::move(module)), outputRate_(std::max<uint32_t>(outputRate, 1)) {
    restart(0);
}

void ItPlayer::render(float* out, uint64_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    uint64_t index = 0;
    while (index < frames) {
        if (samplesToTick_ <= 0.0) {
            tick();
            // Adding instead of assigning carries the fraction over, so the tempo does not drift.
            // At 44100 Hz and tempo 130 a tick is 848.08 frames: the first takes 849, the next
            // 848.
            samplesToTick_ += double(outputRate_) * 2.5 / double(tempo_);
        }
        const uint64_t chunk = std::max<uint64_t>(std::min<uint64_t>(frames - index, uint64_t(std::ceil(samplesToTick_))), 1);
        for (ItChannel& channel : channels_)
            if (channel.active)
                renderChannel(channel, out + 2 * index, chunk);
        index += chunk;
        samplesToTick_ -= double(chunk);
    }
}

void ItPlayer::resetSongDefaults() {
    speed_ = module_->initialSpeed == 0 ? 1 : module_->initialSpeed;
    tempo_ = std::max<int32_t>(module_->initialTempo, 32);
    for (size_t c = 0; c < channels_.size(); ++c) {
        const int32_t pan = module_->channelPan[c];
        // Pan 32 becomes 16384, the centre. 64 * 512 would be 32768 and set the surround bit,
        // hence 32512; values above 64 do set that bit.
        channels_[c].pan = pan > 64 ? 0xA000 : pan == 64 ? 32512 : pan * 512;
    }
}

const ItPattern* ItPlayer::currentPattern() const {
    if (order_ < 0 || size_t(order_) >= module_->orders.size())
        return nullptr;
    const uint8_t entry = module_->orders[size_t(order_)];
    return entry < module_->patterns.size() ? &module_->patterns[entry] : nullptr;
}

// Steps to the next order that names a pattern, wrapping at the end or a 255 entry; every pass through
// order 0 restores the song's speed, tempo and pans, so the song loops as it began.
void ItPlayer::seekValidOrder() {
    const auto& orders = module_->orders;
    const auto ends = [&](int32_t o) { return o < 0 || size_t(o) >= orders.size() || orders[size_t(o)] == 255; };
    if (ends(order_))
        order_ = 0;
    // The bound ends the search when no order names a usable pattern; without it such a list would
    // spin forever.
    for (size_t steps = 0; steps <= orders.size() + 1; ++steps) {
        if (order_ == 0)
            resetSongDefaults();
        if (!orders.empty() && orders[size_t(order_)] <= 253 && orders[size_t(order_)] < module_->patterns.size())
            return;
        ++order_;
        if (ends(order_))
            order_ = 0;
    }
    order_ = 0;
}

void ItPlayer::restart(int32_t order) {
    channels_.fill(ItChannel{});
    // The defaults come before rewind, which copies the speed into the length of the first row.
    resetSongDefaults();
    rewind(order);
}

// Unlike restart, this keeps the channels' effect memories, and also speed, tempo and pans unless
// the search passes order 0.
void ItPlayer::jumpToSection(int32_t order) { rewind(order); }

void ItPlayer::rewind(int32_t order) {
    for (ItChannel& channel : channels_) {
        channel.active = false;
        channel.loopStartRow = channel.loopCount = 0;
    }
    row_ = tick_ = patternDelay_ = 0;
    breakRow_ = jumpOrder_ = -1;
    order_ = std::max(order, 0);
    ticksThisRow_ = speed_;
    // Zero makes the next render call start with a tick, and so with the new row.
    samplesToTick_ = 0.0;
    seekValidOrder();
}

void ItPlayer::tick() {
    if (tick_ == 0) {
        patternDelay_ = 0;
        processRow();
        // Computed after the row has run, so a speed set on this row already counts: speed 6 with
        // a delay of 2 lasts 18 ticks.
        ticksThisRow_ = (patternDelay_ + 1) * speed_;
    } else {
        for (size_t c = 0; c < channels_.size(); ++c)
            if (columnEnabled(c))
                tickEffect(channels_[c]);
    }
    // Every sounding column follows its envelopes, disabled ones too.
    for (ItChannel& channel : channels_) {
        if (channel.active && channel.sample)
            updateChannel(channel);
        else
            channel.gainLeft = channel.gainRight = 0.0f;
    }
    if (++tick_ >= ticksThisRow_) {
        tick_ = 0;
        advanceRow();
    }
}

void ItPlayer::advanceRow() {
    // A row loop wins over a jump or break on the same row; processRow clears those before the
    // next row.
    if (loopRow_ >= 0) {
        row_ = loopRow_;
        loopRow_ = -1;
        return;
    }
    const auto clearLoops = [this] {
        for (ItChannel& channel : channels_)
            channel.loopStartRow = channel.loopCount = 0;
    };
    if (jumpOrder_ < 0 && breakRow_ < 0) {
        ++row_;
        if (const ItPattern* pattern = currentPattern(); pattern && row_ < pattern->rows)
            return;
        row_ = 0;
        ++order_;
        seekValidOrder();
        clearLoops();
        return;
    }
    // A jump to order 5 with a break to row 10 lands on both. A break alone goes to the next
    // order, and a jump alone starts at row 0.
    order_ = jumpOrder_ >= 0 ? jumpOrder_ : order_ + 1;
    seekValidOrder();
    row_ = std::max(breakRow_, 0);
    // The break row was chosen without knowing the target pattern, so a row past its end falls
    // back to 0.
    if (const ItPattern* pattern = currentPattern(); !pattern || row_ >= pattern->rows)
        row_ = 0;
    clearLoops();
}

} // namespace hv::audio
