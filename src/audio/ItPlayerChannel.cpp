/*
 * Turns a channel's musical state into sound in two stages. Once per tick, updateChannel steps the
 * envelopes and fade-out and combines them with volume, pan and vibrato into target gains and an
 * output frequency. renderChannel then uses these for each frame until the next tick, moving
 * through the sample with interpolation and loop handling and adding the result to the output.
 * Both change the channel as they go, so calling either one twice advances the sound twice.
 */
#include "audio/ItPlayer.h"

#include "audio/VoiceParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hv::audio {

// The value is taken at the present position before that moves. A disabled or empty envelope gives
// the fallback and leaves the position alone.
int32_t ItPlayer::envelopeValue(const ItEnvelope& envelope, ItChannel& channel, int k, int32_t fallback,
                                int32_t scale) {
    const auto& nodes = envelope.nodes;
    if (!envelope.enabled() || nodes.empty())
        return fallback;
    const int32_t position = channel.envelopePosition[size_t(k)];
    // No lower clamp: a negative node stays negative.
    const auto y = [&](size_t i) { return std::min<int32_t>(scale * nodes[i].value, 32767); };
    int32_t value = position < nodes.front().tick ? y(0) : y(nodes.size() - 1);
    // With nodes 64 at tick 0 and 0 at tick 10, scale 512 and position 5, the ends are 32767 and 0
    // and the result is 16384. Two nodes on the same tick take the later value, which avoids a
    // division by zero.
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const int32_t t0 = nodes[i].tick, t1 = nodes[i + 1].tick;
        if (t0 <= position && position <= t1) {
            // The product needs more than 32 bits for far nodes; the quotient is the same integer.
            value = t0 == t1 ? y(i + 1)
                             : int32_t(y(i) + int64_t(position - t0) * (y(i + 1) - y(i)) / (t1 - t0));
            break;
        }
    }
    const int32_t next = position + 1;
    int32_t& moved = channel.envelopePosition[size_t(k)];
    moved = next;
    const auto valid = [&](uint8_t a, uint8_t b) { return a < nodes.size() && b < nodes.size(); };
    // While the key is held, a valid sustain range hides the ordinary loop. If both ends are the
    // same node, the position steps back to it every tick and the value holds.
    if ((envelope.flags & 4) && !channel.keyReleased && valid(envelope.sustainBegin, envelope.sustainEnd)) {
        if (nodes[envelope.sustainEnd].tick < next)
            moved = nodes[envelope.sustainBegin].tick;
    } else if ((envelope.flags & 2) && valid(envelope.loopBegin, envelope.loopEnd)) {
        if (nodes[envelope.loopEnd].tick < next)
            moved = nodes[envelope.loopBegin].tick;
    } else if (nodes.back().tick < next) {
        // Parks the position one tick past the last node, so it stops growing while the last value
        // goes on.
        moved = nodes.back().tick + 1;
    }
    return value;
}

