#pragma once

#include "conversation/ConModel.h"

#include <array>
#include <string>
#include <vector>

// What the checks, the summaries and the editor's event words know of each event type, one row per type.
namespace hv::compiler {

struct ConEventKind {
    // The one label field the type jumps to; null for none.
    std::string ConEvent::*jumpLabel = nullptr;
    // A list of labels the type jumps to (Random Label); null for none.
    std::vector<std::string> ConEvent::*jumpLabelList = nullptr;
    // The type jumps to the labels of its choices (Choice).
    bool jumpsFromChoices = false;
    // The field the editor's "text" word writes; null for a type without one.
    std::string ConEvent::*text = nullptr;
    // The event's line in the event list and the transcript.
    std::string (*summary)(const ConEvent& event, int32_t ownConversationID) = nullptr;
};

// The row of the event's type; null for a code outside the types.
const ConEventKind* conEventKind(const ConEvent& event);

} // namespace hv::compiler
