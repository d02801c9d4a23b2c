#pragma once

#include "conversation/ConModel.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

// The simulated game state a conversation preview plays against. ConFile::startPreview and
// ConFile::previewStep run it; a default state is the reset one.
namespace hv::compiler {

struct ConPreviewState {
    uint64_t conversation = 0;              // index in the file's list
    int32_t event = -1;                     // index of the next event; -1 while not running
    std::map<std::string, bool> flags;      // by byte order; an absent flag reads as false
    std::map<std::string, int32_t> objects; // what the player carries; reading a count adds it with 0
    // How often each Random Label event ran, by (conversation index, event index).
    std::map<std::pair<uint64_t, uint64_t>, uint64_t> randomCounters;
    int32_t credits = 0;
    int32_t health = 100;
    int32_t skillPoints = 0;
};

// True when every flag reference of the choice matches the state's flags; always for a choice without any.
bool conChoiceAvailable(const ConChoice& choice, const ConPreviewState& state);

} // namespace hv::compiler