void ItPlayer::updateChannel(ItChannel& channel) const {
    // The result goes to outputFrequency and leaves frequency as it was, so vibrato and the pitch
    // envelope do not pile up from tick to tick.
    double f = channel.frequency * std::exp2(double(channel.vibratoOffset) / 3072.0);
    int32_t d = channel.pan & 0x7FFF;
    int32_t level = 0;
    if (const ItInstrument* instrument = channel.instrument) {
        int32_t v = envelopeValue(instrument->volumeEnvelope, channel, 0, 32767, 512);
        const int32_t e = envelopeValue(instrument->panEnvelope, channel, 1, 0, 1024);
        const int32_t h = envelopeValue(instrument->pitchEnvelope, channel, 2, 0, 1);
        // The swing shrinks as the pan nears a side. From the centre, an envelope value of 16384
        // moves d by 8191 to 24575; at d = 0 it moves nothing.
        const int32_t t = e * (0x4000 - std::abs(d - 0x4000));
        d += ((t >> 15) * 32767) >> 15;
        if (!(instrument->pitchEnvelope.flags & 0x80))
            f *= std::exp2(double(h) / 24.0);
        // Scales to about 0.6. A full envelope gives 19685 here, the same factor the branch
        // without an instrument uses, so both modes play equally loud.
        v = (v * 19686) >> 15;
        if (channel.fading) {
            // A fadeOut of 64 takes 2048 off per tick: 15 ticks leave 2047, and the 16th silences
            // and stops the channel.
            const int32_t r = std::min<int32_t>(int32_t(instrument->fadeOut) * 32, 32767);
            if (r > channel.fadeVolume) {
                channel.fadeVolume = 0;
                channel.active = false;
                level = 0;
            } else {
                channel.fadeVolume -= r;
                level = (v * channel.fadeVolume) >> 15;
            }
        } else {
            level = (v * channel.fadeVolume) >> 15;
        }
    } else {
        level = (channel.fadeVolume * 19685) >> 15;
    }
    const int32_t g = (channel.volume * level) >> 15;
    // The envelope may push d out of range, and both table lookups need an index of 0..32767.
    const int32_t i = std::clamp(d, 0, 32767);
    const auto& table = panTable();
    channel.gainLeft = float((table[size_t(32767 - i)] * g) >> 15) / 32768.0f;
    channel.gainRight = float((table[size_t(i)] * g) >> 15) / 32768.0f;
    if (channel.pan & 0x8000)
        channel.gainRight = -channel.gainRight;
    channel.outputFrequency = f;
}

// Adds to out, so the caller clears the buffer first. A one-shot sample that ends returns early
// and leaves the remaining frames as they are.
void ItPlayer::renderChannel(ItChannel& channel, float* out, uint64_t frames) const {
    const ItSample* sample = channel.sample;
    if (!channel.active || !sample || !sample->hasData())
        return;
    const std::vector<float>& data = sample->data;
    const double n = double(data.size());
    const size_t last = data.size() - 1;
    const bool loops = sample->loops();
    const bool pingPong = loops && sample->pingPong();
    const double loopBegin = sample->loopBegin, loopEnd = sample->loopEnd;
    const double advance = double(channel.outputFrequency) / double(outputRate_);
    for (uint64_t i = 0; i < frames; ++i) {
        const double whole = std::floor(channel.position);
        const size_t j = whole <= 0.0 ? 0 : whole >= n ? last : size_t(whole);
        const double fr = channel.position - whole;
        const float s0 = data[std::min(j, last)];
        // The last frame of a loop blends towards the loop's start: with a loop of 100..200,
        // position 199.5 mixes frames 199 and 100.
        const size_t neighbour = loops && sample->loopEnd <= j + 1 ? sample->loopBegin : j + 1;
        const float s1 = data[std::min(neighbour, last)];
        // Gains move 1/64 of the remaining way per frame, which smooths the steps between ticks
        // that would otherwise click.
        channel.rampLeft += (channel.gainLeft - channel.rampLeft) / 64.0f;
        channel.rampRight += (channel.gainRight - channel.rampRight) / 64.0f;
        const float s = s0 + (s1 - s0) * float(fr);
        out[2 * i] += channel.rampLeft * s;
        out[2 * i + 1] += channel.rampRight * s;
        channel.position += channel.direction * advance;
        if (!loops) {
            if (channel.position >= n) {
                channel.active = false;
                return;
            }
        } else if (!pingPong) {
            // The remainder handles steps longer than the loop: in 100..200, position 350 becomes
            // 150.
            if (channel.position >= loopEnd)
                channel.position = loopBegin + std::fmod(channel.position - loopBegin, loopEnd - loopBegin);
        } else if (channel.direction < 0 && channel.position < loopBegin) {
            // Turning points mirror the overshoot. In a loop of 100..200, 98 becomes 102 and 201.5
            // becomes 197.5; the limits catch an overshoot larger than the loop itself.
            channel.direction = 1;
            channel.position = std::min(loopEnd - 1.0, 2.0 * loopBegin - channel.position);
        } else if (channel.direction > 0 && channel.position >= loopEnd) {
            channel.direction = -1;
            channel.position = std::max(loopBegin, loopEnd - (channel.position - loopEnd) - 1.0);
        }
    }
}

} // namespace hv::audio
