#pragma once

#include "conversation/ConModel.h"

#include <cstdint>
#include <string>
#include <vector>

// One line of text per event, as the event list and the preview transcript show it. Empty fields are written
// as empty texts, without placeholders.
namespace hv::compiler {

// The event's summary; `ownConversationID` decides whether a Jump names its target conversation.
std::string conEventSummary(const ConEvent& event, int32_t ownConversationID);

// Each flag as name=True or name=False, separated by ", ".
std::string conFlagsSummary(const std::vector<ConFlagRef>& flags);

} // namespace hv::compiler
