#pragma once

#include "conversation/ConModel.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace hv::compiler {

// The player character: the default party wherever a conversation needs the player. Compared exactly.
inline constexpr std::string_view conPlayerName = "RKHollis";

// The relative file names, joined by backslashes, of the recorded audio of a conversation's speech events
// and choices, by position; nothing is looked up on disk. A speech name is empty for an event index past
// the end; a choice name then counts every Choice event.
std::string conSpeechAudioPath(const ConConversation& conversation, size_t eventIndex);
std::string conChoiceAudioPath(const ConConversation& conversation, size_t eventIndex, size_t choiceIndex);

} // namespace hv::compiler
