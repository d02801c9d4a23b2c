/*
 * Expands one packed pattern into its grid of cells and settles the effects on the way. The packed
 * bytes are a stream of column entries, with a zero byte ending each row, and a per-column memory
 * supplies whatever an entry asks to repeat. Each finished cell goes through normalise, which
 * resolves zero parameters and blanks effects the player lacks, so the player can take cells as
 * they are.
 */
#include "audio/ItModule.h"

#include <algorithm>

namespace hv::audio {

namespace {

constexpr uint8_t commandA = 1, commandD = 4, commandE = 5, commandF = 6, commandK = 11, commandL = 12;
constexpr uint8_t commandQ = 17, commandS = 19, commandT = 20, commandX = 24;

// What the format repeats for a column: the last mask and values, and the parameter memory.
struct ColumnMemory {
    uint8_t mask = 0;
    uint16_t note = itNoNote;
    uint8_t instrument = 0;
    uint8_t volume = itNoVolume;
    uint8_t command = 0;
    // Serves two purposes: the parameter to repeat with the last command, and the value a zero
    // parameter stands for.
    uint8_t parameter = 0;
};

bool takesMemory(uint8_t command) {
    return command == commandA || command == commandD || command == commandE || command == commandF ||
           command == commandK || command == commandL;
}

// Effects the player has no step for. T below 0x20 is a tempo slide, which it does not have either.
bool removed(uint8_t command, uint8_t parameter) {
    if (command == 9 || command == 13 || command == 14 || command == 16 || command == 21 || command == 22 ||
        command == 23 || command > commandX)
        return true;
    if (command == commandT)
        return parameter < 0x20;
    if (command != commandS)
        return false;
    const int x = parameter >> 4;
    return x == 2 || x == 5 || x == 6 || x == 7 || x == 0xA;
}

// The order matters. Memory is resolved before A is limited, so A with 40 stores 40 but plays 32,
// and removal comes last because it judges the final parameter.
void normalise(ItCell& cell, ColumnMemory& memory) {
    if (cell.volume > 64)
        cell.volume = itNoVolume;
    if (takesMemory(cell.command)) {
        if (cell.parameter == 0)
            cell.parameter = memory.parameter;
        memory.parameter = cell.parameter;
    }
    if (cell.command == commandA)
        cell.parameter = std::min<uint8_t>(cell.parameter, 32);
    if (cell.command == commandQ)
        cell.parameter &= 0x0F;
    if (removed(cell.command, cell.parameter))
        cell.command = cell.parameter = 0;
}

} // namespace

// The cells must already be sized to rows times columns. Input that ends early leaves the
// remaining cells at their defaults.
void unpackItPattern(std::span<const uint8_t> packed, ItPattern& pattern) {
    std::array<ColumnMemory, itColumns> columns{};
    size_t at = 0;
    const auto left = [&] { return packed.size() - at; };
    int row = 0;
    while (left() > 0 && row < pattern.rows) {
        const uint8_t channelByte = packed[at++];
        if (channelByte == 0) {
            ++row;
            continue;
        }
        // The low bits select the column and the top bit announces a new mask: 0x81 and 0x01 both
        // mean column 0, but 0x01 reuses the column's last mask.
        ColumnMemory& memory = columns[(channelByte - 1) & 63];
        ItCell& cell = pattern.cells[size_t(row) * itColumns + ((channelByte - 1) & 63)];
        if (channelByte & 0x80) {
            if (left() == 0)
                break;
            memory.mask = packed[at++];
        }
        const uint8_t mask = memory.mask;
        bool noteCut = false;
        if ((mask & 1) && left() > 0) {
            const uint8_t note = packed[at++];
            noteCut = note == 254;
            // Notes below 120 and the value 255 pass through, 254 becomes no note with volume 0,
            // and the rest collapse to 253.
            cell.note = note < 120 || note == 255 ? note : noteCut ? itNoNote : 253;
            memory.note = cell.note;
        }
        if ((mask & 2) && left() > 0)
            memory.instrument = cell.instrument = packed[at++];
        if ((mask & 4) && left() > 0)
            memory.volume = cell.volume = packed[at++];
        if ((mask & 8) && left() >= 2) {
            memory.command = cell.command = packed[at++];
            cell.parameter = packed[at++];
            // For commands with memory the store is left to normalise; writing a zero here would
            // erase the value it has to look up.
            if (!takesMemory(cell.command))
                memory.parameter = cell.parameter;
        }
        // Repeats follow the literal fields, so an entry with both bits set repeats the value it
        // has just stored.
        if (mask & 0x10)
            cell.note = memory.note;
        if (mask & 0x20)
            cell.instrument = memory.instrument;
        if (mask & 0x40)
            cell.volume = memory.volume;
        if (mask & 0x80) {
            cell.command = memory.command;
            cell.parameter = memory.parameter;
        }
        // A note cut is silence: no note, whatever volume the cell gives.
        if (noteCut)
            cell.volume = 0;
        normalise(cell, memory);
    }
}

} // namespace hv::audio
