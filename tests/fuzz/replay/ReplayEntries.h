// The fuzz entry points linked into the replay program (the table is written by the build).
#pragma once

#include <cstddef>
#include <cstdint>

struct ReplayEntry {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const ReplayEntry replayEntries[];
extern const size_t replayEntryCount;
