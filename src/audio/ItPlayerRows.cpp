/*
 * Applies pattern cells to the channels, first on tick 0 of a row and then on each later tick.
 * processRow copies a cell into its channel, starts the note, sets the volume and runs the
 * immediate effect; tickEffect continues slides, vibrato, retriggers, cuts and delayed notes from
 * what the channel then holds. Song-wide effects write speed, tempo, or a pending jump, break,
 * loop or delay that the clock picks up afterwards. Columns disabled in the header are skipped,
 * their song-wide effects included.
 */
#include "audio/ItPlayer.h"

#include <algorithm>
#include <cmath>

namespace hv::audio {

namespace {

constexpr uint8_t commandA = 1, commandB = 2, commandC = 3, commandD = 4, commandE = 5, commandF = 6;
constexpr uint8_t commandG = 7, commandH = 8, commandO = 15, commandQ = 17, commandS = 19, commandT = 20;
constexpr uint8_t commandX = 24;

// 64 * 512 would be 32768, one above the largest volume, so both helpers treat 64 separately.
int32_t cellVolume(uint8_t v) { return v == 64 ? 32512 : int32_t(v) * 512; }
int32_t defaultVolume(const ItSample& sample) { return sample.defaultVolume >= 64 ? 32767 : sample.defaultVolume * 512; }

// Slides are in 1/768 octave and never leave 1 Hz .. 1 MHz.
void slide(ItChannel& channel, int units) {
    // 64 units make a semitone and 768 an octave. The factor is relative, so a slide sounds alike
    // at any pitch.
    channel.frequency = std::clamp(channel.frequency * std::exp2(double(units) / 768.0), 1.0, 1000000.0);
}

void addVolume(ItChannel& channel, int32_t change) { channel.volume = std::clamp(channel.volume + change, 0, 32767); }

} // namespace

void ItPlayer::processRow() {
    // Requests hold for one row. They are cleared before the pattern check, so an old jump cannot
    // fire again on a row without a pattern.
    breakRow_ = jumpOrder_ = loopRow_ = -1;
    patternDelaySet_ = false;
    const ItPattern* pattern = currentPattern();
    if (!pattern || row_ >= pattern->rows)
        return;
    for (size_t c = 0; c < channels_.size(); ++c) {
        if (!columnEnabled(c))
            continue;
        ItChannel& channel = channels_[c];
        const ItCell& cell = pattern->cell(row_, int(c));
        channel.command = cell.command;
        channel.parameter = cell.parameter;
        channel.volumeColumn = cell.volume;
        // Brings the pitch back from vibrato; a row that goes on with H sets the offset again from
        // its second tick.
        channel.vibratoOffset = 0;
        channel.cutTick = channel.delayTick = -1;
        // A delayed note keeps its whole cell for the tick it names.
        if (cell.command == commandS && (cell.parameter >> 4) == 0xD && (cell.parameter & 0x0F) != 0) {
            // Parameter 0xD3 waits for tick 3, and until then the old note plays on. If the row is
            // shorter than that, the next row drops the delayed note.
            channel.delayTick = cell.parameter & 0x0F;
            channel.delayedCell = cell;
            continue;
        }
        // The order decides who wins: the cell's volume replaces the sample's default, and the
        // effect comes last so that an offset or pan acts on the new note.
        triggerNote(channel, cell);
        if (cell.volume <= 64)
            channel.volume = cellVolume(cell.volume);
        rowEffect(channel);
    }
}

// Handles key release, portamento targets and new notes for one cell, both on tick 0 and for
// delayed cells. A missing instrument number means the last one given in this channel.
void ItPlayer::triggerNote(ItChannel& channel, const ItCell& cell) {
    int i = cell.instrument;
    if (i != 0)
        channel.lastInstrument = uint8_t(i);
    else
        i = channel.lastInstrument;
    const uint16_t n = cell.note;
    if (n >= 120 && n <= 0x7FFF) {
        channel.keyReleased = true;
        // A release fades only when there is a volume envelope; otherwise the channel stops at
        // once.
        if (channel.instrument && channel.instrument->volumeEnvelope.enabled())
            channel.fading = true;
        else
            channel.active = false;
    }
    const bool portamento = cell.command == commandG;
    bool started = false;
    if (n < 120 && i != 0) {
        const ItSample* sample = nullptr;
        const ItInstrument* instrument = nullptr;
        int note = n;
        const auto sampleAt = [this](size_t number) {
            // Sample numbers count from 1, so 0 and numbers past the end give no sample.
            return number != 0 && number <= module_->samples.size() ? &module_->samples[number - 1] : nullptr;
        };
        if (module_->usesInstruments()) {
            if (size_t(i) <= module_->instruments.size()) {
                instrument = &module_->instruments[size_t(i) - 1];
                // Both maps are indexed with the note from the cell, not with the mapped note.
                note = instrument->noteMap[n];
                sample = sampleAt(instrument->sampleMap[n]);
            }
        } else {
            sample = sampleAt(size_t(i));
        }
        // Portamento only sets the goal, so the playing sample keeps its position and envelopes.
        // The goal uses that sample's rate, since it is the one that will be heard.
        if (portamento) {
            const ItSample* rate = channel.sample ? channel.sample : sample;
            channel.targetFrequency = itNoteFrequency(note, rate ? rate->c5Speed : 8363.0);
        } else if (sample && sample->hasData()) {
            started = true;
            channel.sample = sample;
            channel.note = uint16_t(note);
            channel.instrument = instrument;
            channel.position = 0.0;
            channel.direction = 1;
            channel.active = true;
            channel.keyReleased = false;
            channel.fading = false;
            channel.frequency = channel.targetFrequency = itNoteFrequency(note, sample->c5Speed);
            channel.envelopePosition = {};
            channel.fadeVolume = 32767;
            if (!(channel.vibratoWaveform & 4))
                channel.vibratoPosition = 0;
            // The sample's own pan comes first, then the instrument's; with neither, the channel
            // keeps its pan. A defaultPan of 0xA0 gives 32 * 512 = 16384.
            if (sample->defaultPan & 0x80)
                channel.pan = (sample->defaultPan & 0x40) ? 32767 : (sample->defaultPan & 0x3F) * 512;
            else if (instrument && !(instrument->defaultPan & 0x80))
                channel.pan = instrument->defaultPan >= 64 ? 32767 : instrument->defaultPan * 512;
            // A note without an instrument number keeps the channel's present volume.
            if (cell.instrument != 0)
                channel.volume = defaultVolume(*sample);
        }
    }
    // An instrument without a new note brings back the playing sample's volume.
    if (cell.instrument != 0 && !started && channel.sample)
        channel.volume = defaultVolume(*channel.sample);
}

void ItPlayer::rowEffect(ItChannel& channel) {
    const uint8_t p = channel.parameter;
    const int x = p >> 4, y = p & 0x0F;
    switch (channel.command) {
    case commandA:
        if (p != 0)
            speed_ = p;
        break;
    case commandB: {
        const auto& orders = module_->orders;
        // Accepts targets up to and including the first 255 entry; a jump onto that entry makes
        // seekValidOrder wrap to order 0.
        const auto end = std::find(orders.begin(), orders.end(), uint8_t(255));
        if (p <= std::min<ptrdiff_t>(end - orders.begin(), 255))
            jumpOrder_ = p;
        break;
    }
    case commandC:
        // The two hex digits are read as decimal ones, so 0x12 means row 12.
        breakRow_ = 10 * x + y;
        break;
    case commandD:
        // Fine slides act once: 0x3F adds 1536 and 0xF3 takes 1536 away. 0xFF meets the first test
        // and goes up.
        if (y == 0x0F && x != 0)
            addVolume(channel, x * 512);
        else if (x == 0x0F)
            addVolume(channel, -y * 512);
        break;
    case commandE:
    case commandF: {
        const int sign = channel.command == commandE ? -1 : 1;
        // 0xF8 slides 32 units, while 0xE8 slides 4 * (10 >> 2) = 8, about a quarter as far.
        if (x == 0x0F)
            slide(channel, sign * 4 * y);
        else if (x == 0x0E)
            slide(channel, sign * 4 * ((y + 2) >> 2));
        break;
    }
    case commandG:
        if (p != 0)
            channel.portaSpeed = p;
        break;
    case commandH:
        // The digits are remembered separately, so a zero in one keeps its old value while the
        // other changes.
        if (x != 0)
            channel.vibratoSpeed = uint8_t(x);
        if (y != 0)
            channel.vibratoDepth = uint8_t(y);
        break;
    case commandO:
        if (p != 0)
            channel.offsetMemory = p;
        if (channel.sample && channel.sample->hasData())
            channel.position = double(std::min<size_t>(size_t(channel.offsetMemory) * 256, channel.sample->data.size() - 1));
        break;
    case commandQ:
        if (y != 0) {
            channel.position = 0.0;
            channel.active = true;
        }
        break;
    case commandS:
        switch (x) {
        case 0x3:
            channel.vibratoWaveform = uint8_t(y);
            break;
        case 0x8:
            // The largest digit gives 31744, which stays clear of the surround bit.
            channel.pan = y * 2048 + 1024;
            break;
        case 0x9:
            // The surround bit together with the centre position 0x4000.
            channel.pan = 0xC000;
            break;
        case 0xB:
            if (y == 0) {
                // With 3, the first pass stores the count and jumps, and the next two find 3 and 2
                // and jump again. The fourth finds 1, leaves 0 and goes on, so the section plays
                // four times.
                channel.loopStartRow = row_;
            } else if (channel.loopCount == 0) {
                channel.loopCount = y;
                loopRow_ = channel.loopStartRow;
            } else if (channel.loopCount-- >= 2) {
                loopRow_ = channel.loopStartRow;
            }
            break;
        case 0xC:
            // A digit of 3 silences from tick 4. The added 1 also keeps the cut off tick 0, where
            // tickEffect does not run.
            channel.cutTick = y + 1;
            break;
        case 0xE:
            if (!patternDelaySet_) {
                patternDelay_ = y;
                patternDelaySet_ = true;
            }
            break;
        default:
            break;
        }
        break;
    case commandT:
        tempo_ = std::max<int32_t>(p, 32);
        break;
    case commandX:
        // 64 gives the centre, 16384. From 132 to 196 the pan runs left to right in surround: 164
        // gives (328 - 8) % 256 = 64, hence 0xC000. The values left over become centred surround.
        if (p < 128)
            channel.pan = p * 256;
        else if (p == 128)
            channel.pan = 32512;
        else if (p >= 132 && p <= 196)
            channel.pan = 0x8000 | (std::min((2 * p - 8) % 256, 127) * 256);
        else
            channel.pan = 0xC000;
        break;
    default:
        break;
    }
}

void ItPlayer::tickEffect(ItChannel& channel) {
    // Runs before the cut and the effect so that they see the new note. Clearing delayTick marks
    // the delayed cell as used.
    if (tick_ == channel.delayTick) {
        channel.delayTick = -1;
        triggerNote(channel, channel.delayedCell);
        if (channel.delayedCell.volume <= 64)
            channel.volume = cellVolume(channel.delayedCell.volume);
    }
    // Repeated on every tick from the cut onwards, so nothing earlier in the tick can bring the
    // volume back.
    if (channel.cutTick >= 0 && tick_ >= channel.cutTick)
        channel.volume = 0;
    const uint8_t p = channel.parameter;
    const int x = p >> 4, y = p & 0x0F;
    switch (channel.command) {
    case commandD:
        // Fine slides act on tick 0 only.
        if ((y == 0x0F && x != 0) || (x == 0x0F && y != 0))
            break;
        // The low digit wins when both are set: 0x32 goes down 1024 per tick, 0x30 goes up 1536.
        addVolume(channel, y != 0 ? -y * 512 : x * 512);
        break;
    case commandE:
    case commandF:
        // Larger parameters are the fine slides already done on tick 0. Here 0x10 moves 64 units,
        // a semitone per tick.
        if (p <= 0xDF)
            slide(channel, (channel.command == commandE ? -4 : 4) * p);
        break;
    case commandG:
        if (channel.targetFrequency > 0.0 && channel.frequency > 0.0) {
            // A portaSpeed of 16 moves a semitone per tick; the min and max below stop exactly at
            // the target instead of swinging around it.
            const double step = std::exp2(4.0 * channel.portaSpeed / 768.0);
            if (channel.frequency < channel.targetFrequency)
                channel.frequency = std::min(channel.frequency * step, channel.targetFrequency);
            else if (channel.frequency > channel.targetFrequency)
                channel.frequency = std::max(channel.frequency / step, channel.targetFrequency);
        }
        break;
    case commandH: {
        channel.vibratoPosition = uint8_t((channel.vibratoPosition + 4 * channel.vibratoSpeed) % 256);
        // Reduces the 8-bit position to 64 steps per cycle. A speed of 4 adds 16 per tick, so one
        // cycle takes 16 ticks.
        const int position = channel.vibratoPosition >> 2;
        int d = 0;
        switch (channel.vibratoWaveform & 3) {
        case 1:
            d = int(std::lround(255.0 - position * 510.0 / 63.0));
            break;
        case 2:
            d = position < 32 ? 255 : -255;
            break;
        default:
            d = int(255.0 * std::sin(position * 6.28318530717958 / 64.0));
            break;
        }
        // Depth 4 at a peak of 255 gives 32640 >> 8 = 127, about half a semitone, as 256 of these
        // units make one.
        channel.vibratoOffset = (channel.vibratoDepth * 32 * d) >> 8;
        break;
    }
    case commandQ:
        // With a digit of 3 the sample restarts on ticks 3, 6 and so on, after the restart on tick
        // 0 in rowEffect.
        if (y != 0 && tick_ % y == 0) {
            channel.position = 0.0;
            channel.active = true;
        }
        break;
    default:
        break;
    }
}

} // namespace hv::audio
