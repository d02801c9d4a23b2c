#pragma once

#include "conversation/ConEventKinds.h"

#include "core/IntMath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the rows of the event-type table are made of where a row needs more than a line.
namespace hv::compiler {

// Summaries.
// The entry a code names, a code outside the list taking its nearest end.
template <size_t N> const char* conClampedName(const std::array<const char*, N>& names, int32_t code) {
    return names[static_cast<size_t>(intClamp(code, 0, static_cast<int32_t>(N) - 1))];
}
std::string conJoined(const std::vector<std::string>& parts, const char* separator);
std::string conChoicesSummary(const std::vector<ConChoice>& choices);
std::string conCameraSummary(const ConEvent& event);
std::string conJumpSummary(const ConEvent& event, int32_t ownConversationID);

// Preview steps.
// Totals stop at the limits of their width instead of wrapping.
int32_t conSaturatingAdd(int32_t total, int64_t amount);
bool conFlagsMatch(const std::vector<ConFlagRef>& refs, const std::map<std::string, bool>& flags);
bool conPersonaTestHolds(int32_t condition, int32_t value, int32_t compareTo);
bool conPreviewChoice(const ConPreviewRun& run, const ConEvent& event, ConPreviewState& state,
                      int32_t choice);
bool conPreviewJump(const ConPreviewRun& run, const ConEvent& event, ConPreviewState& state, int32_t choice);

// Checks.
// A Jump into another conversation: its conversation and label there; true when it is such a jump.
bool conCheckJump(const ConCheckSite& site, const ConEvent& event, std::vector<std::string>& lines);

} // namespace hv::compiler
